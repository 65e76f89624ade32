/*
 * Enters the core component types in the engine's registry under string names, with the fields and
 * messages that can be reached by name. Each string stands apart from the C++ member it is paired
 * with: renaming the member leaves the string as it was, while changing the string changes what a
 * lookup by name finds. The effect components go into the same registry through a call of their
 * own at the end.
 */
#include "core/register.h"

#include "core/break_time.h"
#include "core/drag.h"
#include "core/effects/register_effects.h"
#include "core/grown_up_gate.h"
#include "core/home_button.h"
#include "core/idle_hint.h"
#include "core/rotate_axix.h"
#include "core/scale_btn_effect.h"
#include "core/text_key.h"
#include "core/touch_button.h"

namespace core {

void registerCoreComponents(eng::ComponentRegistry& r) {
    // TouchDown and TouchUp are fields, not messages: they hold the names of messages to send.
    // TouchButton::validate looks such a name up in the types of the target's components and
    // throws when none knows it, so a handler that buttons call must be entered with message().
    r.add<TouchButton>("TouchButton")
        .field("viewCamera", &TouchButton::viewCamera)
        .field("ObjectNumber", &TouchButton::ObjectNumber)
        .field("buttonDownSprite", &TouchButton::buttonDownSprite)
        .field("buttonUpSprite", &TouchButton::buttonUpSprite)
        .field("buttonPressedSprite", &TouchButton::buttonPressedSprite)
        .field("buttonDownSound", &TouchButton::buttonDownSound)
        .field("buttonUpSound", &TouchButton::buttonUpSound)
        .field("buttonPressedSound", &TouchButton::buttonPressedSound)
        .field("targetObject", &TouchButton::targetObject)
        .field("TouchDown", &TouchButton::TouchDown)
        .field("TouchUp", &TouchButton::TouchUp)
        .field("argument", &TouchButton::argument)
        .field("once", &TouchButton::once)
        .field("dragOut", &TouchButton::dragOut)
        .field("dropOn", &TouchButton::dropOn)
        .field("targetScale", &TouchButton::targetScale)
        .field("scaleTime", &TouchButton::scaleTime)
        .field("pressedWaitTime", &TouchButton::pressedWaitTime)
        .field("gate", &TouchButton::gate);
    r.add<GrownUpGate>("GrownUpGate")
        .message("GateDigit", &GrownUpGate::GateDigit)
        .message("GateClose", &GrownUpGate::GateClose);
    r.add<HomeButton>("HomeButton")
        .field("holdTime", &HomeButton::holdTime)
        .field("corner", &HomeButton::corner)
        .field("depth", &HomeButton::depth)
        .field("ring", &HomeButton::ring)
        .message("HomeDown", &HomeButton::HomeDown)
        .message("HomeUp", &HomeButton::HomeUp);
    // No fields to set: the size and time of the pulse are constants in start().
    r.add<ScaleBtnEffect>("ScaleBtnEffect");
    r.add<Drag>("Drag");
    // baseAngle is left out because it is working state, written anew at every grab.
    r.add<RotateAxix>("RotateAxix");
    r.add<IdleHint>("IdleHint")
        .field("idleTime", &IdleHint::idleTime)
        .field("view", &IdleHint::view)
        .field("hand", &IdleHint::hand);
    r.add<HintStep>("HintStep")
        .field("gesture", &HintStep::gesture)
        .field("on", &HintStep::on)
        .field("to", &HintStep::to)
        .field("onOffset", &HintStep::onOffset)
        .field("toOffset", &HintStep::toOffset)
        .field("area", &HintStep::area)
        .field("radius", &HintStep::radius)
        .field("point", &HintStep::point);
    // validate() rejects an empty key, so key has to be set, while width may stay at 0.
    r.add<TextKey>("TextKey").field("key", &TextKey::key).field("width", &TextKey::width);
    r.add<BreakTime>("BreakTime").message("BreakOver", &BreakTime::BreakOver);
    registerEffectComponents(r);
}

} // namespace core
