// The script parser: any text is a list of commands or one ParseError naming the line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        app::script::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    } catch (const app::script::ParseError&) {
    }
    return 0;
}
