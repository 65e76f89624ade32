/*
 * Hands out byte buffers from one shared, mutex-guarded pool: the constructor takes a kept buffer
 * or allocates one, and the destructor gives it back or frees it.
 */
#include "engine/sdl/spare_bytes.h"

#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace eng::sdl {

namespace {

// Spare bytes, at most this many kept: about the pictures held at once and the rows being
// encoded.
constexpr size_t kSpares = 16;
struct Spares {
    std::mutex mutex;
    std::vector<std::pair<uint8_t*, size_t>> kept;
    ~Spares() {
        for (auto& [bytes, size] : kept)
            delete[] bytes;
    }
};
Spares& spares() {
    static Spares all;
    return all;
}

} // namespace

SpareBytes::SpareBytes(size_t size) {
    {
        Spares& s = spares();
        std::lock_guard lock(s.mutex);
        // Best fit: with 400, 120 and 50 kept, a request for 100 takes the 120.
        auto fits = s.kept.end();
        for (auto it = s.kept.begin(); it != s.kept.end(); ++it)
            if (it->second >= size && (fits == s.kept.end() || it->second < fits->second))
                fits = it;
        if (fits != s.kept.end()) {
            // The buffer's full size, not the request, so it is kept later under its true
            // capacity.
            std::tie(data_, capacity_) = *fits;
            s.kept.erase(fits);
            return;
        }
    }
    data_ = new uint8_t[size], capacity_ = size;
}

SpareBytes::~SpareBytes() {
    {
        Spares& s = spares();
        std::lock_guard lock(s.mutex);
        // A full pool evicts nothing; the returning buffer is deleted, after the lock is released.
        if (s.kept.size() < kSpares) {
            s.kept.emplace_back(data_, capacity_);
            return;
        }
    }
    delete[] data_;
}

} // namespace eng::sdl
