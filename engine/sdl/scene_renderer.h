#pragma once
// Draws the engine's scene through its main camera into an SDL_Renderer. The window and the
// offscreen snapshot share it, so a snapshot shows exactly what the window shows.
//
// Images are rasterised at the pixel size they are drawn and cached by (image, width, height).
// While a drawn size keeps changing (a scale tween, a pulsing button) the raster size snaps to
// a coarse ladder and the GPU scales the rest; once it settles, the exact size is rasterised.
//
// Its parts, one file each: scene_look.cpp (what the scene shows, resolved), raster_cache.cpp
// (the images and the size ladder), kept_picture.cpp (drawing only what changed, the still
// layers), scene_renderer.cpp (drawing).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/scene_look.h"

struct SDL_Renderer;
struct SDL_Rect;
struct SDL_Texture;
struct SDL_Surface;

namespace eng::sdl {

class HelperThreads;

struct DrawStats {
    long rasterized = 0;    // SVG rasterisations since the renderer was made
    long texts = 0;         // label renderings since the renderer was made
    int drawn = 0;          // items drawn by the last render()
    int hidden = 0;         // items under an opaque picture, not drawn by the last render()
    size_t textures = 0;    // textures held now
    long pixels = 0;        // pixels of the camera's view drawn by the last render()
    long stills = 0;        // pictures of the still layers made since the renderer was made
    long stillTextures = 0; // textures made for the still layers since the renderer was made
};

class SceneRenderer {
  public:
    // Without a renderer yet, prepare() rasterises and keeps the pictures for setRenderer()
    // (a window can then make its renderer while the first scene's images are rasterised).
    // With `helpers`, it works side by side on those (shared with others), not on its own.
    SceneRenderer(SDL_Renderer* renderer, std::string assetDir, HelperThreads* helpers = nullptr);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Looks at the scene as the main camera shows it on a screen of that many pixels, and
    // rasterises the images it needs. Returns a digest: two looks with the same digest draw
    // the same picture, so an unchanged frame need not be drawn again.
    uint64_t prepare(Engine& engine, Vec2 screen) {
        look_.take(engine, screen);
        return resolve(&engine.log());
    }
    // The same for a look taken earlier (the scene may have changed since); what cannot be
    // drawn is logged to `log` (none: not at all).
    uint64_t prepare(SceneLook&& look, Log* log) {
        look_ = std::move(look);
        return resolve(log);
    }
    // Uploads what prepare() rasterised before there was a renderer; once, before render().
    void setRenderer(SDL_Renderer* renderer);
    // Draws what the last prepare() saw; the scene must not have changed in between. False
    // when no pixel needed drawing (only with keepPicture()).
    bool render();
    // For a target that keeps its picture from one render() to the next (a window whose
    // buffer outlives a present, a surface): render() then draws again only where the
    // picture changed, to the same pixels as a whole picture, and layers that stay the same
    // are drawn once into a texture of the target's pixel format (an SDL_PixelFormatEnum; 0
    // is ARGB8888), which blends as the target does. Off by default.
    void keepPicture(bool keeps, uint32_t format = 0) {
        keeps_ = keeps;
        stillFormat_ = format;
        forgetPicture();
    }
    // The target lost its picture (or may have): the next render() draws all of it.
    void forgetPicture() { kept_ = false, stillItems_.clear(); }
    void draw(Engine& engine, Vec2 screen) {
        prepare(engine, screen);
        render();
    }
    const DrawStats& stats() const { return stats_; }
    // Forgets how drawn sizes have been moving, so the next look rasterises every size
    // exactly, as a new renderer would; the image cache stays.
    void forgetMotion() { tracks_.clear(); }
    // Off: what lies under an opaque picture that fills the view (a loading overlay) is not
    // rasterised until it shows, so a one-off picture does not pay for it. On by default: a
    // window then has it ready when the cover goes.
    void rasterizeHidden(bool on) { rasterizeHidden_ = on; }
    // Off: a picture just outside the view is not rasterised either (for a first picture
    // wanted at once). On by default: a picture whose reach, turned any way, meets the view
    // is ready when it comes in.
    void rasterizeNearby(bool on) { rasterizeNearby_ = on; }

  private:
    using Kind = SceneLook::Kind;
    using Drawable = SceneLook::Drawable;
    struct Placement { // a world matrix as SDL understands it: origin, scales, angle
        float ox, oy, sx, sy, angle;
    };
    struct Item {
        Kind kind;
        const Drawable* component; // in look_
        int order;
        float z;
        int sequence; // scene order
        Affine matrix;
        Placement place{};            // of `matrix`, found once it resolves (not a joystick's)
        int image = -1, w = 0, h = 0; // sprite: raster size
        int point = 0, outline = 0;   // text: point size, outline in raster pixels
        size_t shapes = 0;            // particles: first of its shapes in shapeRefs_
        uint64_t look = 0;            // digest of everything that decides its pixels
    };
    struct Box { // pixels [x0, x1) x [y0, y1), origin top left
        int x0, y0, x1, y1;
        long area() const { return long(x1 - x0) * (y1 - y0); }
    };
    struct Shown { // an item drawn in the kept picture, its boxes in shownBoxes_
        long id;
        uint64_t look;
        size_t first, count;
        long steady = 0; // pictures it has looked the same, at the same place in the order
    };
    struct Texture {
        SDL_Texture* texture = nullptr;
        SDL_Surface* waiting = nullptr; // rasterised before there was a renderer
        int w = 0, h = 0;
        long used = 0;
        bool opaque = false;  // every texel fully opaque
        bool nearest = false; // sampled texel by texel, not blended between texels
    };
    struct TextTexture {
        int point, outline;
        std::string align;
        Texture main, outer;
        int ascent = 0, lineSkip = 0, lines = 1;
    };
    struct Image {
        std::string name, svg;
        bool loaded = false, missing = false;
    };
    struct ShapeRef {
        int image, w, h;
        Vec2 size; // local size of one particle
    };
    struct Track { // how a component's drawn size has been moving
        int a = 0, b = 0;
        long changed = -1000000, seen = 0;
    };
    struct Miss {
        uint64_t key;
        int image, w, h;
    };

    // A raster's key in the cache: its image and pixel size.
    static uint64_t packKey(int image, int w, int h) {
        return (uint64_t(uint32_t(image)) << 32) | (uint64_t(uint32_t(w) & 0xFFFF) << 16) |
               uint64_t(uint32_t(h) & 0xFFFF);
    }
    uint64_t resolve(Log* log);
    bool placement(const Affine& m, Placement& out) const;
    bool visible(const Placement& p, float x0, float x1, float y0, float y1) const;
    bool inView(const Affine& m, float x0, float x1, float y0, float y1) const;
    void resolveSprite(Item& item);
    void resolveText(Item& item);
    void resolveParticles(Item& item);
    std::pair<int, int> rasterSize(long serial, float w, float h, bool alwaysCoarse);
    int imageId(const std::string& name);
    bool loadImage(int id);
    void want(int image, int w, int h);
    void rasterizeMisses();
    Texture* sprite(int image, int w, int h);
    TextTexture* text(const Drawable& label, int point, int outline);
    // With `known`, only when the sprite's texture is known to be opaque.
    bool covers(const Item& item, const SDL_Rect& clip, bool known = true);
    void skipHidden();
    SDL_Rect clipRect() const;
    SDL_Rect itemClip(const Item& item, const SDL_Rect& clip) const;
    void drawItem(const Item& item);
    void drawSprite(const Item& item);
    void drawText(const Item& item);
    void drawParticles(const Item& item);
    void drawJoystick(const Item& item);
    // One textured rectangle: texture part [u0,u1] x [v0,v1] (v from the bottom) onto the
    // local rectangle [x0,x1] x [y0,y1], placed by the object's matrix.
    void quad(Texture& t, const Placement& p, float u0, float u1, float v0, float v1, float x0,
              float x1, float y0, float y1, bool flipX);
    void disc(float cx, float cy, float radius, Color color);
    void evict();
    // A texture of the surface (which it frees), blended and filtered as every layer is.
    SDL_Texture* makeTexture(SDL_Surface* surface);
    void upload(int image, SDL_Surface* surface, const std::string& error, Texture& t);
    size_t coverFor(const SDL_Rect& clip, size_t from, size_t to);
    void drawRegion(const SDL_Rect& clip, size_t from, bool cull, size_t to, bool still);
    void noteShown(size_t from, const SDL_Rect& clip);
    bool changedBoxes(std::vector<Box>& damage,
                      const std::unordered_map<long, size_t>& before) const;
    size_t useStill(size_t base, const SDL_Rect& clip);
    void addBox(float x0, float y0, float x1, float y1, int margin);

    SDL_Renderer* renderer_;
    std::string assetDir_;
    Log* log_ = nullptr;
    SceneLook look_;
    Fonts fonts_;
    std::vector<Image> images_;
    std::unordered_map<std::string, int> imageIds_;
    std::unordered_map<uint64_t, Texture> sprites_;
    std::unordered_map<std::string, std::vector<TextTexture>> texts_;
    std::unordered_map<long, Track> tracks_;
    std::vector<Item> items_;
    std::vector<ShapeRef> shapeRefs_;
    std::vector<Miss> misses_;
    DrawStats stats_;
    long frame_ = 0;
    bool rasterizeHidden_ = true;
    bool rasterizeNearby_ = true;
    // A look's new images are rasterised side by side on them and the calling thread. Made
    // with the renderer: a window's, made before OpenGL's library loads, then has them ready
    // (a thread made while a library loads waits for it). Or shared: helpers_ is then those.
    std::unique_ptr<HelperThreads> ownHelpers_;
    HelperThreads* helpers_;
    uint64_t frameLook_ = 0; // digest of the screen, the camera's view and its fill

    // The kept picture: what it shows, to find what changed.
    bool keeps_ = false, kept_ = false;
    uint64_t keptFrameLook_ = 0;
    const Engine* keptEngine_ = nullptr;
    std::vector<Shown> shown_, keptShown_;
    std::vector<Box> shownBoxes_, keptBoxes_;
    std::vector<Box>* measuring_ = nullptr; // when set, draw calls record boxes instead
    // The still layers: the bottom items of the kept picture that have not changed for a
    // while, drawn once into a texture of their own that then stands in for them.
    SDL_Texture* still_ = nullptr;
    int stillW_ = 0, stillH_ = 0;
    bool noStill_ = false; // the renderer cannot draw into a texture
    uint32_t stillFormat_ = 0;
    std::vector<std::pair<long, uint64_t>> stillItems_; // what it shows, bottom up
    uint64_t stillFrameLook_ = 0;
    size_t stillCount_ = 0; // items of this picture it stands in for, from the first shown
    Box measureClip_{0, 0, 0, 0};
};

} // namespace eng::sdl
