/*
 * Reads, steps and applies the settings kept in the engine's store. One table of keys and
 * permitted values is behind all of it: reading checks the stored value against the key's list,
 * and stepping moves along that list and writes the result. Neither changes sound or labels, so
 * ApplySettings has to run after a change to bring both into line with the store.
 */
#include "core/settings.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "core/text_key.h"
#include "engine/engine.h"
#include "engine/texts.h"

namespace core {

using namespace eng;

namespace {
// The position is the stored Language number, so reordering would change the meaning of saved
// choices. A new code also needs kLanguages and the Language values extended.
constexpr const char* kCodes[kLanguages] = {"en", "es", "fr", "de", "pt"};

const SettingKey* findKey(const std::string& key) {
    for (const SettingKey& k : SettingKeys())
        if (key == k.key) return &k;
    return nullptr;
}

int fallbackOf(const SettingKey& k) {
    // The table's fallback for Language is not read; an unsupported system language (-1) becomes 0
    // here.
    if (std::string(k.key) != "Language") return k.fallback;
    int system = SystemLanguage();
    return system >= 0 ? system : 0;
}

// Stops what a switch has just silenced.
void silence() {
    current().forEachObject([&](GameObject& o) {
        for (auto& c : o.components())
            if (auto* s = dynamic_cast<SoundSource*>(c.get()); s && !s->audible()) s->stop();
    });
}
} // namespace

const std::vector<SettingKey>& SettingKeys() {
    static const std::vector<SettingKey> keys = {
        {"Sound", 1, {1, 0}},
        {"Music", 1, {1, 0}},
        {"NoAds", 0, {0, 1}},
        {"ConsentSet", 0, {0, 1}},
        {"BreakMinutes", 0, {0, 15, 30, 45}},
        {"Language", 0, {0, 1, 2, 3, 4}},
    };
    return keys;
}

int Setting(const std::string& key) {
    const SettingKey* k = findKey(key);
    if (!k) throw LookupError("no setting " + key);
    Store& store = current().store();
    if (!store.hasKey(key)) return fallbackOf(*k);
    int v = store.getInt(key);
    if (std::find(k->values.begin(), k->values.end(), v) != k->values.end()) return v;
    static std::set<std::pair<std::string, int>> said;
    static const Engine* saidBy = nullptr; // once per run of the game
    if (saidBy != &current()) said.clear(), saidBy = &current();
    // insert() reports true only for a new key and value pair, which keeps frequent reads from
    // repeating the message.
    if (said.insert({key, v}).second)
        current().log().error("setting " + key + " cannot be " + std::to_string(v) + "; " +
                              std::to_string(fallbackOf(*k)) + " instead");
    return fallbackOf(*k);
}

int NextSetting(const std::string& key) {
    const SettingKey* k = findKey(key);
    if (!k) throw LookupError("no setting " + key);
    auto at = std::find(k->values.begin(), k->values.end(), Setting(key));
    // BreakMinutes at 15 steps to 30, and at 45 wraps to the front of the list, 0.
    int v = (at == k->values.end() || at + 1 == k->values.end()) ? k->values.front() : *(at + 1);
    current().store().setInt(key, v);
    return v;
}

const char* LanguageCode(int language) {
    return kCodes[std::clamp(language, 0, kLanguages - 1)];
}

int SystemLanguage() {
    // The C library's order: LC_ALL over LC_MESSAGES over LANG. The web build's LANG comes
    // from the browser's language.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        // Two letters are enough: "de_DE.UTF-8" becomes "de" and gives 3.
        std::string code(v, std::min<size_t>(2, std::char_traits<char>::length(v)));
        for (char& c : code)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        for (int i = 0; i < kLanguages; ++i)
            if (code == kCodes[i]) return i;
        // The first variable that is set decides, even when its language is unsupported: LC_ALL
        // "it" gives -1 although LANG may say "fr".
        return -1;
    }
    return -1;
}

void ApplySettings() {
    SoundDevice& d = current().sound();
    d.effectsOn = Setting("Sound") == 1;
    d.musicOn = Setting("Music") == 1;
    // Has to follow both switches, since it stops the sources that are no longer audible under
    // them.
    silence();
    const std::string code = LanguageCode(Setting("Language"));
    if (texts().language() != code) texts().use(code);
    RefreshTexts();
}

} // namespace core
