/*
 * Runs the splash as a chain in which each step starts the next when its motion ends. Three words
 * pop in, AnimHat() plays the hat's clip, LoadNextObject() slides "MainMenu" in and StartMenu()
 * hands over to the menu. The tweens name their next step as a string, so a renamed method needs
 * its string changed too.
 */
#include "shell/logo.h"

#include "engine/engine.h"
#include "shell/mainmenu.h"

namespace shell {

using namespace eng;

namespace {
constexpr const char* kCamera = "Main Camera";
constexpr const char* kDefaultClip = "default"; // the animator has one clip

// The tween runs on the word's object, but `next` is a method of the Logo, so the completion
// target points back to the Logo's own object.
void popIn(Component& self, const std::string& word, const std::string& next) {
    scaleTo(find(word), {.x = 1,
                         .y = 1,
                         .time = 0.5,
                         .ease = Ease::easeOutElastic,
                         .onComplete = next,
                         .onCompleteTarget = self.gameObject()});
}
} // namespace

void Logo::StartLogo() {
    popIn(*this, "Tiplo", "ScaleZaw");
}
void Logo::ScaleZaw() {
    popIn(*this, "Zaw", "ScaleParvex");
}
void Logo::ScaleParvex() {
    popIn(*this, "Parvex", "AnimHat");
}

void Logo::AnimHat() {
    auto& hat = find("HatAnim").component<SpriteAnimator>();
    hat.onComplete.clear(); // only LoadNextObject answers the end of the clip
    // Handles rather than pointers: if this Logo is gone when the clip ends, the callback does
    // nothing.
    hat.completed = [self = Handle<Logo>(this), anim = Handle<SpriteAnimator>(&hat)] {
        if (Logo* l = self.get()) l->LoadNextObject(anim.deref(), kDefaultClip);
    };
    hat.play();
}

void Logo::LoadNextObject(SpriteAnimator&, const std::string&) {
    moveTo(find("MainMenu"), {.x = 0,
                              .y = 0,
                              .z = 0,
                              .time = 1,
                              .ease = Ease::linear,
                              .onComplete = "StartMenu",
                              .onCompleteTarget = gameObject()});
}

void Logo::StartMenu() {
    auto& menu = find(kCamera).component<mainmenu>();
    menu.StartMenuObjects();
    // Marks the menu as in place, which also releases a banner that was asked for during the
    // splash.
    menu.MenuIn();
}

} // namespace shell
