#pragma once
// Careful file access for everything the game reads or keeps: only regular files are read (a
// FIFO or a device would block or never end), each kind with a size bound; writes go to a
// temporary file of their own and are renamed over the old file; a data file can be locked so
// that one copy of the game at a time writes it.
#include <cstddef>
#include <filesystem>
#include <string>

namespace eng {

// Reads `file` whole into `out`. False, with the reason in `error`, when it is missing, not a
// regular file, larger than `maxBytes` or unreadable. Never blocks.
bool readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                     std::string& error);

// Writes `text` to a fresh temporary file beside `file` (never shared with another writer),
// flushes it to the disk and renames it over `file`. False, with the system's reason in `error`.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& text,
                         std::string& error);

// Removes the temporary files that an interrupted write of `file` left behind.
void removeStaleTemporaries(const std::filesystem::path& file);

// An advisory lock on `file` + ".lock", held for the lock's lifetime. held() is false when
// another process (or another lock in this one) holds it; `error` then says why.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }
    bool busy() const { return busy_; }  // someone else holds it (not merely an error)
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    bool busy_ = false;
    std::string error_;
};

}  // namespace eng
