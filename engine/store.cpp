/*
 * Holds integer values by key in memory and mirrors them to a JSON file. The constructor takes the
 * file's lock and then loads; after that reads come from the map alone. A change marks the store
 * dirty and, unless batching is on, goes straight through flush() to a rewrite of the whole file.
 * With an empty path, or while another copy holds the lock, changes never reach the disk.
 */
#include "engine/store.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/file_io.h"
#include "engine/json_int.h"

namespace eng {
namespace fs = std::filesystem;

Store::Store(fs::path file, Reporter report) : file_(std::move(file)), report_(std::move(report)) {
    if (!file_.empty()) {
        std::error_code ec;
        fs::create_directories(file_.parent_path(), ec);  // a failure shows at the first write
        lock_ = std::make_unique<FileLock>(file_);
        if (lock_->held()) {
            removeStaleTemporaries(file_);  // only the writer may: they could be another's
        } else if (lock_->busy()) {
            inMemory_ = true;
            if (report_)
                report_("store " + file_.string() + " is " + lock_->error() +
                        "; this copy keeps its store in memory");
        }
        // Any other lock problem (a read-only folder) shows when a write fails.
    }
    // Loading comes after locking because the handling of an unreadable file depends on inMemory_.
    load();
}

// Writes changes still waiting in a batch. Members are destroyed after this body, so the lock
// object still exists during the write.
Store::~Store() { flush(); }

fs::path Store::defaultDirectory() {
    // A variable that is set but empty counts as unset.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "carcare";
    if (const char* h = std::getenv("HOME"); h && *h)
        return fs::path(h) / ".local" / "share" / "carcare";
    return fs::current_path() / ".carcare";
}

void Store::load() {
    if (file_.empty()) return;  // in memory only
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link counts as an existing file
    // and is not mistaken for a first run.
    if (!fs::exists(fs::symlink_status(file_, ec))) return;
    std::string problem;
    try {
        std::string text;
        if (!readRegularFile(file_, kMaxFileBytes, text, problem))
            throw std::runtime_error(problem);
        auto j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::runtime_error("is not a key-value object");
        // Filled apart from values_, so a bad entry halfway through leaves the store empty and not
        // half loaded.
        std::map<std::string, int> read;
        for (auto& [k, v] : j.items()) {
            if (!v.is_number_integer())
                throw std::runtime_error("value of \"" + k + "\" is not an integer");
            // Truncating a value past 32 bits could turn junk into a valid answer.
            std::optional<int> value = int32Of(v);
            if (!value) {
                if (report_)
                    report_("store " + file_.string() + ": value of \"" + k +
                            "\" is outside 32 bits; the key is ignored");
                continue;
            }
            read[k] = *value;
        }
        values_ = std::move(read);
        return;
    } catch (const std::exception& e) {
        problem = e.what();
    }
    if (inMemory_) {  // the file is the other copy's to mend
        if (report_)
            report_("store " + file_.string() + " unreadable (" + problem + "); starting empty");
        return;
    }
    // Keep the bad file for a person to look at; the game goes on with an empty store.
    fs::path aside = file_;
    aside += ".corrupt";
    // Looks for a free name, so earlier bad files are kept: .corrupt, then .corrupt1, then
    // .corrupt2.
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = file_;
        aside += ".corrupt" + std::to_string(n);
    }
    fs::rename(file_, aside, ec);
    if (report_)
        report_("store " + file_.string() + " unreadable (" + problem + "); moved to " +
                aside.string() + ", starting empty");
}

int Store::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Store::setInt(const std::string& key, int value) {
    values_[key] = value;
    changed();
    // Called even when the value is unchanged or stays in memory only; deleteKey() does not call
    // it.
    if (onWrite) onWrite(key, value);
}

void Store::deleteKey(const std::string& key) {
    // Deleting a key that is not there causes no write.
    if (values_.erase(key)) changed();
}

void Store::setBatched(bool batched) {
    batched_ = batched;
    // Leaving batched mode writes at once what has been waiting.
    if (!batched_) flush();
}

void Store::changed() {
    dirty_ = true;
    if (!batched_) flush();
}

void Store::flush() {
    if (!dirty_) return;
    dirty_ = false;
    save();
}

void Store::save() {
    if (!persistent()) return;
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    nlohmann::json j(values_);
    std::string problem;
    if (writeFileAtomically(file_, j.dump(1) + "\n", problem)) {
        // A success rearms the report, so a later failure is announced again.
        writeFailureSaid_ = false;
        if (onSaved) onSaved();
        return;
    }
    if (report_ && !writeFailureSaid_)
        report_("store " + file_.string() + " could not be written (" + problem +
                "); the game goes on with its values in memory");
    writeFailureSaid_ = true;
}

}  // namespace eng
