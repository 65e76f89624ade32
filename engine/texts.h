#pragma once
// The game's words by key, one table per language: <dir>/<code>.json, an object of key to text.
// English is the fallback: a key that the chosen language lacks reads the English text and is
// logged once; a key that English lacks too reads as itself.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace eng {

class Texts {
  public:
    using Table = std::map<std::string, std::string>;

    void setDirectory(const std::filesystem::path& dir) { dir_ = dir; }
    // Reads English and `code` from the directory; a table that cannot be read is logged and
    // left empty.
    void use(const std::string& code);
    const std::string& language() const { return code_; }
    bool loaded() const { return !english_.empty(); }

    std::string get(const std::string& key) const;
    // get(key) with "{0}", "{1}", ... replaced by `args`.
    std::string format(const std::string& key, const std::vector<std::string>& args) const;

    // One table file; problems go to `error` and the table is empty.
    static Table read(const std::filesystem::path& file, std::string& error);

  private:
    std::filesystem::path dir_;
    std::string code_;
    Table english_, chosen_;
    mutable std::set<std::string> missingSaid_;
};

// The process's words (one language at a time, as the player chose).
Texts& texts();

// About how wide a line of the label font (a bold sans) is, in world units, at cap height
// `fontSize`: the widest line of the text. Errs a little to the wide side.
float textWidth(const std::string& utf8, float fontSize);
// The cap height at which `text` fits `width` (never above `size`).
float fittedFontSize(const std::string& text, float size, float width);

} // namespace eng
