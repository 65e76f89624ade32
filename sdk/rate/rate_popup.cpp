#include "sdk/rate/rate_popup.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "sdk/rate/popup_panel.h"

namespace sdk::rate {

namespace {

struct Package {
    std::filesystem::path file;
    Settings settings;
    Record record;
};
Package& pkg() {
    static Package p;
    return p;
}

long today() {
    if (pkg().settings.today) return pkg().settings.today();
    using namespace std::chrono;
    return long(duration_cast<days>(system_clock::now().time_since_epoch()).count());
}

Record read(const std::filesystem::path& file) {
    Record r;
    std::ifstream in(file);
    if (!in) return r;
    try {
        auto j = nlohmann::json::parse(in);
        r.launches = j.value("launches", 0);
        r.firstDay = j.value("firstDay", -1L);
        r.events = j.value("events", 0);
        r.done = j.value("done", false);
    } catch (const std::exception&) {
        r = Record{};  // a broken file: start counting again
    }
    return r;
}

// Written whole to a temporary file and renamed over the old one.
void save() {
    const auto& file = pkg().file;
    if (file.empty()) return;
    const Record& r = pkg().record;
    nlohmann::json j = {{"launches", r.launches}, {"firstDay", r.firstDay}, {"events", r.events},
                        {"done", r.done}};
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) return;
        out << j.dump() << "\n";
        out.flush();
        if (!out) return;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
}

void show(std::function<void()> onClosed, double delay) {
    if (PopupPanel::open()) return;  // one at a time
    PopupPanel::make(delay, std::move(onClosed));
}

void answer(bool rated) {
    PopupPanel* p = PopupPanel::open();
    if (!p) return;
    Record& r = pkg().record;
    if (rated) {
        r.done = true;
    } else {  // ask again after the same wait
        r.launches = 0;
        r.events = 0;
        r.firstDay = today();
    }
    save();
    if (rated && pkg().settings.onRate) pkg().settings.onRate();
    p->close();
}

}  // namespace

void RatePopup::init(std::filesystem::path file, Settings settings) {
    static std::set<std::string> counted;
    pkg().file = std::move(file);
    pkg().settings = std::move(settings);
    pkg().record = pkg().file.empty() ? Record{} : read(pkg().file);
    if (!counted.insert(pkg().file.string()).second && !pkg().file.empty()) return;
    Record& r = pkg().record;
    ++r.launches;
    if (r.firstDay < 0) r.firstDay = today();
    save();
}

bool RatePopup::isDue() {
    const Record& r = pkg().record;
    const Settings& s = pkg().settings;
    return !r.done && r.launches >= s.launchesUntilPrompt &&
           today() - r.firstDay >= s.daysUntilPrompt && r.events >= s.eventsUntilPrompt;
}

void RatePopup::showIfDue(std::function<void()> onClosed) {
    if (isDue()) show(std::move(onClosed), pkg().settings.showDelay);
}

void RatePopup::forceShow(std::function<void()> onClosed) { show(std::move(onClosed), 0); }

void RatePopup::addCustomEvent() {
    ++pkg().record.events;
    save();
}

bool RatePopup::showing() { return PopupPanel::open() != nullptr; }
const Record& RatePopup::record() { return pkg().record; }
void RatePopup::rate() { answer(true); }
void RatePopup::later() { answer(false); }

}  // namespace sdk::rate
