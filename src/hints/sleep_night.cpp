// sleep_night.cpp — darkening, the clock, and the dawn.
#include "hints/sleep_night.h"

#include "engine/object.h"
#include "engine/world.h"

#include <algorithm>
#include <cstdio>

namespace game {

namespace hints {

// Plays a night over the screen from the moment the sleep animation's flag rises: update advances
// age_, and nightDark and nightClock turn it into the overlay's alpha and the clock's text.
std::string nightClock(float seconds) {
    // Eight hours, from ten at night to six in the morning.
    const float k = std::clamp(seconds / kSleepSeconds, 0.0f, 1.0f);
    // Halfway through, 1320 + 240 = 1560 minutes wraps to 120, shown as 02:00.
    const int minutes = (22 * 60 + int(k * 8 * 60)) % (24 * 60);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, (minutes % 60) / 10 * 10);
    return buf;
}

float nightDark(float seconds) {
    constexpr float fade = 1.5f;
    if (seconds < 0 || seconds > kSleepSeconds) return 0;
    // The smallest of the three gives a rise, a plateau at 1 and a fall.
    return std::min({seconds / fade, (kSleepSeconds - seconds) / fade, 1.0f});
}

} // namespace hints

void SleepNight::start() {
    if (cw::GameObject* o = overlay.get()) o->setActive(false);
}

void SleepNight::update() {
    const cw::Animator* a = sleepAnim.get();
    const bool on = a && a->getBool("Anim");
    // Only the rising edge restarts the night; once begun, it runs to its end even if the flag
    // drops.
    if (on && !wasOn_) age_ = 0;
    wasOn_ = on;
    cw::GameObject* o = overlay.get();
    if (age_ < 0) return;
    age_ += world().deltaTime();
    if (age_ > hints::kSleepSeconds) {
        age_ = -1;
        if (o) o->setActive(false);
        return;
    }
    if (o) {
        o->setActive(true);
        if (auto* img = o->getComponent<cw::Image>()) img->color.a = darkest * hints::nightDark(age_);
    }
    if (cw::Text* t = clockText.get()) t->text = hints::nightClock(age_);
}

} // namespace game
