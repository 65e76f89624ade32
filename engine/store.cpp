#include "engine/store.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/file_io.h"
#include "engine/json_int.h"

namespace eng {
namespace fs = std::filesystem;

Store::Store(fs::path file, Reporter report, fs::path lockFile)
    : file_(std::move(file)), lockFile_(std::move(lockFile)), report_(std::move(report)) {
    if (!file_.empty() && lockFile_.empty()) lockFile_ = FileLock::besides(file_);
    load();
}

Store::~Store() {
    if (dirty_ && !save(kLastLockWait) && report_)
        report_("store " + file_.string() + ": another copy of the game held " +
                lockFile_.string() + " too long; the last changes were not written");
}

fs::path Store::defaultDirectory() {
    // A variable that is set but empty counts as unset.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "carcare";
    if (const char* h = std::getenv("HOME"); h && *h)
        return fs::path(h) / ".local" / "share" / "carcare";
    return fs::current_path() / ".carcare";
}

Store::Read Store::read(std::map<std::string, int>& out, std::string& problem, bool say) const {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file_, ec))) return Read::Missing;
    auto tell = [&](const std::string& what) {
        if (say && report_) report_("store " + file_.string() + ": " + what);
    };
    try {
        std::string text;
        if (!readRegularFile(file_, kMaxFileBytes, text, problem)) return Read::Unreadable;
        std::set<std::string> seen, twice;
        nlohmann::json::parser_callback_t keys = [&](int depth, nlohmann::json::parse_event_t event,
                                                     nlohmann::json& parsed) {
            if (event == nlohmann::json::parse_event_t::key && depth == 1 &&
                !seen.insert(parsed.get<std::string>()).second)
                twice.insert(parsed.get<std::string>());
            return true;
        };
        auto j = nlohmann::json::parse(text, keys);
        if (!j.is_object()) {
            problem = "is not a key-value object";
            return Read::Unreadable;
        }
        std::map<std::string, int> values;
        for (auto& [k, v] : j.items()) {
            // Truncating a value past 32 bits could turn junk into a valid answer; a value of
            // another kind (1e2, 100.0, "100", past 64 bits) is no answer either.
            if (std::optional<int> value = int32Of(v))
                values[k] = *value;
            else
                tell("value of \"" + k + "\" is " +
                     (v.is_number_integer() ? "outside 32 bits" : "not an integer") +
                     "; the key is ignored");
        }
        for (const std::string& k : twice)
            tell("key \"" + k + "\" is given more than once; the last value counts");
        out = std::move(values);
        return Read::Values;
    } catch (const std::exception& e) {
        problem = e.what();
        return Read::Unreadable;
    }
}

// Keeps the bad file for a person to look at.
void Store::moveAside(const std::string& problem) {
    std::error_code ec;
    fs::path aside = file_;
    aside += ".corrupt";
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = file_;
        aside += ".corrupt" + std::to_string(n);
    }
    fs::rename(file_, aside, ec);
    if (report_)
        report_("store " + file_.string() + " unreadable (" + problem + "); moved to " +
                aside.string() + ", starting empty");
}

void Store::load() {
    if (file_.empty()) return; // in memory only
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec); // a failure shows at the first write
    // Under the lock no other copy is writing: a temporary file is stale, a bad file is bad.
    FileLock lock(lockFile_, kLockWait);
    if (lock.held()) removeStaleTemporaries(file_);
    std::string problem;
    if (read(values_, problem, true) != Read::Unreadable) return;
    if (lock.busy()) { // a copy that holds the lock this long is writing it: not ours to move
        if (report_)
            report_("store " + file_.string() + " unreadable (" + problem + "); starting empty");
        return;
    }
    moveAside(problem);
}

int Store::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Store::setInt(const std::string& key, int value) {
    values_[key] = value;
    changes_[key] = value;
    changed();
    if (onWrite) onWrite(key, value);
}

void Store::deleteKey(const std::string& key) {
    if (!values_.erase(key)) return;
    changes_[key] = std::nullopt;
    changed();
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
    if (dirty_) save(kLockWait);
}

// False when another copy held the lock all along: the changes wait for the next flush.
bool Store::save(double lockWait) {
    if (file_.empty()) {
        dirty_ = false;
        changes_.clear();
        return true;
    }
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    FileLock lock(lockFile_, lockWait);
    if (lock.busy()) return false;
    dirty_ = false;
    // The file as the other copies left it, with this copy's changes on top. A file gone or
    // broken under the game gets back what this copy knows.
    std::map<std::string, int> merged;
    std::string problem;
    Read was = read(merged, problem, false);
    if (was != Read::Values) {
        if (was == Read::Unreadable) moveAside(problem);
        merged = values_;
    }
    for (const auto& [key, value] : changes_) {
        if (value)
            merged[key] = *value;
        else
            merged.erase(key);
    }
    nlohmann::json j(merged);
    if (writeFileAtomically(file_, j.dump(1) + "\n", problem)) {
        values_ = std::move(merged);
        changes_.clear();
        writeFailureSaid_ = false;
        if (!lock.held() && !lockSaid_ && report_)
            report_("store " + file_.string() + " is written without its lock (" + lock.error() +
                    "); another copy of the game could lose a change");
        lockSaid_ = lockSaid_ || !lock.held();
        if (onSaved) onSaved();
        return true;
    }
    if (report_ && !writeFailureSaid_)
        report_("store " + file_.string() + " could not be written (" + problem +
                "); the game goes on with its values in memory");
    writeFailureSaid_ = true;
    return true;
}

} // namespace eng
