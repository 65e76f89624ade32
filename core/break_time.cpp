#include "core/break_time.h"

#include <stdexcept>

#include "core/settings.h"
#include "engine/engine.h"
#include "engine/scene_loader.h"

namespace core {

using namespace eng;

Handle<BreakTime> BreakTime::instance;

namespace {
constexpr float kDepth = 0.8f; // in front of the adverts, behind the grown-up gate

GameObject& panelOf(const GameObject& o) {
    if (GameObject* p = o.findChild("Panel")) return *p;
    throw std::runtime_error("BreakTime needs a child Panel");
}

bool onMenu() {
    SceneLibrary* s = current().scenes();
    return s && !s->buildList().empty() && current().sceneName() == s->buildList().front();
}

GameObject* sceneCamera() {
    Camera* cam = current().mainCamera();
    return cam ? &cam->gameObject() : nullptr;
}
} // namespace

void BreakTime::created() {
    if (instance && instance.get() != this) {
        gameObject().destroy();
        return;
    }
    instance = Handle<BreakTime>(this);
    gameObject().keepAcrossLoads();
    panelOf(gameObject()).setActive(false);
    since_ = engine().time();
}

bool BreakTime::up() const {
    return panelOf(gameObject()).activeSelf();
}

void BreakTime::update() {
    if (up()) {
        place();
        return;
    }
    const int minutes = Setting("BreakMinutes");
    if (minutes == 0 || engine().time() - since_ < minutes * 60.0 || engine().clockStopped()) {
        due_ = false;
        return;
    }
    GameObject* camera = sceneCamera();
    if (!due_) dueIn_ = camera;
    due_ = true;
    if (onMenu() || dueIn_.get() != camera) show();
}

void BreakTime::show() {
    GameObject& panel = panelOf(gameObject());
    panel.setActive(true);
    place();
    engine().stopClock("break");
    if (GameObject* l = panel.findChild("Lullaby")) l->component<SoundSource>().play();
    eng::log("Break time after " + std::to_string(Setting("BreakMinutes")) + " minutes");
}

void BreakTime::BreakOver() {
    if (!up()) return;
    panelOf(gameObject()).setActive(false); // the lullaby stops with it
    engine().startClock("break");
    since_ = engine().time();
    due_ = false;
    eng::log("Break over");
}

bool BreakTime::onBackKey() {
    return up();
}

void BreakTime::place() {
    if (Camera* cam = current().mainCamera()) cam->placeInFront(gameObject(), kDepth);
}

void BreakTime::validate() const {
    panelOf(gameObject());
}

} // namespace core
