/*
 * Looks up the game's texts by key in the chosen language, and estimates how wide a text will be
 * drawn. use() loads the tables; get() tries the chosen one, then English, then gives back the key
 * itself, and format() fills the numbered marks in the result. The width functions work apart from
 * the tables, on plain UTF-8.
 */
#include "engine/texts.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/file_io.h"

namespace eng {

namespace {
constexpr std::size_t kMaxTableBytes = 1 << 20;

void report(const std::string& line) {
    // With no current engine there is no log, and the line is dropped.
    if (hasCurrent()) current().log().error(line);
}

// Advance over cap height, by kind of letter (the label font's widths, within a few percent).
float advance(char32_t c) {
    static const std::u32string narrow =
        U" !'(),-./:;IJ[]fijlrt|\u00A1\u00CC\u00CD\u00CE\u00CF\u00EC\u00ED\u00EE\u00EF";
    static const std::u32string wide = U"%&@MWmw\u00C6\u00E6\u0152\u0153";
    // Narrow and wide letters go first, so 'I' gets 0.6 and 'M' 1.45 before the rule for capitals
    // could give them 1.12.
    if (narrow.find(c) != std::u32string::npos) return 0.6f;
    if (wide.find(c) != std::u32string::npos) return 1.45f;
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE)) return 1.12f;
    return 0.98f;
}

char32_t next(const std::string& s, size_t& i) {
    unsigned char b = static_cast<unsigned char>(s[i++]);
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // The mask keeps the lead byte's own bits: for C3 A9, C3 & 1F is 3, and the loop makes it (3
    // << 6) | 29 = E9, all in hex. A sequence cut off by the end of the string stops there.
    char32_t c = more ? b & (0x3F >> more) : b;
    while (more-- > 0 && i < s.size())
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return c;
}
} // namespace

Texts& texts() {
    static Texts t;
    return t;
}

Texts::Table Texts::read(const std::filesystem::path& file, std::string& error) {
    Table table;
    std::string text;
    if (!readRegularFile(file, kMaxTableBytes, text, error)) {
        error = file.string() + ": " + error;
        return table;
    }
    // Without exceptions, bad JSON gives a discarded value, which is no object and so is reported
    // below.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = file.string() + ": not a table of texts";
        return table;
    }
    for (auto& [key, value] : j.items())
        if (value.is_string()) table[key] = value.get<std::string>();
    return table;
}

void Texts::use(const std::string& code) {
    std::string error;
    // English is read once and kept as the fallback for every language; while it is empty, each
    // call tries again.
    if (english_.empty()) {
        std::error_code ec;
        // Without tables (a test's own assets) every label keeps the words of its scene.
        if (!std::filesystem::exists(dir_ / "en.json", ec)) {
            code_ = code;
            return;
        }
        english_ = read(dir_ / "en.json", error);
        if (!error.empty()) report("texts: " + error);
    }
    code_ = code;
    error.clear();
    // For "en" the chosen table stays empty and get() goes straight to the English one.
    chosen_ = code == "en" ? Table{} : read(dir_ / (code + ".json"), error);
    if (!error.empty()) report("texts: " + error);
    missingSaid_.clear();
}

std::string Texts::get(const std::string& key) const {
    if (auto it = chosen_.find(key); it != chosen_.end()) return it->second;
    auto en = english_.find(key);
    // The insert succeeds once per key, so a label asked for every frame is reported once until
    // the next use().
    if ((code_ != "en" || en == english_.end()) && missingSaid_.insert(key).second)
        report("texts: \"" + key + "\" is missing in " + code_ +
               (en != english_.end() ? "; English instead" : ""));
    return en != english_.end() ? en->second : key;
}

std::string Texts::format(const std::string& key, const std::vector<std::string>& args) const {
    std::string s = get(key);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search goes on after the inserted text, so an argument that contains its own mark
        // cannot loop for ever.
        for (size_t at = s.find(mark); at != std::string::npos;
             at = s.find(mark, at + args[i].size()))
            s.replace(at, mark.size(), args[i]);
    }
    return s;
}

float textWidth(const std::string& utf8, float fontSize) {
    float widest = 0, line = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = next(utf8, i);
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
        } else {
            line += advance(c);
        }
    }
    // The last line has no '\n' after it and is compared here. "Hi" at size 0.5 is (1.12 + 0.6) *
    // 0.5 = 0.86.
    return std::max(widest, line) * fontSize;
}

float fittedFontSize(const std::string& text, float size, float width) {
    float w = textWidth(text, size);
    // Width grows in proportion to size: a text 4 wide at size 0.5 fits a width of 3 at 0.375. A
    // width of 0 or less sets no limit.
    return width > 0 && w > width ? size * width / w : size;
}

} // namespace eng
