// threat_watch.cpp — finding the chaser and placing its marker.
#include "hints/threat_watch.h"

#include "creatures/aborigine.h"
#include "creatures/croco_idle.h"
#include "creatures/oboreg_idle.h"
#include "hints/notice_board.h"
#include "engine/object.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace hints {
Anchor edgeAnchor(float degrees) {
    const float r = cw::radians(degrees);
    const float sx = std::sin(r), sy = -std::cos(r); // ahead is up the screen
    // Inset so the marker stays whole on the screen; the bottom edge keeps
    // clear of the joystick and buttons by standing a little higher.
    const float hx = 0.44f, hyTop = 0.36f, hyBottom = 0.30f;
    const float hy = sy < 0 ? hyTop : hyBottom;
    float t = 1e9f;
    if (std::fabs(sx) > 1e-4f) t = std::min(t, hx / std::fabs(sx));
    if (std::fabs(sy) > 1e-4f) t = std::min(t, hy / std::fabs(sy));
    return {0.5f + sx * t, 0.5f + sy * t};
}
} // namespace hints

void ThreatWatch::gather() {
    gathered_ = true;
    world().forEachObject([&](cw::GameObject& o) {
        if (const auto* c = o.getComponent<Croco_Idle>())
            creatures_.push_back(
                {o.id(), &c->HP, &c->radius, "Crocodile!", hints::kCrocodileStillNear});
        else if (const auto* a = o.getComponent<Aborigine>())
            creatures_.push_back({o.id(), &a->HP, &a->radius,
                                  o.getComponent<OboregIdle>() ? "Guard!" : "Native!",
                                  hints::kNativeStillNear});
    });
}

void ThreatWatch::update() {
    if (!gathered_) gather();
    cw::GameObject* p = player.get();
    const Creature* nearest = nullptr;
    const cw::GameObject* nearestObj = nullptr;
    float best = 1e9f;
    if (p)
        for (const Creature& c : creatures_) {
            const cw::GameObject* o = world().get(c.id);
            if (!o || *c.hp <= 0 || !o->activeInHierarchy()) continue;
            const float d = cw::distance(o->position(), p->position());
            if (d < *c.radius && d < best) best = d, nearest = &c, nearestObj = o;
        }
    const bool chased = nearest != nullptr;
    if (chased && !chased_ && world().time() - lastAlert_ >= quietFor) {
        lastAlert_ = world().time();
        ++alerts_;
        if (auto* src = getComponent<cw::AudioSource>(); src && alert) src->playOneShot(alert);
    }
    chased_ = chased;
    // This lives on the interface, which is hidden while the castaway lies dead:
    // the first frame after a gap is a return to life, where they fell, and
    // whatever killed them is still there (the revive moves no one).
    const uint64_t frame = world().frameCount();
    if (seen_ && frame > lastFrame_ + 1 && chased)
        hints::post(nearest->stillNear, hints::Tone::Warning);
    seen_ = true, lastFrame_ = frame;
    cw::GameObject* m = marker.get();
    if (!m) return;
    m->setActive(chased);
    if (!chased) return;
    const cw::Vec3 to = nearestObj->position() - p->position();
    const float bearing = cw::degrees(std::atan2(to.x, to.z)) - cw::yawOf(p->forward());
    const hints::Anchor a = hints::edgeAnchor(bearing);
    if (auto* rt = m->getComponent<cw::RectTransform>()) {
        rt->anchorMinX = rt->anchorMaxX = a.x;
        rt->anchorMinY = rt->anchorMaxY = a.y;
    }
    if (cw::Text* t = markerText.get()) t->text = nearest->name;
}

} // namespace game
