// action_answers.h — every action gets an answer: done, or why not.
//
//   hints::missingLine   why an entry cannot be made: the level, or the
//                        materials short ("Not enough wood: 4 needed, you have 1")
//   hints::toolName      a tool's name for the player ("Axe", "Stone pickaxe")
//   hints::kindName      a building kind's name for the player ("Shelter")
//   ActionAnswers        on the interface: a refused tap on a build or craft
//                        entry, an empty food button, the build OK or a tired
//                        attack button says why; a craft and a placed building
//                        say what was made (through the notice line)
#pragma once

#include "persistence/building_kinds.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

namespace hints {
struct Need {
    std::string_view what; // "wood"
    int32_t needed, have;
};
/// Empty when nothing is missing.
[[nodiscard]] std::string missingLine(int32_t levelNeeded, int32_t level, const std::vector<Need>& needs);
[[nodiscard]] std::string_view toolName(std::string_view tag);
[[nodiscard]] std::string_view kindName(BuildKind kind);

// Refusals whose reason is always the same.
inline constexpr std::string_view kNoMeat = "No meat: the crocodile gives meat";
inline constexpr std::string_view kNoFish = "No fish: catch some at a fishing spot on the shore";
inline constexpr std::string_view kNoBerries = "No berries: pick them at a berry bush";
inline constexpr std::string_view kNoCoconuts = "No coconuts: pick them up under a palm";
inline constexpr std::string_view kInTheWay = "Can't build here: something is in the way";
inline constexpr std::string_view kTooTiredToBuild = "Too tired to build: sleep first";
inline constexpr std::string_view kTooTiredToSwing = "Too tired to swing: sleep in a bed";
inline constexpr std::string_view kFixedRefusals[] = {kNoMeat,    kNoFish,          kNoBerries,      kNoCoconuts,
                                                      kInTheWay, kTooTiredToBuild, kTooTiredToSwing};
} // namespace hints

class ActionAnswers final : public cw::Component {
public:
    void update() override;

private:
    struct Watched {
        cw::Ref<cw::Button> button;
        int refused = 0;
        std::function<std::string()> why;
    };
    void collect();
    void answerRefusals();
    void answerCraft();
    void answerBuild();

    bool collected_ = false;
    std::vector<Watched> watched_;
    // Last frame's state, to tell what an action changed.
    int32_t wood_ = 0, stone_ = 0, iron_ = 0;
    bool atBench_ = false;
    bool building_ = false;
    int32_t buildSpend_ = 0; // wood and stone when build mode began
    int kind_ = -1;          // the kind whose count rose when build mode began
    std::array<int32_t, kBuildKindCount> counts_{};
};

} // namespace game
