// vital_watch.cpp — the need line, the edge frame and the heartbeat.
#include "hints/vital_watch.h"

#include "core/shared_state.h"
#include "core/status_thresholds.h"
#include "engine/object.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace hints {

std::string_view lowestNeed(float health, float food, float water, float energy) {
    struct Need {
        float value;
        std::string_view line;
    };
    const Need needs[] = {
        {food, "Hungry: eat berries, coconuts or fish"},
        {water, "Thirsty: drink at a spring"},
        {energy, "Tired: sleep in a bed"},
    };
    const Need* lowest = nullptr;
    for (const Need& n : needs)
        if (status::low(n.value) && (!lowest || n.value < lowest->value)) lowest = &n;
    if (lowest) return lowest->line;
    if (health > 0 && status::low(health)) return "Hurt: with food and water up you heal";
    return {};
}

float heartbeatPeriod(float health) {
    // From a calm beat at the threshold to a racing one near death.
    const float k = std::clamp(health / 0.4f, 0.0f, 1.0f);
    return 0.55f + 0.6f * k;
}

} // namespace hints

namespace {
void setAlpha(cw::GameObject& obj, float a) {
    if (auto* img = obj.getComponent<cw::Image>()) img->color.a = a;
    for (cw::ObjectId id : obj.children())
        if (cw::GameObject* c = obj.world().get(id)) setAlpha(*c, a);
}
} // namespace

void VitalWatch::update() {
    using pc = shared::PlayerController;
    const bool alive = pc::healthCount > 0;
    const std::string_view line =
        alive ? hints::lowestNeed(pc::healthCount, pc::foodCount, pc::waterCount, pc::energyCount)
              : std::string_view{};
    if (cw::Text* t = hintText.get(); t && !line.empty()) t->text = line;
    if (cw::GameObject* p = hintPanel.get()) p->setActive(!line.empty());

    // The lightest blow takes a tenth of the bar; the drain of hunger never takes
    // that much in one frame. A game loaded hurt is not a blow.
    if (!seen_) lastHealth_ = pc::healthCount, seen_ = true;
    if (alive && lastHealth_ - pc::healthCount >= 0.05f) {
        flash_ = blowFlash;
        world().haptics().pulse(cw::Haptic::HitTaken);
    }
    lastHealth_ = pc::healthCount;
    flash_ = alive ? std::max(0.0f, flash_ - world().deltaTime()) : 0;

    const bool hurt = alive && status::low(pc::healthCount);
    cw::GameObject* e = edge.get();
    if (e) e->setActive(hurt || flash_ > 0);
    float alpha = edgeAlpha * (blowFlash > 0 ? flash_ / blowFlash : 0);
    if (!hurt) {
        phase_ = 0;
    } else {
        // A beat at the start of every period: the frame flares and fades with it.
        if (phase_ == 0) {
            ++beats_;
            if (auto* src = getComponent<cw::AudioSource>(); src && heartbeat) src->playOneShot(heartbeat);
        }
        phase_ += world().deltaTime() / hints::heartbeatPeriod(pc::healthCount);
        const float flare = std::exp(-4.0f * std::min(phase_, 1.0f));
        alpha = std::max(alpha, edgeAlpha * (0.35f + 0.65f * flare));
        if (phase_ >= 1) phase_ = 0;
    }
    if (e && (hurt || flash_ > 0)) setAlpha(*e, alpha);
}

} // namespace game
