#pragma once
// The grown-ups' corner: a panel over the dimmed menu, opened by the menu's gear button through
// the grown-up gate. Sound effects, music, adverts, personalised adverts, the break reminder and
// the language, each a row whose value button steps to the next value and stores it at once
// (core/settings.h); and the privacy panel. While it is open the menu's buttons and the exit
// dialog wait; the back key closes it.
//
// Its object holds the rows by name, each with a child "Value" whose first child is a label
// with a TextKey: Sound, Music, Ads, Personal, Break, Language.
#include <string>

#include "engine/component.h"

namespace shell {

class GrownUps : public eng::Component {
  public:
    bool onBackKey() override;
    void validate() const override;

    void OpenGrownUps();
    void CloseGrownUps();
    void ToggleSound();
    void ToggleMusic();
    void ToggleAds();
    void TogglePersonalAds();
    void NextBreak();
    void NextLanguage();
    void GrownUpsPrivacy(); // closes the corner for the menu's privacy panel

    // The text key that shows a setting's value ("corner.on", "language.3", ...).
    static std::string ValueKey(const std::string& setting, int value);

  private:
    void change(const std::string& setting);
    void show();
    bool open() const;
};

} // namespace shell
