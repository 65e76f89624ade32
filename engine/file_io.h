#pragma once
// Careful file access for everything the game reads or keeps: only regular files are read (a
// FIFO or a device would block or never end), each kind with a size bound; writes go to a
// temporary file of their own and are renamed over the old file; a lock keeps the writes of
// two copies of the game apart.
#include <cstddef>
#include <filesystem>
#include <string>

namespace eng {

// Reads `file` whole into `out`. False, with the reason in `error`, when it is missing, not a
// regular file, larger than `maxBytes` or unreadable. Never blocks.
bool readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                     std::string& error);

// Whether `path`, taken from a folder, names something inside it: relative, never "..".
bool staysInside(const std::filesystem::path& path);

// Writes `text` to a fresh temporary file beside `file` (never shared with another writer),
// flushes it to the disk and renames it over `file`. False, with the system's reason in `error`.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& text,
                         std::string& error);

// Removes the temporary files that an interrupted write of `file` left behind.
void removeStaleTemporaries(const std::filesystem::path& file);

// An advisory lock on a lock file, held for the lock's lifetime: copies of the game take it
// around each write of their data files, so it is held for milliseconds. The lock file is
// never opened through a symbolic link (a dangling one would create its target). held() is
// false when another holder kept it past `waitSeconds`, busy() then true, or on an error.
class FileLock {
  public:
    explicit FileLock(const std::filesystem::path& lockFile, double waitSeconds = 0);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }
    bool busy() const { return busy_; } // someone else holds it (not merely an error)
    const std::string& error() const { return error_; }

    // The lock beside a data file: `file` + ".lock".
    static std::filesystem::path besides(const std::filesystem::path& file);

  private:
    int fd_ = -1;
    bool busy_ = false;
    std::string error_;
};

} // namespace eng
