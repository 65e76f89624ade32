#pragma once
// The label font, found at run time among the usual Debian places (fonts-dejavu-core). With
// none found, one error line names the package and labels draw nothing.
#include <map>
#include <string>
#include <utility>
#include <vector>

struct _TTF_Font;
struct SDL_Surface;

namespace eng {
class Log;
}

namespace eng::sdl {

class Fonts {
  public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Loads the font on first use; false (with the one error line, once per process) without.
    bool ready(Log* log);
    // Cap height over the point size, for turning a world cap height into a point size.
    float capRatio() const { return capRatio_; }
    // White text, lines split at '\n', aligned "left", "center" or "right"; nullptr on failure.
    // With outline > 0, the text's outline of that width instead (2 * outline larger).
    SDL_Surface* render(const std::string& text, int pointSize, int outline,
                        const std::string& align);
    int ascent(int pointSize);
    int lineSkip(int pointSize);

    static const std::vector<std::string>& searchPaths();
    // Fonts open now, one for each point size and outline drawn lately: at most kMaxOpen.
    size_t openFonts() const { return open_.size(); }
    // An open font costs a couple of hundred kilobytes, and each size of a resized window
    // draws its labels at sizes of their own: the least lately used closes first.
    static constexpr size_t kMaxOpen = 24;

  private:
    struct Open {
        _TTF_Font* font;
        long used;
    };
    _TTF_Font* font(int pointSize, int outline);
    std::vector<unsigned char> data_; // the font file; TTF reads from it lazily
    std::map<std::pair<int, int>, Open> open_;
    long uses_ = 0;
    float capRatio_ = 0.73f;
    bool tried_ = false, ok_ = false, ttfInit_ = false;
};

} // namespace eng::sdl
