#pragma once
// Our stand-in for a rate-this-app popup package. It decides by itself when its popup is due:
// enough launches, enough days since the first launch and enough custom events, all kept in
// its own small file (not in the game's store). Copies of the game on one file each add what
// they counted, under a lock that the game may share with its store. The popup is a panel with
// "Rate" and "Later"; either answer closes it and calls the closed callback.
#include <filesystem>
#include <functional>
#include <string>

namespace sdk::rate {

struct Settings {
    int launchesUntilPrompt = 3;
    int daysUntilPrompt = 2;
    int eventsUntilPrompt = 0;
    double showDelay = 0; // game seconds before a due popup appears (a forced one comes at once)
    std::function<void()> onRate; // opens the store page
    std::function<long()> today;  // days since 1970; the system clock when empty
    double lockWait = 2;          // seconds a write waits for another copy's write
};

// What the file keeps.
struct Record {
    int launches = 0;
    long firstDay = -1; // -1: not yet launched
    int events = 0;
    bool done = false; // rated: never ask again
};

class RatePopup {
  public:
    // Reads the file (an empty path keeps everything in memory) and counts this launch, once
    // per process and file. Writes take `lockFile` (by default the file + ".lock").
    static void init(std::filesystem::path file, Settings settings,
                     std::filesystem::path lockFile = {});
    static bool isDue();
    static void showIfDue(std::function<void()> onClosed);
    static void forceShow(std::function<void()> onClosed);
    static void addCustomEvent();
    static bool showing();
    static const Record& record();

    // The two answers, as the popup's buttons give them.
    static void rate();
    static void later();
    // Rate was answered but the store did not open (a grown-up's check failed): the popup
    // comes again after the same wait, as after Later.
    static void rateDropped();
};

} // namespace sdk::rate
