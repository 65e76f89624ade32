#pragma once
// The grown-up gate: a small panel in front of anything that leaves the game (a web page, the
// store, an advert's page). It asks for three numbers written in words ("Tap seven, two,
// nine") on a keypad whose digits sit in shuffled places, so a child who cannot read yet gets
// through only by luck (about one try in 700 with nine keys) while a reading grown-up needs a
// few seconds. A wrong number or the close button shuts it and the action is dropped. It asks
// nothing of the platform, so it works the same in every backend and a script can pass or fail
// it (its keys send GateDigit with the digit they show: `tap @GateDigit#7`).
//
// How a control puts it in front of an action:
// - A TouchButton: include the prefab "grown_up_gate" in the scene and set the button's
//   `gate` to it, e.g.
//       {"prefab": "grown_up_gate", "name": "GrownUpGate"},
//       ... {"type": "TouchButton", "targetObject": "FinalShow", "TouchUp": "OnRate",
//            "gate": "GrownUpGate"}
//   A gated button sends nothing while it is pressed: when a press completes over it, it asks
//   the gate, and only a passed gate sends its TouchDown and then its TouchUp message.
//   A button without `gate` behaves as before.
// - Code (a component of the game or an SDK callback): keep a Handle<GrownUpGate> from a scene
//   field and call ask(action, what). The action runs later, once, and only if the gate is
//   passed; let it hold handles rather than pointers, since the scene may change meanwhile.
//   A gate that was set but is gone must count as failed, never as passed: askThrough (below)
//   does so.
// In the start scene, "GrownUpGate" guards both "Read it" buttons and the rate popup's Rate
// (TestScript's `rateGate`); the ads service's own "AdsManager/AdGate" guards a tap on any ad
// (MobAdsNetwork's `clickGate`).
//
// The gate's object holds its parts by name (the prefab "grown_up_gate" has them all):
//   Panel                shown only while asking (a shade that holds every touch, and the box)
//   Panel/Box/Question   text label: "Tap seven, two, nine"
//   Panel/Box/Answer     text label: the numbers tapped so far
//   Panel/Box/Keys       its children are the keys: TouchButtons whose first child is a text
//                        label; the gate deals the digits 1..N out to them and wires them
//   Panel/Box/Close      a TouchButton; the gate wires it
// The panel places itself in front of the main camera whenever it opens, so a gate kept
// across scene loads (the ads service's) serves every scene. The numbers come from a random
// stream of the gate's own, seeded from the engine's without drawing from it: runs with a
// fixed seed meet the same questions, and the game's own random numbers stay untouched.
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/sprite.h"

namespace core {

class TouchButton;

class GrownUpGate : public eng::Component {
  public:
    static constexpr int kAsked = 3; // numbers to tap

    void created() override;
    void update() override;
    void onDisable() override;
    // The back key closes an open gate, as its close button does, and goes no further.
    bool onBackKey() override;
    void validate() const override;

    // Opens the panel; `action` runs if the right numbers are tapped, `dropped` (if any) when
    // the gate fails, closes or goes away. `what` names the action in the log. False (and
    // nothing run) when the gate is already asking.
    bool ask(std::function<void()> action, const std::string& what,
             std::function<void()> dropped = {});
    bool asking() const { return asking_; }
    // The numbers the open question wants, in order (tests and tools).
    const std::vector<int>& wanted() const { return wanted_; }
    // "Tap seven, two, nine" in the chosen language.
    static std::string Question(const std::vector<int>& numbers);

    // Messages of the panel's keys (with the digit shown) and of its close button.
    void GateDigit(int digit);
    void GateClose();

  private:
    void wire();
    void draw();
    void place();
    void showAnswer();
    void finish(bool passed, const std::string& how);

    eng::Handle<eng::GameObject> panel_;
    eng::Handle<eng::TextLabel> question_, answer_;
    std::vector<eng::Handle<TouchButton>> keys_;
    eng::Random random_;
    std::vector<int> wanted_;
    size_t tapped_ = 0;
    bool asking_ = false;
    std::string what_;
    std::function<void()> action_;
    std::function<void()> dropped_;
};

// Asks `gate` before `action`. A gate that was set but is gone (nullptr) counts as failed:
// `gone` goes to the error log and `dropped` (if any) runs, as it does when the gate is
// already asking.
void askThrough(GrownUpGate* gate, std::function<void()> action, const std::string& what,
                const std::string& gone, std::function<void()> dropped = {});

} // namespace core
