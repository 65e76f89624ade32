/*
 * Decides when the rate popup is due and keeps its counters in a small JSON file. init() takes the
 * file's lock, reads the record and counts the launch; until then the default settings and an
 * empty record apply. Showing goes through PopupPanel, and both answers come back through
 * answer(), which updates the record, saves it and closes the panel. All state lives in one
 * process-wide Package, and each change to the record is followed by save().
 */
#include "sdk/rate/rate_popup.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "engine/engine.h"
#include "engine/file_io.h"
#include "engine/json_int.h"
#include "sdk/rate/popup_panel.h"

namespace sdk::rate {

namespace {

struct Package {
    std::filesystem::path file;
    Settings settings;
    Record record;
    std::unique_ptr<eng::FileLock> lock;  // one copy of the game writes the file
    bool inMemory = false;                 // another copy holds it
    bool writeFailureSaid = false;
};
Package& pkg() {
    static Package p;
    return p;
}

long today() {
    if (pkg().settings.today) return pkg().settings.today();
    using namespace std::chrono;
    // Whole days only, the rest cut off: 36 hours after the epoch is day 1. The count follows UTC,
    // not the player's local midnight.
    return long(duration_cast<days>(system_clock::now().time_since_epoch()).count());
}

void report(const std::string& line) {
    // Without a running engine there is no log, and the message is dropped.
    if (eng::hasCurrent()) eng::current().log().error(line);
}

// Counters saturate: a popup asked for after two billion launches is still asked for.
void bump(int& counter) {
    if (counter < std::numeric_limits<int>::max()) ++counter;
}

// A counter of the file; a value that is not a 32-bit integer is not its value.
int counter(const nlohmann::json& j, const char* key, int fallback, const std::string& file) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (std::optional<int> v = eng::int32Of(*it)) return *v;
    report("rate popup file " + file + ": \"" + key + "\" is not a 32-bit integer; it is ignored");
    return fallback;
}

Record read(const std::filesystem::path& file) {
    Record r;
    std::error_code ec;
    // Looks at the entry itself rather than its target, so a dangling link is not mistaken for a
    // first launch but goes on to the read below.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return r;
    std::string text, problem;
    try {
        // Anything over the limit of 65536 bytes, or not a regular file, is handled like broken
        // JSON.
        if (!eng::readRegularFile(file, 1 << 16, text, problem)) throw std::runtime_error(problem);
        auto j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::runtime_error("is not an object");
        const std::string name = file.string();
        // Negative counts become 0, so an edited file cannot push the prompt far away.
        r.launches = std::max(0, counter(j, "launches", 0, name));
        // A missing day stays -1, which init() replaces with today.
        r.firstDay = counter(j, "firstDay", -1, name);
        r.events = std::max(0, counter(j, "events", 0, name));
        // A value that is not a boolean throws here, and the catch then discards the counters read
        // above as well.
        r.done = j.value("done", false);
    } catch (const std::exception& e) {
        report("rate popup file " + file.string() + " unreadable (" + e.what() +
               "); counting again");
        r = Record{};  // a broken file: start counting again
    }
    return r;
}

// Written whole to a temporary file of its own and renamed over the old one; a failure is
// said once, with the system's reason, and the popup goes on counting in memory.
void save() {
    const auto& file = pkg().file;
    // With no path, or with another copy holding the lock, the record lives in memory only.
    if (file.empty() || pkg().inMemory) return;
    const Record& r = pkg().record;
    nlohmann::json j = {{"launches", r.launches}, {"firstDay", r.firstDay}, {"events", r.events},
                        {"done", r.done}};
    std::string problem;
    if (eng::writeFileAtomically(file, j.dump() + "\n", problem)) {
        // After a successful write, the next failure is reported again.
        pkg().writeFailureSaid = false;
        return;
    }
    if (!pkg().writeFailureSaid)
        report("rate popup file " + file.string() + " could not be written (" + problem +
               "); the popup counts in memory");
    pkg().writeFailureSaid = true;
}

void show(std::function<void()> onClosed, double delay) {
    // A request made while a popup is open, or waiting for its delay, is dropped along with its
    // callback.
    if (PopupPanel::open()) return;  // one at a time
    PopupPanel::make(delay, std::move(onClosed));
}

// Restarts the whole wait from today. With the default settings the popup is next due after three
// more launches, and no sooner than two days from now.
void askAgainLater() {
    Record& r = pkg().record;
    r.done = false;
    r.launches = 0;
    r.events = 0;
    r.firstDay = today();
}

void answer(bool rated) {
    PopupPanel* p = PopupPanel::open();
    if (!p) return;
    if (rated)
        pkg().record.done = true;
    else
        askAgainLater();
    // Saved before any outside code runs. onRate may call rateDropped(), which works only if done
    // is already set, and its own save must come last.
    save();
    if (rated && pkg().settings.onRate) pkg().settings.onRate();
    p->close();
}

}  // namespace

void RatePopup::init(std::filesystem::path file, Settings settings) {
    static std::set<std::string> counted;
    // Calling again with the same file keeps the lock already held; a different file, or no lock
    // yet, goes through the set-up.
    if (file != pkg().file || !pkg().lock) {
        // The old lock is released before a new one is taken.
        pkg().lock.reset();
        pkg().inMemory = pkg().writeFailureSaid = false;
        if (!file.empty()) {
            pkg().lock = std::make_unique<eng::FileLock>(file);
            if (pkg().lock->held()) {
                eng::removeStaleTemporaries(file);
            } else if (pkg().lock->busy()) {
                pkg().inMemory = true;
                report("rate popup file " + file.string() + " is " + pkg().lock->error() +
                       "; this copy counts in memory");
            }  // no lock to be had at all (a read-only folder): a failing write will say why
        }
    }
    pkg().file = std::move(file);
    pkg().settings = std::move(settings);
    pkg().record = pkg().file.empty() ? Record{} : read(pkg().file);
    // insert() reports false for a path seen before in this process, so a repeated init() reads
    // the record again without counting a launch. An empty path is counted on each call.
    if (!counted.insert(pkg().file.string()).second && !pkg().file.empty()) return;
    Record& r = pkg().record;
    bump(r.launches);
    if (r.firstDay < 0) r.firstDay = today();
    save();
}

bool RatePopup::isDue() {
    const Record& r = pkg().record;
    const Settings& s = pkg().settings;
    // All the limits must be met together. With firstDay 100 and a wait of 2 days, day 102 is the
    // first that passes.
    return !r.done && r.launches >= s.launchesUntilPrompt &&
           today() - r.firstDay >= s.daysUntilPrompt && r.events >= s.eventsUntilPrompt;
}

void RatePopup::showIfDue(std::function<void()> onClosed) {
    if (isDue()) show(std::move(onClosed), pkg().settings.showDelay);
}

void RatePopup::forceShow(std::function<void()> onClosed) { show(std::move(onClosed), 0); }

void RatePopup::addCustomEvent() {
    bump(pkg().record.events);
    save();
}

bool RatePopup::showing() { return PopupPanel::open() != nullptr; }
const Record& RatePopup::record() { return pkg().record; }
void RatePopup::rate() { answer(true); }
void RatePopup::later() { answer(false); }

void RatePopup::rateDropped() {
    // Without a Rate answer to take back, the counters must not be restarted.
    if (!pkg().record.done) return;
    askAgainLater();
    save();
}

}  // namespace sdk::rate
