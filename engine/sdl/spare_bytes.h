#pragma once
// Bytes (not cleared) kept when done with for the next user: a snapshot's pixels, and its
// filtered rows and stream while it is encoded, are megabytes, which fresh each time would
// cost their page faults, and which the allocator of the thread that freed them would keep
// anyway.
#include <cstddef>
#include <cstdint>

namespace eng::sdl {

class SpareBytes {
  public:
    explicit SpareBytes(size_t size); // at least that many
    ~SpareBytes();
    SpareBytes(const SpareBytes&) = delete;
    SpareBytes& operator=(const SpareBytes&) = delete;
    uint8_t* data() const { return data_; }

  private:
    uint8_t* data_;
    size_t capacity_;
};

} // namespace eng::sdl
