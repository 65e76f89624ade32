#pragma once
// The persistent integer store: one small file, every write atomic (temp file, flush, rename).
// An unreadable file is moved aside, logged, and the store starts empty.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace eng {

class Store {
public:
    using Reporter = std::function<void(const std::string&)>;
    // Reads the file if it exists; problems go to `report` (the engine log), never throw.
    explicit Store(std::filesystem::path file, Reporter report = {});

    int getInt(const std::string& key, int fallback = 0) const;
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    void setInt(const std::string& key, int value);
    void deleteKey(const std::string& key);
    const std::map<std::string, int>& values() const { return values_; }
    const std::filesystem::path& file() const { return file_; }
    std::function<void(const std::string&, int)> onWrite;  // for the trace

    // The user's data directory: $XDG_DATA_HOME/carcare or ~/.local/share/carcare.
    static std::filesystem::path defaultDirectory();

private:
    void load();
    void save();
    std::filesystem::path file_;
    Reporter report_;
    std::map<std::string, int> values_;
};

}  // namespace eng
