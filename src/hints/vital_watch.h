// vital_watch.h — what the player is told about the vitals before they kill.
//
//   lowestNeed        the lowest of food, water and energy at or below its
//                     bar's pulse threshold, with the line that says what helps
//   VitalWatch        shows that line in `hintPanel` / `hintText`; while health
//                     is at or below the same threshold a red frame at the
//                     screen's edge (`edge`) beats with a heartbeat clip,
//                     faster the lower health falls; any blow flashes the
//                     same frame once, so a fight is felt before health is low;
//                     nothing while dead
#pragma once

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

#include <string_view>

namespace game {

namespace hints {
/// The line for the lowest low vital among food, water and energy; when none
/// is low but health is, the line for healing; empty when all are fine.
[[nodiscard]] std::string_view lowestNeed(float health, float food, float water, float energy);
/// Seconds between heartbeats at `health` (only meaningful while it is low).
[[nodiscard]] float heartbeatPeriod(float health);
} // namespace hints

class VitalWatch final : public cw::Component {
public:
    cw::ObjRef hintPanel;
    cw::Ref<cw::Text> hintText;
    cw::ObjRef edge; // its images' alpha beats
    cw::ClipRef heartbeat;
    float edgeAlpha = 0.55f; // alpha of the edge at the top of a beat
    float blowFlash = 0.35f; // seconds the edge flashes after a blow

    void update() override;

    [[nodiscard]] int beats() const { return beats_; }

private:
    float phase_ = 0;
    int beats_ = 0;
    float lastHealth_ = 1;
    bool seen_ = false;
    float flash_ = 0;
};

} // namespace game
