#include "stages/accessories/accessory_stage.h"

#include "core/actions.h"
#include "core/idle_hint.h"
#include "core/touch_button.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "stages/dent/dent_repair_drag.h"

namespace stages::accessories {

using namespace eng;
using namespace core;

namespace {
void Slide(const BarMove& m, Ease ease = Ease::spring) {
    moveTo(find(m.bar), {.y = m.y, .speed = m.speed, .ease = ease, .local = true});
}
void EnableButtons(const std::string& bar, bool lastOff) {
    GameObject& b = find(bar);
    size_t n = b.childCount() - (lastOff && b.childCount() > 0 ? 1 : 0);
    for (size_t k = 0; k < n; ++k)
        b.child(int(k)).component<TouchButton>().setEnabled(true);
}
} // namespace

void AccessoryStage::ShowColour() {
    GameObject& colour = find("CarBodyColors").child(GameManager::Instance().Color);
    colour.setActive(true);
    SetColor(colour, {1, 1, 1, 1});
}

// The car as the earlier stages left it; a missing choice ends the assembly where it is.
void AccessoryStage::start() {
    const AccessoryMember& m = member();
    if (m.overlay) ShowLoadingOverlay();
    GameManager& gm = GameManager::Instance();
    GameObject& car = find("Cars").child(gm.carNmbr);
    car.setActive(true);
    for (const Shown& s : m.shown) {
        if (!s.parent) {
            ShowColour();
            continue;
        }
        find(s.parent).child(gm.*s.field).setActive(true);
    }
    if (m.carRendererOff) car.component<SpriteRenderer>().setEnabled(false);
    CarIn(); // the pattern's car entry; the car is already on
    if (m.colourAfterCarTween) ShowColour();
}

void AccessoryStage::update() {
    const AccessoryMember& m = member();
    ForceLandscape();
    if (m.overlay) LoadingOverlayFrame(true);
    RevealNext(nextFlag(), {.speed = 6, .delay = 0.2});
}

void AccessoryStage::CompCar() {
    CarArrived();
    if (!member().board) {
        startSequence(BoardClick(), "BoardClick");
        return;
    }
    find("Indicators").child(0).setActive(true);
    Board->component<TouchButton>().setEnabled(true);
    Hint(*Board);
}

Sequence AccessoryStage::BoardClick() {
    const AccessoryMember& m = member();
    co_await wait(0.001);
    Celebration();
    if (m.hintOffOnBar) find("Indicators").child(0).setActive(false);
    if (m.board) {
        Board->component<TouchButton>().setEnabled(false);
        Board->component<BoxCollider>().setEnabled(false);
    }
    Slide(m.bar);
    co_await wait(0.3);
    EnableButtons(m.bar.bar, m.lastButtonOff);
    Hint(m.bar.bar, &find(m.bar.bar).child(0));
}

void AccessoryStage::Reset(size_t step) {
    const ChoiceStep& s = member().choices.at(step);
    GameObject& parent = find(s.parent);
    size_t n = parent.childCount() - (s.keepLast && parent.childCount() > 0 ? 1 : 0);
    for (size_t k = 0; k < n; ++k)
        parent.child(int(k)).setActive(false);
}

// Button n shows child n - 1; a number without a child ends here, right after the reset.
void AccessoryStage::Choose(size_t step, int i) {
    const ChoiceStep& s = member().choices.at(step);
    GameObject& parent = find(s.parent);
    bool valid = i >= 1 && size_t(i) <= parent.childCount();
    if (valid)
        Celebration(parent.child(i - 1)); // on the car, where the accessory goes
    else
        Celebration();
    CheerSound();
    Reset(step);
    parent.child(i - 1).setActive(true);
    if (s.field) GameManager::Instance().*s.field = i - 1;
    for (const BarMove& b : s.bars)
        Slide(b);
    if (s.enables) {
        EnableButtons(s.enables, false);
        Hint(s.enables, &find(s.enables).child(0));
    }
    if (s.raisesNext) nextFlag() = true;
    // The bar has gone with the last choice: the board opens it again for a change of mind.
    if (member().board && s.raisesNext) {
        Board->component<BoxCollider>().setEnabled(true);
        Board->component<TouchButton>().setEnabled(true);
    }
}

void AccessoryStage::OnNextBtn() {
    LoadNext(member().nextScene);
}

// Nothing in these stages issues a tool; kept as the other stages have it.
void AccessoryStage::Adding() {
    StageController::Adding<dent::DentRepairDrag>();
}

} // namespace stages::accessories
