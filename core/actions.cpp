#include "core/actions.h"

#include "core/ads_service.h"
#include "core/idle_hint.h"
#include "core/scale_btn_effect.h"
#include "core/scene_chain.h"
#include "core/touch_button.h"
#include "engine/engine.h"
#include "engine/particles.h"
#include "engine/sound.h"
#include "engine/sprite.h"

namespace core {

using namespace eng;

void Celebration() {
    // The upper bound is excluded: 0, 1 or 2.
    int i = randomRange(0, 3);
    find("FinalParticles").child(i).component<ParticleEffect>().play();
    PlaySound("ParSound");
}

void Celebration(Vec3 at) {
    GameObject& burst = find("FinalParticles");
    burst.setPosition({at.x, at.y, burst.position().z});
    Celebration();
}
void Celebration(const GameObject& at) {
    Celebration(at.position());
}

void LoadHome() {
    withAds([](AdsService& ads) { ads.HideBanner(); });
    current().loadScene(scenes::kHomeIndex);
}

void CheerSound() {
    int i = randomRange(0, 4);
    find("TaskSounds").child(i).component<SoundSource>().play();
}

void Arm(GameObject& button) {
    button.component<TouchButton>().setEnabled(true);
    button.addComponent<ScaleBtnEffect>();
    Hint(button);
}
void Arm(const std::string& button) {
    Arm(find(button));
}

void Disarm(GameObject& button) {
    button.component<TouchButton>().setEnabled(false);
    if (auto* pulse = button.findComponent<ScaleBtnEffect>()) button.removeComponent(*pulse);
    stopTweens(button);
}
void Disarm(const std::string& button) {
    Disarm(find(button));
}

void PlaySound(const std::string& object) {
    find(object).component<SoundSource>().play();
}
void StopSound(const std::string& object) {
    find(object).component<SoundSource>().stop();
}
void PlayUnlessPlaying(const std::string& object) {
    auto& s = find(object).component<SoundSource>();
    if (!s.isPlaying()) s.play();
}
bool IsPlaying(const std::string& object) {
    return find(object).component<SoundSource>().isPlaying();
}

void SetColor(GameObject& o, Color c) {
    o.component<SpriteRenderer>().color = c;
}
void SetAlpha(GameObject& o, float alpha) {
    o.component<SpriteRenderer>().color.a = alpha;
}
float Alpha(GameObject& o) {
    return o.component<SpriteRenderer>().color.a;
}

void HintColor(Color c) {
    SetColor(find("arrow"), c);
}
void HintAlpha(float alpha) {
    SetAlpha(find("arrow"), alpha);
}

void SetGroupOpacity(const std::string& group, float v) {
    GameObject& g = find(group);
    for (size_t i = 0; i < g.childCount(); ++i)
        SetColor(g.child(int(i)), {1, 1, 1, v});
}

} // namespace core
