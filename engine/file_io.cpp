/*
 * Reads bounded regular files whole, replaces files through a temporary and a rename, and holds a
 * `flock` lock on a companion file. Failures come back as text built from `errno`. The lock is
 * independent of the read and write functions: none of them takes it, so a caller that needs it
 * must hold a FileLock around them.
 */
#include "engine/file_io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace fs = std::filesystem;

namespace {
const char kTempMark[] = ".tmp";

// Reads `errno`, so it has to run before any call that may change it; the callers below build
// their message first and close the descriptor afterwards.
std::string systemError() {
    return std::strerror(errno);
}

// `write` may accept only part of the buffer, so `done` tracks the progress and the rest is sent
// again. Empty text succeeds without a write.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}
} // namespace

bool readRegularFile(const fs::path& file, std::size_t maxBytes, std::string& out,
                     std::string& error) {
    // Non-blocking open, so that a FIFO in the file's place cannot hang the game.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot be opened: " + systemError();
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "is not a regular file";
        ::close(fd);
        return false;
    }
    if (std::size_t(st.st_size) > maxBytes) {
        error = "is larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return false;
    }
    out.clear();
    out.resize(std::size_t(st.st_size));
    std::size_t got = 0;
    for (;;) {
        // A full buffer doesn't prove the end of the file, so it is enlarged, to at most one byte
        // past the limit. With maxBytes 100 and a 10-byte file it goes from 10 to 101, and the
        // next read returns 0. If the file has grown to 200 bytes, `got` reaches 101 and the check
        // after the loop refuses it.
        if (got == out.size()) {
            if (out.size() > maxBytes) break; // grew while we read
            out.resize(std::min(maxBytes + 1, out.size() + 4096));
            if (got == out.size()) break;
        }
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot be read: " + systemError();
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    if (got > maxBytes) {
        error = "is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    out.resize(got);
    return true;
}

// Compares whole path components and resolves nothing: "a..b" passes, while "a/../b" is refused
// although it would lead back inside. An empty path is refused too.
bool staysInside(const fs::path& path) {
    if (path.empty() || path.is_absolute() || path.has_root_name()) return false;
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

bool writeFileAtomically(const fs::path& file, const std::string& text, std::string& error) {
    // `mkstemp` needs the six X's at the end and overwrites them in place, so `tmpl` afterwards
    // holds the real name that the rename and the unlink use. Staying in the target's folder lets
    // the rename replace the file in one step.
    std::string tmpl = file.string() + kTempMark + ".XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        error = "cannot create a temporary file beside it: " + systemError();
        return false;
    }
    bool ok = writeAll(fd, text);
    if (!ok) error = "cannot write: " + systemError();
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on incomplete contents.
    if (ok && ::fsync(fd) != 0) {
        error = "cannot flush to the disk: " + systemError();
        ok = false;
    }
    // mkstemp makes the file private; the store is as readable as any file the user makes.
    if (ok) {
        // `umask` can only be read by setting it, hence the second call to restore it. A mask of
        // 022 gives 0666 & ~022 = 0644.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    // Closes on every path, but `ok` keeps an earlier error from being overwritten.
    if (::close(fd) != 0 && ok) {
        error = "cannot close: " + systemError();
        ok = false;
    }
    if (ok && ::rename(tmpl.c_str(), file.c_str()) != 0) {
        error = "cannot rename the temporary file over it: " + systemError();
        ok = false;
    }
    if (!ok) ::unlink(tmpl.c_str());
    return ok;
}

void removeStaleTemporaries(const fs::path& file) {
    std::error_code ec;
    const std::string prefix = file.filename().string() + kTempMark;
    fs::directory_iterator it(file.parent_path(), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0) {
            // Has its own error code, so a file that can't be removed doesn't end the scan through
            // `ec`.
            std::error_code rm;
            fs::remove(it->path(), rm);
        }
    }
}

fs::path FileLock::besides(const fs::path& file) {
    fs::path lock = file;
    lock += ".lock";
    return lock;
}

FileLock::FileLock(const fs::path& lock, double waitSeconds) {
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        error_ = errno == ELOOP ? "cannot lock " + lock.string() + ": it is a symbolic link"
                                : "cannot open " + lock.string() + ": " + systemError();
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = "cannot lock " + lock.string() + ": it is not a regular file";
        ::close(fd);
        return;
    }
    // Another copy holds it only while it writes: try again every millisecond for a while.
    const int tries = 1 + int(waitSeconds * 1000);
    // A wait of 0 gives one attempt and no sleep; 0.5 gives 501 attempts with 500 sleeps between
    // them.
    for (int i = 0; i < tries; ++i) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (i + 1 < tries) ::usleep(1000);
    }
    // No sleep follows the last attempt, so `errno` is still the one `flock` set.
    busy_ = errno == EWOULDBLOCK || errno == EINTR;
    error_ = busy_ ? "in use by another copy of the game"
                   : "cannot lock " + lock.string() + ": " + systemError();
    ::close(fd);
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_); // closing releases the lock
}

} // namespace eng
