// bag_contents.h — the Bag lists everything the castaway carries.
//
//   hints::rowOffersTool  true when a tool row shows a slot a tap takes in hand
//   hints::rowHint        the line beside a tool row: what a tap does, or, with
//                         no tool in the row, where one comes from (no tap)
//   BagContents           on the Bag window: the count of every material and
//                         food in its cell (dimmed at none), and each tool row's line
//
// The counts are the inventory's own (shared::Resources); the Bag only shows them.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

#include <string_view>

namespace game {

namespace hints {
inline constexpr std::string_view kTapToHold = "tap to take in hand";
inline constexpr std::string_view kNoToolYet = "none yet: craft one at the workbench";
[[nodiscard]] bool rowOffersTool(const cw::GameObject& row);
[[nodiscard]] std::string_view rowHint(bool offersTool);
} // namespace hints

class BagContents final : public cw::Component {
  public:
    cw::Ref<cw::Text> woodText, stoneText, ironText, meatText, fishText, bobsText, cocosText;
    cw::ObjRef clubsRow, axesRow, picksRow;
    cw::Ref<cw::Text> clubsHint, axesHint, picksHint;

    void update() override;
};

} // namespace game
