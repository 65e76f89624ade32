#pragma once
// Threads made once and kept, that run batches of jobs beside their callers. Making a thread
// is cheap, except while a library is being loaded: a new thread then waits until the loading
// is done (the window's first picture is rasterised while OpenGL's library loads).
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng::sdl {

class HelperThreads {
  public:
    explicit HelperThreads(int count); // none: run() does every job itself
    ~HelperThreads();
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;

    // Runs job(0) .. job(n - 1) on the helpers and the calling thread, and returns once all
    // are done. Several threads may run batches at once: the helpers take the jobs of the
    // oldest batch first, and each caller works on its own.
    void run(size_t n, const std::function<void(size_t)>& job);
    int count() const { return int(threads_.size()); }

  private:
    struct Batch {
        const std::function<void(size_t)>* job;
        size_t jobs, next = 0, finished = 0;
    };
    void work();
    // The next job of the batch, with the lock held; false when all are taken.
    bool take(Batch& b, size_t& i);

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Batch*> open_; // batches with jobs not taken yet
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// The cores a batch is spread over, the caller's among them: one each, at most 8 (one in the
// browser build, which has no threads).
int batchCores();

// The helpers that the snapshots' drawers and PNG encoders share (a core each but the
// caller's), made on first use.
HelperThreads& pictureHelpers();

} // namespace eng::sdl
