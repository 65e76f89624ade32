#include "sdk/rate/rate_popup.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <system_error>

#include "engine/engine.h"
#include "engine/file_io.h"
#include "engine/json_int.h"
#include "sdk/rate/popup_panel.h"

namespace sdk::rate {

namespace {

// What this copy changed since its last write. A write applies it to the file as the other
// copies left it: counters add what this copy counted, so two copies lose no launch.
struct Changes {
    std::optional<int> launches, events; // set (a new wait), then counted on
    int launchesAdded = 0, eventsAdded = 0;
    std::optional<long> firstDay, firstDayIfNone;
    std::optional<bool> done;
};

struct Package {
    std::filesystem::path file, lockFile;
    Settings settings;
    Record record;
    Changes changes;
    bool writeFailureSaid = false, lockSaid = false;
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
int plus(int counter, int added) {
    return int(std::min<long long>(std::numeric_limits<int>::max(), (long long)counter + added));
}

void countLaunch() {
    pkg().record.launches = plus(pkg().record.launches, 1);
    ++pkg().changes.launchesAdded;
}

void countEvent() {
    pkg().record.events = plus(pkg().record.events, 1);
    ++pkg().changes.eventsAdded;
}

Record apply(Record r, const Changes& c) {
    r.launches = plus(c.launches.value_or(r.launches), c.launchesAdded);
    r.events = plus(c.events.value_or(r.events), c.eventsAdded);
    if (c.firstDay) r.firstDay = *c.firstDay;
    if (c.firstDayIfNone && r.firstDay < 0) r.firstDay = *c.firstDayIfNone;
    if (c.done) r.done = *c.done;
    return r;
}

// A counter of the file; a value that is not a 32-bit integer is not its value.
int counter(const nlohmann::json& j, const char* key, int fallback, const std::string& file,
            bool say) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (std::optional<int> v = eng::int32Of(*it)) return *v;
    if (say)
        report("rate popup file " + file + ": \"" + key +
               "\" is not a 32-bit integer; it is ignored");
    return fallback;
}

// Nothing when the file is missing or broken (said when `say`).
std::optional<Record> read(const std::filesystem::path& file, bool say) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return std::nullopt;
    std::string text, problem;
    try {
        if (!eng::readRegularFile(file, 1 << 16, text, problem)) throw std::runtime_error(problem);
        auto j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::runtime_error("is not an object");
        const std::string name = file.string();
        Record r;
        r.launches = std::max(0, counter(j, "launches", 0, name, say));
        r.firstDay = counter(j, "firstDay", -1, name, say);
        r.events = std::max(0, counter(j, "events", 0, name, say));
        auto done = j.find("done");
        r.done = done != j.end() && done->is_boolean() && done->get<bool>();
        return r;
    } catch (const std::exception& e) {
        if (say)
            report("rate popup file " + file.string() + " unreadable (" + e.what() +
                   "); counting again");
        return std::nullopt; // a broken file: start counting again
    }
}

// Written whole to a temporary file of its own and renamed over the old one; a failure is
// said once, with the system's reason, and the popup goes on counting in memory.
// Under the lock: the file as it is now, with this copy's changes on top. While another copy
// holds the lock too long the changes wait for the next write.
void save() {
    const auto& file = pkg().file;
    if (file.empty()) return;
    eng::FileLock lock(pkg().lockFile, pkg().settings.lockWait);
    if (lock.busy()) {
        if (!pkg().lockSaid)
            report("rate popup file " + file.string() + ": " + pkg().lockFile.string() + " is " +
                   lock.error() + "; the popup counts in memory until it is free");
        pkg().lockSaid = true;
        return;
    }
    // A file gone or broken under the game gets back what this copy knows.
    std::optional<Record> now = read(file, false);
    const Record r = now ? apply(*now, pkg().changes) : pkg().record;
    nlohmann::json j = {
        {"launches", r.launches}, {"firstDay", r.firstDay}, {"events", r.events}, {"done", r.done}};
    std::string problem;
    if (eng::writeFileAtomically(file, j.dump() + "\n", problem)) {
        pkg().record = r;
        pkg().changes = Changes{};
        pkg().writeFailureSaid = pkg().lockSaid = false;
        return;
    }
    if (!pkg().writeFailureSaid)
        report("rate popup file " + file.string() + " could not be written (" + problem +
               "); the popup counts in memory");
    pkg().writeFailureSaid = true;
}

void show(std::function<void()> onClosed, double delay) {
    if (PopupPanel::open()) return; // one at a time
    PopupPanel::make(delay, std::move(onClosed));
}

void askAgainLater() {
    Record& r = pkg().record;
    Changes& c = pkg().changes;
    r.done = false;
    r.launches = r.events = 0;
    r.firstDay = today();
    c.done = false;
    c.launches = c.events = 0;
    c.launchesAdded = c.eventsAdded = 0;
    c.firstDay = r.firstDay;
}

void answer(bool rated) {
    PopupPanel* p = PopupPanel::open();
    if (!p) return;
    if (rated)
        pkg().record.done = *(pkg().changes.done = true);
    else
        askAgainLater();
    save();
    if (rated && pkg().settings.onRate) pkg().settings.onRate();
    p->close();
}

} // namespace

void RatePopup::init(std::filesystem::path file, Settings settings,
                     std::filesystem::path lockFile) {
    static std::set<std::string> counted;
    pkg().lockFile =
        !lockFile.empty() || file.empty() ? std::move(lockFile) : eng::FileLock::besides(file);
    pkg().file = std::move(file);
    pkg().settings = std::move(settings);
    pkg().changes = Changes{};
    pkg().writeFailureSaid = pkg().lockSaid = false;
    pkg().record = Record{};
    if (!pkg().file.empty()) {
        // Under the lock no other copy is writing: its temporary files are stale.
        eng::FileLock lock(pkg().lockFile, pkg().settings.lockWait);
        if (lock.held()) eng::removeStaleTemporaries(pkg().file);
        pkg().record = read(pkg().file, true).value_or(Record{});
    }
    if (!counted.insert(pkg().file.string()).second && !pkg().file.empty()) return;
    Record& r = pkg().record;
    countLaunch();
    if (r.firstDay < 0) r.firstDay = *(pkg().changes.firstDayIfNone = today());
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

void RatePopup::forceShow(std::function<void()> onClosed) {
    show(std::move(onClosed), 0);
}

void RatePopup::addCustomEvent() {
    countEvent();
    save();
}

bool RatePopup::showing() {
    return PopupPanel::open() != nullptr;
}
const Record& RatePopup::record() {
    return pkg().record;
}
void RatePopup::rate() {
    answer(true);
}
void RatePopup::later() {
    answer(false);
}

void RatePopup::rateDropped() {
    // Without a Rate answer to take back, the counters must not be restarted.
    if (!pkg().record.done) return;
    askAgainLater();
    save();
}

} // namespace sdk::rate
