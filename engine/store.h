#pragma once
// The persistent integer store: one small file, every write atomic (a temporary file of its
// own, flushed, renamed over the old one). An unreadable file is moved aside, logged, and the
// store starts empty. One copy of the game at a time writes a store file: a second copy reads
// it, keeps its changes in memory and says so once.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace eng {

class FileLock;

class Store {
public:
    using Reporter = std::function<void(const std::string&)>;
    // Reads the file if it exists; problems go to `report` (the engine log), never throw.
    explicit Store(std::filesystem::path file, Reporter report = {});
    ~Store();

    int getInt(const std::string& key, int fallback = 0) const;
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    void setInt(const std::string& key, int value);
    void deleteKey(const std::string& key);
    const std::map<std::string, int>& values() const { return values_; }
    const std::filesystem::path& file() const { return file_; }
    std::function<void(const std::string&, int)> onWrite;  // for the trace
    // After each successful write of the file, deletes included (the browser copies the file
    // to its own storage then).
    std::function<void()> onSaved;

    // Batched, changes wait for flush() (the engine flushes once at the end of every frame),
    // so that the writes of one frame reach the disk as one file write and a kill cannot
    // keep half of them. Unbatched (the default), every change is written at once.
    void setBatched(bool batched);
    void flush();
    // False when another copy of the game holds the file: changes stay in memory.
    bool persistent() const { return !file_.empty() && !inMemory_; }

    // Store files are a few hundred bytes; anything past this is not ours.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // The user's data directory: $XDG_DATA_HOME/carcare or ~/.local/share/carcare.
    static std::filesystem::path defaultDirectory();

private:
    void load();
    void changed();
    void save();
    std::filesystem::path file_;
    Reporter report_;
    std::map<std::string, int> values_;
    std::unique_ptr<FileLock> lock_;
    bool inMemory_ = false;
    bool batched_ = false, dirty_ = false;
    bool writeFailureSaid_ = false;  // a failing disk is reported once, until a write succeeds
};

}  // namespace eng
