#pragma once
// Sprites and text labels. An image is an SVG in assets/; 100 viewBox units make 1 world unit.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/camera.h"
#include "engine/component.h"
#include "engine/math.h"

namespace eng {

// The sprite collection: every image by name, with its natural size.
class SpriteCatalog {
  public:
    void add(const std::string& name, Vec2 naturalSize);
    int indexOf(const std::string& name) const; // -1 when unknown or ""
    const std::string& name(int index) const;
    Vec2 naturalSize(const std::string& name) const; // (1, 1) when unknown
    bool has(const std::string& name) const { return indexOf(name) >= 0; }
    size_t size() const { return names_.size(); }
    // Reads the width and height of every assets/*.svg.
    void scanDirectory(const std::string& dir);
    // Why NAME.svg of the scanned folder is no image (a folder, a FIFO, a device...); "" if
    // there is no such entry at all.
    std::string notAnImage(const std::string& name) const;

  private:
    std::unordered_map<std::string, std::string> notImages_;
    std::vector<std::string> names_;
    std::vector<Vec2> sizes_;
    std::unordered_map<std::string, int> index_;
};

class Renderer2D : public Component { // what the drawing needs of any drawable
  public:
    int sortingOrder = 0;
    // Past the 16:9 safe area (a screen of another shape) only these are drawn: backdrop art,
    // which takes no touch there, and what follows the screen's edges (adverts, shades), which
    // does. Everything else is cut at the safe area, so what waits just outside it stays unseen.
    bool backdrop = false, screenEdge = false;
};

// Whether a touch outside the safe area may reach the object: one of its drawables follows the
// screen's edges.
bool followsScreenEdge(const GameObject& object);
// Whether a touch at a screen point may reach the object: inside the camera's safe area,
// anything; past it, only what follows the screen's edges.
bool touchReaches(const Camera& camera, Vec2 screenPoint, Vec2 screen, const GameObject& object);

class SpriteRenderer : public Renderer2D {
  public:
    std::string image;
    Color color;
    std::optional<Vec2> size; // drawn size in world units; natural size when unset
    Vec2 pivot{0.5f, 0.5f};   // 0..1 within the drawn rectangle
    Rect clip{0, 0, 1, 1};    // visible part, normalised (x, y from the bottom left, w, h)
    Vec2 textureOffset;       // scrolls the image inside its rectangle (wraps)
    bool flipX = false;

    Vec2 drawnSize() const;
    void setSprite(int catalogIndex); // by collection number; -1 leaves it as it is
    void validate() const override;
};

class TextLabel : public Renderer2D {
  public:
    std::string text;
    Color color{0.17f, 0.18f, 0.26f, 1};
    float fontSize = 0.5f; // cap height in world units
    float outline = 0;     // outline width in world units, drawn in outlineColor
    Color outlineColor{1, 1, 1, 1};
    std::string align = "center"; // left, center, right
    void validate() const override;
};

} // namespace eng
