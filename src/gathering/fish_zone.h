// fish_zone.h — a fishing spot: each press waits 7 s for a fish; three catches empty it.
//
//   FishZone::onTriggerEnter   the player in: the fishing button shows
//   FishZone::onTriggerExit    the player out: fishing stops, every wait still
//                              running here is cancelled (a cancelled wait gives nothing)
//   FishZone::update           the button shows while inside; after the third catch
//                              the spot is removed
//   FishZone::Fishing          starts one more FishingCurotine (no guard: two presses,
//                              two waits, two fish)
//   FishZone::FishingCurotine  fishing for 7 s, then +1 fish and +1 catch here
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

#include <cstdint>
#include <vector>

namespace game {

class FishZone final : public cw::Component {
public:
    /// Seconds from a press to its fish.
    static constexpr float kWaitSeconds = 7.0f;
    /// The spot goes in the first frame with more catches than this.
    static constexpr int32_t kMaxCatches = 2;

    bool fishZone = false;
    cw::ObjRef fishCnvas;

    void update() override;
    void onTriggerEnter(cw::Collider& other) override;
    void onTriggerExit(cw::Collider& other) override;

    void Fishing();

    cw::Routine FishingCurotine();

    /// Catches completed at this spot.
    [[nodiscard]] int32_t catches() const { return fishNumber; }

private:
    int32_t fishNumber = 0;
    std::vector<cw::RoutineId> waits_; // the FishingCurotine routines started here
};

} // namespace game
