/*
 * Checks the sizes the sprite catalog reads from SVG files against a regular expression that
 * states the same rule. One test writes small heads to a scratch folder and scans that. The other
 * scans the assets folder and compares its SVG files one by one.
 */
#include "engine/sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;

// The size an SVG head gives by the rule written as a regular expression: what the catalog's
// own reader must agree with.
eng::Vec2 bySpec(const std::string& head) {
    static const std::regex viewBox(
        R"re(viewBox\s*=\s*"\s*[-\d.]+[\s,]+[-\d.]+[\s,]+([\d.]+)[\s,]+([\d.]+))re");
    std::smatch m;
    // Without a match the size is 1 by 1.
    if (!std::regex_search(head, m, viewBox)) return {1, 1};
    // "0 0 200 50" gives 2 by 0.5. stof stops at a second point, so "50.25.5" counts as 50.25.
    return {std::stof(m[1].str()) / 100.0f, std::stof(m[2].str()) / 100.0f};
}

eng::Vec2 scanned(const std::string& head) {
    fs::path dir = fs::path(::testing::TempDir()) / "catalog-scan";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // scan.
    std::ofstream(dir / "x.svg") << head;
    eng::SpriteCatalog c;
    c.scanDirectory(dir.string());
    return c.naturalSize("x");
}

TEST(SpriteCatalog, ReadsTheViewBoxSizeAsTheRuleSays) {
    const char* heads[] = {
        R"(<svg viewBox="0 0 200 50">)",
        R"(<svg viewBox = " -10,-20, 120.5 ,  80 " width="9">)",
        "<svg viewBox=\"0\t0\n300\r40\">",
        R"(<svg viewBox="0 0 -5 10"><g viewBox="0 0 30 60">)", // a negative width: the next one
        R"(<svg viewBox='0 0 200 50'>)",                       // single quotes: no size
        R"(<svg viewBox="0 0 200">)",
        R"(<svg viewBox="0 0 200 50.25.5x">)",
        R"(<svg width="10" height="10">)",
        R"(<svg viewBoxviewBox="0 0 70 20">)",
    };
    for (const char* h : heads) {
        eng::Vec2 want = bySpec(h), got = scanned(h);
        EXPECT_EQ(got.x, want.x) << h;
        EXPECT_EQ(got.y, want.y) << h;
    }
}

TEST(SpriteCatalog, EveryGameImageHasTheSizeTheRuleGives) {
    fs::path assets = fs::path(CARCARE_SOURCE_DIR) / "assets";
    eng::SpriteCatalog c;
    c.scanDirectory(assets.string());
    int seen = 0;
    for (auto& e : fs::directory_iterator(assets)) {
        if (e.path().extension() != ".svg") continue;
        std::ifstream in(e.path());
        std::string head(2048, '\0');
        in.read(head.data(), std::streamsize(head.size()));
        // A file shorter than 2048 bytes fills only part of the buffer; this cuts off the zero
        // bytes left over.
        head.resize(size_t(in.gcount()));
        eng::Vec2 want = bySpec(head), got = c.naturalSize(e.path().stem().string());
        EXPECT_EQ(got.x, want.x) << e.path();
        EXPECT_EQ(got.y, want.y) << e.path();
        ++seen;
    }
    // Without this, a folder with no SVG files would pass with nothing compared.
    EXPECT_GT(seen, 0);
}

} // namespace
