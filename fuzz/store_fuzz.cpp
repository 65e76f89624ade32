// The store's and the rate popup's files: any bytes are read as values (each a 32-bit value
// of its key) or moved aside, never an exception or a crash; the store can write after.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/store.h"
#include "sdk/rate/rate_popup.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = [] {
        char tmpl[] = "/tmp/carcare-store-fuzz-XXXXXX";
        return fs::path(mkdtemp(tmpl));
    }();
    for (const char* name : {"store.json", "rate.json"}) {
        std::ofstream(dir / name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    {
        eng::Store store(dir / "store.json", [](const std::string&) {});
        store.setInt("PolicyOff", store.getInt("PolicyOff") == 100 ? 100 : 0);
    }
    sdk::rate::RatePopup::init(dir / "rate.json", sdk::rate::Settings{});
    sdk::rate::RatePopup::addCustomEvent();
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().find(".corrupt") != std::string::npos)
            fs::remove(e.path(), ec);
    return 0;
}
