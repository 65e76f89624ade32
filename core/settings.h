#pragma once
// The grown-ups' settings in the persistent store. Every key has a default, and a value it may
// not hold reads as that default (logged once): a store edited by hand cannot break the game.
//   "Sound"        1 sound effects on, 0 off             (default 1)
//   "Music"        1 music on, 0 off                     (default 1)
//   "NoAds"        1 no adverts at all, 0 adverts        (default 0)
//   "ConsentSet"   1 personalised adverts, 0 not         (default 0; absent: not asked yet)
//   "BreakMinutes" 0 (no reminder), 15, 30 or 45         (default 0)
//   "Language"     0 English, 1 Spanish, 2 French, 3 German, 4 Portuguese
//                  (absent: the system's language when it is one of these, else English)
#include <string>
#include <vector>

namespace core {

struct SettingKey {
    const char* key;
    int fallback;
    std::vector<int> values;
};
const std::vector<SettingKey>& SettingKeys();

// The stored value of a key of SettingKeys(), or its default.
int Setting(const std::string& key);
// The next value of the key's list after the current one (round), stored; returns it.
int NextSetting(const std::string& key);

inline constexpr int kLanguages = 5;
// "en", "es", "fr", "de", "pt".
const char* LanguageCode(int language);
// The language of LC_ALL, LC_MESSAGES or LANG (the browser's, in the web build), or -1.
int SystemLanguage();

// Puts the settings to work: the sound switches, and the chosen language's words in every
// label that has a TextKey. Cheap enough for every change.
void ApplySettings();

} // namespace core
