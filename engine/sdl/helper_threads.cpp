#include "engine/sdl/helper_threads.h"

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

void HelperThreads::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || (job_ && next_ < jobs_); });
        if (stopping_) return;
        const auto* job = job_;
        size_t i = next_++;
        lock.unlock();
        (*job)(i);
        lock.lock();
        if (++finished_ == jobs_) done_.notify_all();
    }
}

void HelperThreads::run(size_t n, const std::function<void(size_t)>& job) {
    std::lock_guard batch(batchMutex_);
    std::unique_lock lock(mutex_);
    job_ = &job, jobs_ = n, next_ = 0, finished_ = 0;
    wake_.notify_all();
    while (next_ < jobs_) { // this thread works too rather than wait
        size_t i = next_++;
        lock.unlock();
        job(i);
        lock.lock();
        ++finished_;
    }
    done_.wait(lock, [&] { return finished_ == jobs_; });
    job_ = nullptr;
}

} // namespace eng::sdl
