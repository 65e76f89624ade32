/*
 * Answers which boxes a point, a ray or another box touches, and turns overlaps into trigger
 * calls. Colliders enter and leave the physics list through created and onDestroy; the list holds
 * plain pointers, so a destroyed collider has to leave it. Boxes are projected onto the x-y plane
 * and compared there, with depth handled as a separate range. runStep compares the pairs it finds
 * with those kept from the step before to choose between enter, stay and exit.
 */
#include "engine/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/sprite.h"

namespace eng {

void BoxCollider::created() {
    engine().physics().add(this);
}
void BoxCollider::onDestroy() {
    engine().physics().remove(this);
}

// Goes around the box in order, so that neighbours in the array share an edge; the edge loops in
// quadsOverlap and containsPoint and the area in flat rely on this.
std::array<Vec2, 4> BoxCollider::worldCorners() const {
    Affine m = gameObject().worldMatrix();
    float hx = size.x / 2, hy = size.y / 2;
    std::array<Vec2, 4> out;
    const float sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        Vec3 p = m.apply({center.x + sx[i] * hx, center.y + sy[i] * hy, center.z});
        out[size_t(i)] = {p.x, p.y};
    }
    return out;
}

std::pair<float, float> BoxCollider::worldDepth() const {
    Vec3 c = gameObject().worldMatrix().apply(center);
    // A negative scale would swap the two ends, hence fabs: size.z = 2 with a z scale of -3 gives
    // a half depth of 3.
    float half = std::fabs(size.z * gameObject().lossyScale().z) / 2;
    return {c.z - half, c.z + half};
}

namespace {
// Separating axis test for two convex quads in the plane.
bool quadsOverlap(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
    for (const auto* q : {&a, &b}) {
        for (int i = 0; i < 4; ++i) {
            Vec2 e = (*q)[size_t((i + 1) % 4)] - (*q)[size_t(i)];
            // The edge turned by 90 degrees is the axis to test. It needs no unit length, as both
            // quads are projected on the same one.
            Vec2 n{-e.y, e.x};
            float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
            for (auto& p : a) {
                float d = p.x * n.x + p.y * n.y;
                amin = std::min(amin, d), amax = std::max(amax, d);
            }
            for (auto& p : b) {
                float d = p.x * n.x + p.y * n.y;
                bmin = std::min(bmin, d), bmax = std::max(bmax, d);
            }
            // One axis with a gap proves the quads apart. The comparison is strict, so quads that
            // only touch count as overlapping.
            if (amax < bmin || bmax < amin) return false;
        }
    }
    return true;
}

float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
} // namespace

namespace {
// A box scaled to nothing covers nothing (every point would pass the edge test).
bool flat(const std::array<Vec2, 4>& q) {
    // The cross product of two sides that share a corner is the area of the projected box.
    Vec2 a = q[1] - q[0], b = q[3] - q[0];
    return std::fabs(a.x * b.y - a.y * b.x) < 1e-8f;
}
} // namespace

// A point is inside when it lies on the same side of all four edges. Either side will do, so a
// mirrored box with reversed winding works too, and a point on an edge gives 0 and counts as
// inside.
bool BoxCollider::containsPoint(Vec2 p) const {
    auto q = worldCorners();
    if (flat(q)) return false;
    bool pos = false, neg = false;
    for (int i = 0; i < 4; ++i) {
        float c = cross(q[size_t((i + 1) % 4)] - q[size_t(i)], p - q[size_t(i)]);
        pos |= c > 0;
        neg |= c < 0;
    }
    return !(pos && neg);
}

std::optional<float> BoxCollider::rayDistance(Vec3 origin) const {
    if (!containsPoint({origin.x, origin.y})) return std::nullopt;
    // A 2D collider is hit at its object's z, whatever its center.z. A box with depth 3 to 7 is
    // hit at distance 13 from z = -10, at 0 from z = 5 and not at all from z = 8.
    float front = is2D ? gameObject().position().z : worldDepth().first;
    float d = front - origin.z;
    if (d < 0) {
        if (!is2D && worldDepth().second >= origin.z) return 0.0f; // the ray starts inside
        return std::nullopt;
    }
    return d;
}

bool overlaps(const BoxCollider& a, const BoxCollider& b) {
    if (!a.is2D) {
        auto [a0, a1] = a.worldDepth();
        auto [b0, b1] = b.worldDepth();
        if (a1 < b0 || b1 < a0) return false;
    }
    return quadsOverlap(a.worldCorners(), b.worldCorners());
}

void Physics::remove(BoxCollider* c) {
    std::erase(colliders_, c);
    // Contacts hold pointers to both colliders, so they go too. The partner of a removed collider
    // therefore gets no exit call.
    std::erase_if(contacts_, [c](const Contact& k) { return k.ca == c || k.cb == c; });
}

namespace {
// At equal depth the ray stops at what is drawn on top: higher sorting order, then later in
// the scene (later objects draw over earlier ones).
bool drawnAbove(const BoxCollider& a, const BoxCollider& b) {
    auto order = [](const BoxCollider& c) {
        auto* r = c.gameObject().findComponent<Renderer2D>();
        // An object without a renderer ranks as sorting order 0.
        return r ? r->sortingOrder : 0;
    };
    if (order(a) != order(b)) return order(a) > order(b);
    return a.gameObject().serial() > b.gameObject().serial();
}
} // namespace

std::optional<RayHit> Physics::raycast(Vec3 origin, float maxDistance) const {
    std::optional<RayHit> best;
    for (BoxCollider* c : colliders_) {
        if (!c->isLive()) continue;
        auto d = c->rayDistance(origin);
        if (!d || *d > maxDistance) continue;
        // Distances within 1e-6 count as equal and are settled by drawnAbove; otherwise the nearer
        // hit wins, whatever the order of the list.
        if (!best || *d < best->distance - 1e-6f ||
            (*d <= best->distance + 1e-6f && drawnAbove(*c, *best->collider)))
            best = RayHit{c, *d};
    }
    return best;
}

void Physics::runStep() {
    std::vector<Contact> now;
    // Each collider's box once per step, not once per pair.
    struct Box {
        BoxCollider* c;
        std::array<Vec2, 4> corners;
        std::pair<float, float> depth;
    };
    std::vector<Box> live;
    for (BoxCollider* c : colliders_)
        if (c->isLive())
            live.push_back({c, c->worldCorners(), c->is2D ? std::pair{0.f, 0.f} : c->worldDepth()});
    for (size_t i = 0; i < live.size(); ++i) {
        for (size_t j = i + 1; j < live.size(); ++j) {
            BoxCollider *a = live[i].c, *b = live[j].c;
            // Pairs of mixed kind never meet, and two solid boxes make no contact.
            if (a->is2D != b->is2D || !(a->isTrigger || b->isTrigger)) continue;
            if (&a->gameObject() == &b->gameObject()) continue;
            if (!a->is2D && (live[i].depth.second < live[j].depth.first ||
                             live[j].depth.second < live[i].depth.first))
                continue;
            if (flat(live[i].corners) || flat(live[j].corners)) continue;
            if (!quadsOverlap(live[i].corners, live[j].corners)) continue;
            // A pair must look the same in each step for known to find it, so the lower serial
            // goes first: 7 and 3 are stored as 3 and 7.
            if (a->serial() > b->serial()) std::swap(a, b);
            now.push_back({a->serial(), b->serial(), a, b, a->is2D});
        }
    }
    auto known = [](const std::vector<Contact>& list, const Contact& k) {
        return std::any_of(list.begin(), list.end(),
                           [&](const Contact& c) { return c.a == k.a && c.b == k.b; });
    };
    std::vector<Contact> before = std::move(contacts_);
    // Copied, not moved, because the loops below still walk now. Storing it before the callbacks
    // lets a remove during one of them clean the new list.
    contacts_ = now;
    // Callbacks may destroy or disable colliders; each call checks that both still take part.
    auto deliver = [this](const Contact& k, int what) {
        using Hook = void (Component::*)(BoxCollider&);
        static const Hook hooks3[3] = {&Component::onTriggerEnter, &Component::onTriggerStay,
                                       &Component::onTriggerExit};
        static const Hook hooks2[3] = {&Component::onTriggerEnter2D, &Component::onTriggerStay2D,
                                       &Component::onTriggerExit2D};
        static const char* names[3] = {"onTriggerEnter", "onTriggerStay", "onTriggerExit"};
        Hook h = k.is2D ? hooks2[what] : hooks3[what];
        // Both sides are told, each with the other as the argument.
        for (auto pair : {std::pair{k.ca, k.cb}, std::pair{k.cb, k.ca}}) {
            auto* self = pair.first; // plain names: lambdas may capture them
            auto* other = pair.second;
            // The contact's pointers may be stale here, so they are only compared with the list
            // until both are found in it.
            if (std::find(colliders_.begin(), colliders_.end(), self) == colliders_.end() ||
                std::find(colliders_.begin(), colliders_.end(), other) == colliders_.end())
                return;
            GameObject& o = self->gameObject();
            for (Component* c : o.componentSnapshot())
                if (c->isLive())
                    o.engine().guarded(c, names[what], [&, other = other] { (c->*h)(*other); });
        }
    };
    // Exits go out before enters and stays. A collider that is no longer live is absent from now,
    // so its old pairs end here.
    for (auto& k : before)
        if (!known(now, k)) deliver(k, 2);
    for (auto& k : now)
        deliver(k, known(before, k) ? 1 : 0);
}

} // namespace eng
