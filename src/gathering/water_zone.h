// water_zone.h — a water source the player drinks from once.
//
//   WaterZone::start                            hide the drink button, find the sound
//   WaterZone::onTriggerEnter / onTriggerExit   the player in: button shown; out: hidden
//   WaterZone::DrinkWater                       sound, water +0.5 (the player's frame
//                                               caps it at 1), +1 advert count; the water
//                                               goes and the source switches off
#pragma once

#include "engine/component.h"
#include "engine/handle.h"

namespace cw {
class AudioSource;
}

namespace game {

class WaterZone final : public cw::Component {
public:
    /// Water vital gained by one drink.
    static constexpr float kDrink = 0.5f;

    cw::ObjRef Canvas;
    cw::ObjRef water;

    void start() override;
    void onTriggerEnter(cw::Collider& other) override;
    void onTriggerExit(cw::Collider& other) override;

    void DrinkWater();

private:
    cw::AudioSource* audioS = nullptr;
};

} // namespace game
