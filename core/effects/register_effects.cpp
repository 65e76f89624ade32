#include "core/effects/register_effects.h"

#include "core/effects/alpha_follow.h"
#include "core/effects/arrow_effect.h"
#include "core/effects/bg_scrollling.h"
#include "core/effects/blink_effect.h"
#include "core/effects/button_effect.h"
#include "core/effects/collision_script.h"
#include "core/effects/done_bg_scroller.h"
#include "core/effects/down_arrow_effect.h"
#include "core/effects/hand_move.h"
#include "core/effects/hand_right.h"
#include "core/effects/left_arrow_effect.h"
#include "core/effects/loop_rotate.h"
#include "core/effects/random_particle_rotation.h"
#include "core/effects/ready_effect.h"
#include "core/effects/reverse_normals.h"
#include "core/effects/rotation.h"
#include "core/effects/scroll_script.h"
#include "core/effects/select_effect.h"
#include "core/effects/start_rotate.h"
#include "core/effects/wobble.h"
#include "core/sound/bg_sound_controller.h"

namespace core {

void registerEffectComponents(eng::ComponentRegistry& r) {
    r.add<selectEffect>("selectEffect");
    r.add<Wobble>("Wobble");
    r.add<ArrowEffect>("ArrowEffect");
    r.add<HandMove>("HandMove");
    r.add<HandRight>("HandRight");
    r.add<DownArrowEffect>("DownArrowEffect");
    r.add<LeftArrowEffect>("LeftArrowEffect");
    r.add<ButtonEffect>("ButtonEffect");
    r.add<LoopRotate>("LoopRotate");
    r.add<Rotation>("Rotation");
    r.add<startRotate>("startRotate");
    r.add<rotation>("rotation")
        .field("xRotation", &rotation::xRotation)
        .field("yRotation", &rotation::yRotation)
        .field("zRotation", &rotation::zRotation)
        .message("clickOn", &rotation::clickOn)
        .message("clickOff", &rotation::clickOff)
        .message("rotate", &rotation::rotate);
    r.add<randomParticleRotation>("randomParticleRotation")
        .field("x", &randomParticleRotation::x)
        .field("y", &randomParticleRotation::y)
        .field("z", &randomParticleRotation::z);
    r.add<ScrollScript>("ScrollScript")
        .field("speed", &ScrollScript::speed)
        .field("direction", &ScrollScript::direction);
    r.add<Done_BGScroller>("Done_BGScroller")
        .field("scrollSpeed", &Done_BGScroller::scrollSpeed)
        .field("tileSizeZ", &Done_BGScroller::tileSizeZ);
    r.add<bgScrollling>("bgScrollling").field("speed", &bgScrollling::speed);
    r.add<ReverseNormals>("ReverseNormals");
    r.add<ReadyEffect>("ReadyEffect");
    r.add<BlinkEffect>("BlinkEffect");
    r.add<BgSoundController>("BgSoundController");
    r.add<CollisionScript>("CollisionScript");
    r.add<AlphaFollow>("AlphaFollow").field("source", &AlphaFollow::source);
    // SoundController is a plain object reached through Inst(), never placed on a scene object.
}

} // namespace core
