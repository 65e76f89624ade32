/*
 * Builds the numbered list of images from a folder of SVG files and answers questions about them
 * for the sprite components. The scan reads only the head of each file for its size, and remembers
 * apart the entries that are no regular files. Sprites look up their size, name and errors through
 * the engine's catalog, so the scan has to come before they are validated or drawn at natural
 * size. The rest decides which touches reach an object and checks label alignment.
 */
#include "engine/sprite.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

#include "engine/engine.h"

namespace eng {

// A known name keeps its number and only changes size, so numbers already handed out stay good.
// The number is the shared position in names_ and sizes_, which must grow together.
void SpriteCatalog::add(const std::string& name, Vec2 size) {
    if (auto it = index_.find(name); it != index_.end()) {
        sizes_[size_t(it->second)] = size;
        return;
    }
    index_[name] = int(names_.size());
    names_.push_back(name);
    sizes_.push_back(size);
}

int SpriteCatalog::indexOf(const std::string& name) const {
    auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
}

const std::string& SpriteCatalog::name(int i) const {
    // Returned by reference for a number out of range, so it has to outlive the call.
    static const std::string none;
    return i >= 0 && size_t(i) < names_.size() ? names_[size_t(i)] : none;
}

Vec2 SpriteCatalog::naturalSize(const std::string& name) const {
    int i = indexOf(name);
    return i < 0 ? Vec2{1, 1} : sizes_[size_t(i)];
}

namespace {
// The width and height of the first `viewBox="X Y W H"` in an SVG's head, read by hand: a
// regular expression cost more than all the rest of the start-up scan.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isNumber(char c) {
    return isDigit(c) || c == '.' || c == '-';
}
bool isSeparator(char c) {
    return isSpace(c) || c == ',';
}

std::optional<std::pair<std::string, std::string>> viewBoxSize(const std::string& head) {
    const std::string key = "viewBox";
    // A match that does not parse as a full attribute is passed over and the search goes on from
    // the next one.
    for (size_t at = head.find(key); at != std::string::npos; at = head.find(key, at + 1)) {
        size_t i = at + key.size(), n = head.size();
        // Moves i past the characters of one kind and returns how many there were; 0 means that a
        // required part is missing.
        auto skip = [&](bool (*in)(char)) {
            size_t from = i;
            while (i < n && in(head[i]))
                ++i;
            return i - from;
        };
        auto literal = [&](char c) { return i < n && head[i] == c ? (++i, true) : false; };
        skip(isSpace);
        if (!literal('=')) continue;
        skip(isSpace);
        if (!literal('"')) continue;
        skip(isSpace);
        // X and Y are read only to get past them; they may be negative, while the width and height
        // below take no minus sign.
        if (!skip(isNumber) || !skip(isSeparator) || !skip(isNumber) || !skip(isSeparator))
            continue;
        size_t w = i, wn = skip([](char c) { return isDigit(c) || c == '.'; });
        if (!wn || !skip(isSeparator)) continue;
        size_t h = i, hn = skip([](char c) { return isDigit(c) || c == '.'; });
        if (!hn) continue;
        // For viewBox="0 0 250 80" this is "250" and "80", which the scan turns into 2.5 by 0.8
        // world units.
        return std::pair{head.substr(w, wn), head.substr(h, hn)};
    }
    return std::nullopt;
}
} // namespace

void SpriteCatalog::scanDirectory(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    // Names sorted as plain strings (the same order as paths in one folder, for less); each
    // head read with plain system reads, which cost a fraction of a file stream.
    std::vector<std::pair<std::string, fs::path>> files;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".svg") continue;
        std::error_code kindEc;
        // status() follows links, so a link to a regular file counts as an image and a dangling
        // one as not found.
        const fs::file_type kind = fs::status(e.path(), kindEc).type();
        if (kind == fs::file_type::regular) {
            files.emplace_back(e.path().filename().string(), e.path());
            continue;
        }
        // Said when a scene asks for it: reading one would block or never end.
        const char* what = kind == fs::file_type::directory   ? "is a folder"
                           : kind == fs::file_type::fifo      ? "is a FIFO"
                           : kind == fs::file_type::character ? "is a device"
                           : kind == fs::file_type::block     ? "is a device"
                           : kind == fs::file_type::socket    ? "is a socket"
                           : kind == fs::file_type::not_found ? "is a link to nothing"
                                                              : "is not a regular file";
        notImages_[e.path().stem().string()] = e.path().string() + " " + what;
    }
    // A folder is listed in no fixed order, and the catalog numbers follow this one. The extension
    // takes part: "a-b.svg" comes before "a.svg", as '-' sorts before '.'.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string head;
    for (auto& [file, path] : files) {
        // Back to full size for each file, since the last one cut it to what was read. A viewBox
        // that is not complete within these 2048 bytes is not found.
        head.resize(2048);
        size_t got = 0;
        // Non-blocking, in case the entry has become a FIFO since its kind was looked at: opening
        // one would otherwise wait for a writer.
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            // A read may return less than was asked for, so it repeats until the head is full, the
            // file ends or an error comes.
            while (got < head.size()) {
                ssize_t n = ::read(fd, head.data() + got, head.size() - got);
                if (n <= 0) break;
                got += size_t(n);
            }
            ::close(fd);
        }
        head.resize(got);
        // Kept when the file cannot be opened or has no usable viewBox: the image is still added,
        // one unit square.
        Vec2 size{1, 1};
        if (auto wh = viewBoxSize(head))
            size = {std::stof(wh->first) / 100.0f, std::stof(wh->second) / 100.0f};
        add(file.substr(0, file.size() - 4), size);
    }
}

bool followsScreenEdge(const GameObject& object) {
    for (const auto& c : object.components())
        if (auto* r = dynamic_cast<const Renderer2D*>(c.get()); r && r->screenEdge) return true;
    return false;
}

bool touchReaches(const Camera& camera, Vec2 screenPoint, Vec2 screen, const GameObject& object) {
    return camera.inSafeArea(screenPoint, screen) || followsScreenEdge(object);
}

Vec2 SpriteRenderer::drawnSize() const {
    if (size) return *size;
    return engine().sprites().naturalSize(image);
}

// A negative number leaves the image alone, but one past the end of the catalog sets it to "",
// which validate() accepts as no image.
void SpriteRenderer::setSprite(int index) {
    if (index < 0) return;
    image = engine().sprites().name(index);
}

std::string SpriteCatalog::notAnImage(const std::string& name) const {
    auto it = notImages_.find(name);
    return it == notImages_.end() ? std::string() : it->second;
}

void SpriteRenderer::validate() const {
    auto& cat = engine().sprites();
    if (image.empty() || cat.has(image)) return;
    // Asked before the catalog's size is looked at, so a folder or FIFO is named even when no
    // image was found at all.
    if (std::string why = cat.notAnImage(image); !why.empty())
        throw std::runtime_error("image \"" + image + "\": " + why + ", not an SVG file");
    // An empty catalog, as when no folder was scanned, lets every other name through.
    if (cat.size() > 0)
        throw std::runtime_error("unknown image \"" + image + "\" (no assets/" + image + ".svg)");
}

void TextLabel::validate() const {
    if (align != "left" && align != "center" && align != "right")
        throw std::runtime_error("align must be left, center or right, not \"" + align + "\"");
}

} // namespace eng
