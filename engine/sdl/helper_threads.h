#pragma once
// Threads made once and kept, that run a batch of jobs beside the caller. Making a thread is
// cheap, except while a library is being loaded: a new thread then waits until the loading is
// done (the window's first picture is rasterised while OpenGL's library loads).
#include <condition_variable>
#include <cstddef>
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
    // are done; one batch at a time.
    void run(size_t n, const std::function<void(size_t)>& job);
    int count() const { return int(threads_.size()); }

  private:
    void work();

    std::mutex batchMutex_; // one batch at a time
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(size_t)>* job_ = nullptr;
    size_t jobs_ = 0, next_ = 0, finished_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace eng::sdl
