/*
 * Hands out job numbers from a queue of batches under one mutex, which is let go while a job runs.
 * A Batch lives on the stack of its run() call, which returns only when the finished count reaches
 * the job count, so a helper's reference stays good until it has counted its job.
 */
#include "engine/sdl/helper_threads.h"

#include <algorithm>

namespace eng::sdl {

HelperThreads::HelperThreads(int count) {
    for (int i = 0; i < count; ++i)
        threads_.emplace_back([this] { work(); });
}

HelperThreads::~HelperThreads() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

bool HelperThreads::take(Batch& b, size_t& i) {
    if (b.next == b.jobs) return false;
    i = b.next++;
    // A batch leaves the queue when its last job is handed out, not when it is finished, so a
    // queued batch has a job to give and work() can ignore the result.
    if (b.next == b.jobs) open_.erase(std::find(open_.begin(), open_.end(), &b));
    return true;
}

void HelperThreads::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !open_.empty(); });
        if (stopping_) return;
        Batch& b = *open_.front();
        size_t i;
        take(b, i);
        lock.unlock();
        (*b.job)(i);
        lock.lock();
        if (++b.finished == b.jobs) done_.notify_all();
    }
}

void HelperThreads::run(size_t n, const std::function<void(size_t)>& job) {
    if (n == 0) return;
    Batch b{&job, n};
    std::unique_lock lock(mutex_);
    open_.push_back(&b);
    wake_.notify_all();
    for (size_t i; take(b, i);) { // this thread works too rather than wait
        lock.unlock();
        job(i);
        lock.lock();
        ++b.finished;
    }
    done_.wait(lock, [&] { return b.finished == b.jobs; });
}

int batchCores() {
#ifdef __EMSCRIPTEN__
    return 1;
#else
    // hardware_concurrency() may give 0 when it cannot tell; that becomes 1.
    return std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
#endif
}

HelperThreads& pictureHelpers() {
    static HelperThreads helpers(batchCores() - 1);
    return helpers;
}

} // namespace eng::sdl
