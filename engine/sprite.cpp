#include "engine/sprite.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/engine.h"

namespace eng {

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
    static const std::string none;
    return i >= 0 && size_t(i) < names_.size() ? names_[size_t(i)] : none;
}

Vec2 SpriteCatalog::naturalSize(const std::string& name) const {
    int i = indexOf(name);
    return i < 0 ? Vec2{1, 1} : sizes_[size_t(i)];
}

void SpriteCatalog::scanDirectory(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".svg" && e.is_regular_file(ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    static const std::regex viewBox(R"re(viewBox\s*=\s*"\s*[-\d.]+[\s,]+[-\d.]+[\s,]+([\d.]+)[\s,]+([\d.]+))re");
    for (auto& f : files) {
        std::ifstream in(f);
        std::string head(2048, '\0');
        in.read(head.data(), std::streamsize(head.size()));
        head.resize(size_t(in.gcount()));
        std::smatch m;
        Vec2 size{1, 1};
        if (std::regex_search(head, m, viewBox))
            size = {std::stof(m[1].str()) / 100.0f, std::stof(m[2].str()) / 100.0f};
        add(f.stem().string(), size);
    }
}

Vec2 SpriteRenderer::drawnSize() const {
    if (size) return *size;
    return engine().sprites().naturalSize(image);
}

void SpriteRenderer::setSprite(int index) {
    if (index < 0) return;
    image = engine().sprites().name(index);
}

void SpriteRenderer::validate() const {
    auto& cat = engine().sprites();
    if (!image.empty() && cat.size() > 0 && !cat.has(image))
        throw std::runtime_error("unknown image \"" + image + "\" (no assets/" + image + ".svg)");
}

void TextLabel::validate() const {
    if (align != "left" && align != "center" && align != "right")
        throw std::runtime_error("align must be left, center or right, not \"" + align + "\"");
}

}  // namespace eng
