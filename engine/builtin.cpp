/*
 * Describes component types to the ComponentRegistry passed in. Each add call ties a C++ type to a
 * text name, and the field calls chained onto it tie further names to pointers to that type's
 * members. The function keeps no state and creates no component; its whole result goes into r. No
 * chain refers to another, so a new type needs just its own chain and its header above.
 */
#include "engine/builtin.h"

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/joystick.h"
#include "engine/mesh.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/sound.h"
#include "engine/sprite.h"

namespace eng {

// The strings are separate from the C++ identifiers. Renaming a member breaks the build at its
// pointer here but leaves the string as it was, while a misspelt string still compiles. Whatever
// looks a field up by text depends on the string, so keep it when only the member is renamed.
void registerEngineComponents(ComponentRegistry& r) {
    // minAspect and maxAspect work as a pair: Camera uses the range when minAspect is above 0 and
    // maxAspect is no smaller. With minAspect 0.5 and maxAspect still 0, it falls back on aspect,
    // or on the screen's own shape if that is 0 too.
    r.add<Camera>("Camera")
        .field("orthographicSize", &Camera::orthographicSize)
        .field("aspect", &Camera::aspect)
        .field("minAspect", &Camera::minAspect)
        .field("maxAspect", &Camera::maxAspect)
        .field("background", &Camera::background);
    r.add<SpriteRenderer>("SpriteRenderer")
        .field("image", &SpriteRenderer::image)
        .field("color", &SpriteRenderer::color)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("size", &SpriteRenderer::size)
        .field("pivot", &SpriteRenderer::pivot)
        .field("clip", &SpriteRenderer::clip)
        .field("textureOffset", &SpriteRenderer::textureOffset)
        .field("flipX", &SpriteRenderer::flipX)
        .field("backdrop", &SpriteRenderer::backdrop)
        .field("screenEdge", &SpriteRenderer::screenEdge);
    r.add<TextLabel>("TextLabel")
        .field("text", &TextLabel::text)
        .field("color", &TextLabel::color)
        .field("fontSize", &TextLabel::fontSize)
        .field("outline", &TextLabel::outline)
        .field("outlineColor", &TextLabel::outlineColor)
        .field("align", &TextLabel::align)
        .field("sortingOrder", &TextLabel::sortingOrder)
        .field("screenEdge", &TextLabel::screenEdge);
    r.add<BoxCollider>("BoxCollider")
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size)
        .field("isTrigger", &BoxCollider::isTrigger)
        .field("is2D", &BoxCollider::is2D);
    r.add<SoundSource>("SoundSource")
        .field("clip", &SoundSource::clip)
        .field("volume", &SoundSource::volume)
        .field("loop", &SoundSource::loop)
        .field("playOnStart", &SoundSource::playOnStart)
        .field("music", &SoundSource::music);
    // The members listed differ in type, so one added here must have a type that field accepts.
    r.add<ParticleEffect>("ParticleEffect")
        .field("count", &ParticleEffect::count)
        .field("duration", &ParticleEffect::duration)
        .field("lifetime", &ParticleEffect::lifetime)
        .field("speed", &ParticleEffect::speed)
        .field("spread", &ParticleEffect::spread)
        .field("direction", &ParticleEffect::direction)
        .field("gravity", &ParticleEffect::gravity)
        .field("size", &ParticleEffect::size)
        .field("colors", &ParticleEffect::colors)
        .field("shapes", &ParticleEffect::shapes)
        .field("playOnStart", &ParticleEffect::playOnStart)
        .field("loop", &ParticleEffect::loop)
        .field("sortingOrder", &ParticleEffect::sortingOrder);
    r.add<VirtualJoystick>("VirtualJoystick")
        .field("radius", &VirtualJoystick::radius)
        .field("knobRadius", &VirtualJoystick::knobRadius)
        .field("color", &VirtualJoystick::color)
        .field("knobColor", &VirtualJoystick::knobColor)
        .field("sortingOrder", &VirtualJoystick::sortingOrder)
        .field("axis", &VirtualJoystick::axis)
        .field("range", &VirtualJoystick::range);
    r.add<SpriteAnimator>("SpriteAnimator")
        .field("frames", &SpriteAnimator::frames)
        .field("fps", &SpriteAnimator::fps)
        .field("loop", &SpriteAnimator::loop)
        .field("playOnStart", &SpriteAnimator::playOnStart)
        .field("onComplete", &SpriteAnimator::onComplete);
    r.add<MeshFilter>("MeshFilter").field("mesh", &MeshFilter::mesh);
    // The collider's mesh is a field of its own, under a different name from MeshFilter's.
    r.add<MeshCollider>("MeshCollider").field("sharedMesh", &MeshCollider::sharedMesh);
}

} // namespace eng
