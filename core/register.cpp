#include "core/register.h"

#include "core/drag.h"
#include "core/effects/register_effects.h"
#include "core/grown_up_gate.h"
#include "core/rotate_axix.h"
#include "core/scale_btn_effect.h"
#include "core/touch_button.h"

namespace core {

void registerCoreComponents(eng::ComponentRegistry& r) {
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
        .field("targetScale", &TouchButton::targetScale)
        .field("scaleTime", &TouchButton::scaleTime)
        .field("pressedWaitTime", &TouchButton::pressedWaitTime)
        .field("gate", &TouchButton::gate);
    r.add<GrownUpGate>("GrownUpGate")
        .message("GateDigit", &GrownUpGate::GateDigit)
        .message("GateClose", &GrownUpGate::GateClose);
    r.add<ScaleBtnEffect>("ScaleBtnEffect");
    r.add<Drag>("Drag");
    r.add<RotateAxix>("RotateAxix");
    registerEffectComponents(r);
}

}  // namespace core
