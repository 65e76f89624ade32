#pragma once
// The persistent integer store: one small file, every write atomic (a temporary file of its
// own, flushed, renamed over the old one). An unreadable file is moved aside, logged, and the
// store starts empty; a value that is no 32-bit integer loses only its own key.
// Copies of the game may share a data directory: each write takes the lock, reads the file,
// applies the keys this copy changed since its last write and writes the result, so no copy
// overwrites a key that another copy changed and this one did not.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace eng {

class Store {
  public:
    using Reporter = std::function<void(const std::string&)>;
    // Reads the file if it exists; problems go to `report` (the engine log), never throw.
    // `lockFile` (by default the file + ".lock") may be shared with other files of the folder.
    explicit Store(std::filesystem::path file, Reporter report = {},
                   std::filesystem::path lockFile = {});
    ~Store();

    int getInt(const std::string& key, int fallback = 0) const;
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    void setInt(const std::string& key, int value);
    void deleteKey(const std::string& key);
    const std::map<std::string, int>& values() const { return values_; }
    const std::filesystem::path& file() const { return file_; }
    const std::filesystem::path& lockFile() const { return lockFile_; }
    std::function<void(const std::string&, int)> onWrite; // for the trace
    // After each successful write of the file, deletes included (the browser copies the file
    // to its own storage then).
    std::function<void()> onSaved;

    // Batched, changes wait for flush() (the engine flushes once at the end of every frame),
    // so that the writes of one frame reach the disk as one file write and a kill cannot
    // keep half of them. Unbatched (the default), every change is written at once.
    void setBatched(bool batched);
    // When another copy holds the lock past a moment, the changes wait for the next flush.
    void flush();

    // Store files are a few hundred bytes; anything past this is not ours.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // How long a write waits for another copy's write; the last one, at exit, waits longer.
    static constexpr double kLockWait = 0.2, kLastLockWait = 2;

    // The user's data directory: $XDG_DATA_HOME/carcare or ~/.local/share/carcare.
    static std::filesystem::path defaultDirectory();

  private:
    enum class Read { Missing, Values, Unreadable };
    Read read(std::map<std::string, int>& out, std::string& problem, bool say) const;
    void moveAside(const std::string& problem);
    void load();
    void changed();
    bool save(double lockWait);
    std::filesystem::path file_, lockFile_;
    Reporter report_;
    std::map<std::string, int> values_;
    std::map<std::string, std::optional<int>> changes_; // since the last write; none: deleted
    bool batched_ = false, dirty_ = false;
    bool writeFailureSaid_ = false; // a failing disk is reported once, until a write succeeds
    bool lockSaid_ = false;         // so is a lock that cannot be had
};

} // namespace eng
