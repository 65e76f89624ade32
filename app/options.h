#pragma once
// The carcare command line.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    std::string scene;   // empty: build index 0
    std::string startAt; // empty: none; else entered after the start scene's first frame
    std::string script;
    std::string trace;
    std::string dataDir; // empty: the user's data directory
    std::optional<std::uint64_t> seed;
    int fps = 60;
    int screenWidth = 1280, screenHeight = 720; // headless picture size
    std::optional<double> maxSeconds;
    std::string snapshotDir = "out";
    bool snapshotDirGiven = false; // only then does every scene start leave a picture
    int monkey = 0;                // 0: no monkey
    bool printScenes = false;
    std::string scenesDir;
    std::string assetsDir;
};

// Names the option and what is wrong with it.
struct OptionsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// `args` without the program name. Throws OptionsError.
Options parseOptions(const std::vector<std::string>& args);
std::string usage();

} // namespace app
