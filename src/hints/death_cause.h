// death_cause.h — what killed the castaway, said on the death screen.
//
//   hints::deathCause   the line for a death: a creature that hurt the player
//                       just before, else the vital that drained health
//   DeathCause          on the player: remembers the last hurting contact (the
//                       same tags that cost health), and on the frame health
//                       first reaches 0 writes the line into `causeText`
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

#include <string>
#include <string_view>

namespace game {

namespace hints {
/// Seconds after a blow in which a death still counts as that blow's.
inline constexpr double kBlowCounts = 4.0;
/// `lastTag` is the tag of the last hurting contact ("" for none) and
/// `sinceBlow` the seconds since it.
[[nodiscard]] std::string_view deathCause(std::string_view lastTag, double sinceBlow, float food,
                                          float water, float energy);
} // namespace hints

class DeathCause final : public cw::Component {
public:
    cw::Ref<cw::Text> causeText;

    void update() override;
    void onTriggerEnter(cw::Collider& other) override;

    [[nodiscard]] const std::string& cause() const { return cause_; }

private:
    std::string lastTag_;
    double blowAt_ = -1e9;
    bool wasAlive_ = true;
    bool first_ = true;
    std::string cause_;
};

} // namespace game
