#include "engine/store.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace eng {
namespace fs = std::filesystem;

Store::Store(fs::path file, Reporter report) : file_(std::move(file)), report_(std::move(report)) {
    load();
}

fs::path Store::defaultDirectory() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "carcare";
    if (const char* h = std::getenv("HOME"); h && *h)
        return fs::path(h) / ".local" / "share" / "carcare";
    return fs::current_path() / ".carcare";
}

void Store::load() {
    if (file_.empty()) return;  // in memory only
    std::error_code ec;
    if (!fs::exists(file_, ec)) return;
    std::string problem;
    try {
        std::ifstream in(file_);
        if (!in) throw std::runtime_error("cannot be opened");
        std::stringstream ss;
        ss << in.rdbuf();
        auto j = nlohmann::json::parse(ss.str());
        if (!j.is_object()) throw std::runtime_error("is not a key-value object");
        std::map<std::string, int> read;
        for (auto& [k, v] : j.items()) {
            if (!v.is_number_integer()) throw std::runtime_error("value of \"" + k + "\" is not an integer");
            read[k] = v.get<int>();
        }
        values_ = std::move(read);
        return;
    } catch (const std::exception& e) {
        problem = e.what();
    }
    // Keep the bad file for a person to look at; the game goes on with an empty store.
    fs::path aside = file_;
    aside += ".corrupt";
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = file_;
        aside += ".corrupt" + std::to_string(n);
    }
    fs::rename(file_, aside, ec);
    if (report_)
        report_("store " + file_.string() + " unreadable (" + problem + "); moved to " +
                aside.string() + ", starting empty");
}

int Store::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Store::setInt(const std::string& key, int value) {
    values_[key] = value;
    save();
    if (onWrite) onWrite(key, value);
}

void Store::deleteKey(const std::string& key) {
    if (values_.erase(key)) save();
}

void Store::save() {
    if (file_.empty()) return;
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    nlohmann::json j(values_);
    std::string text = j.dump(1) + "\n";
    fs::path tmp = file_;
    tmp += ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = f && std::fflush(f) == 0 && fsync(fileno(f)) == 0 && ok;
    if (f) std::fclose(f);
    if (ok) {
        fs::rename(tmp, file_, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(tmp, ec);
        if (report_) report_("store " + file_.string() + " could not be written");
    }
}

}  // namespace eng
