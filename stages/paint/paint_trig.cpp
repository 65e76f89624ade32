#include "stages/paint/paint_trig.h"

#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/sprite.h"
#include "stages/paint/paint_drag.h"

namespace stages::paint {

using namespace eng;

// With its collider off a cleared piece cannot be counted twice.
void paintTrig::onTriggerEnter(BoxCollider& other) {
    GameObject& piece = other.gameObject();
    if (piece.tag != "depth") return;
    piece.component<Renderer2D>().setEnabled(false);
    other.setEnabled(false);
    piece.setParent(&find("Dummy"));
    if (find("Masked").childCount() == 0) PaintDrag::PaintBool = true;
}

} // namespace stages::paint
