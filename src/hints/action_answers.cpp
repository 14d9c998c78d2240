// action_answers.cpp — refusals explained, crafts and buildings announced.
#include "hints/action_answers.h"

#include "building/build_resurces.h"
#include "core/food_buttons.h"
#include "core/shared_state.h"
#include "crafting/craft_resources.h"
#include "crafting/tool_table.h"
#include "flow/canvas_contoller.h"
#include "hints/notice_board.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

namespace hints {

// The level is checked first, so a player below it hears nothing about materials. With the level
// met, wood 4 needed and 1 held, stone 2 needed and 5 held, only the wood is short and the
// single-item line is used.
std::string missingLine(int32_t levelNeeded, int32_t level, const std::vector<Need>& needs) {
    if (level < levelNeeded) return "Reach level " + std::to_string(levelNeeded) + " first";
    // Holds pointers into needs, which outlives this call; nothing is copied.
    std::vector<const Need*> short_;
    for (const Need& n : needs)
        if (n.have < n.needed) short_.push_back(&n);
    if (short_.empty()) return {};
    if (short_.size() == 1) {
        const Need& n = *short_[0];
        return "Not enough " + std::string(n.what) + ": " + std::to_string(n.needed) + " needed, you have " +
               std::to_string(n.have < 0 ? 0 : n.have);
    }
    std::string line = "Not enough materials: needs";
    // Lists the full amount needed, not the shortfall: wood 4 and stone 2, both short, give "needs
    // 4 wood, 2 stone".
    for (size_t i = 0; i < short_.size(); ++i)
        line += (i ? ", " : " ") + std::to_string(short_[i]->needed) + " " + std::string(short_[i]->what);
    return line;
}

std::string_view toolName(std::string_view tag) {
    struct Row {
        std::string_view tag, name;
    };
    static constexpr Row rows[] = {{"Dubina", "Club"},      {"Dubina2", "Spiked club"}, {"Dubina3", "Stone club"},
                                   {"Dubina4", "Iron club"}, {"Axe", "Axe"},             {"Axe2", "Stone axe"},
                                   {"Kirka", "Pickaxe"},     {"Kirka2", "Stone pickaxe"}};
    for (const Row& r : rows)
        if (r.tag == tag) return r.name;
    return "Tool";
}

std::string_view kindName(BuildKind kind) {
    // Indexed by the enum's value, so the names must stay in the order of BuildKind, and a kind
    // must be in range.
    static constexpr std::string_view names[kBuildKindCount] = {
        "Campfire", "Platform",   "Shelter",         "Big shelter",     "House",
        "Big house", "Workshop",  "Water collector", "Tower",           "Wooden wall",
        "Wooden wall II", "Stone wall", "Stone wall II", "Big wooden wall", "Big wooden wall II"};
    return names[size_t(kind)];
}

} // namespace hints

void ActionAnswers::collect() {
    collected_ = true;
    using R = shared::Resources;
    using pc = shared::PlayerController;
    // The tap count at this moment becomes the baseline, so refusals from before collecting are
    // not answered. Buttons that do not resolve are left out.
    auto watch = [&](cw::Ref<cw::Button> b, std::function<std::string()> why) {
        if (cw::Button* btn = b.get()) watched_.push_back({b, btn->refusedTaps(), std::move(why)});
    };
    world().forEachObject([&](cw::GameObject& o) {
        for (auto& c : o.components()) {
            if (auto* e = dynamic_cast<BuildResurces*>(c.get())) {
                // The lambda keeps the component's pointer and reads level and materials when
                // called, so the line fits the moment of the refusal, not of collecting. The
                // component has to live as long as its button can still be answered for.
                watch(e->Button, [e] {
                    return hints::missingLine(e->buildLVL, pc::playerLVL,
                                              {{"wood", e->wood, R::woodResource}, {"stone", e->stone, R::stoneResource}});
                });
            } else if (auto* e = dynamic_cast<CraftResources*>(c.get())) {
                watch(e->button, [e] {
                    return hints::missingLine(e->craftLVL, pc::playerLVL,
                                              {{"wood", e->wood, R::woodResource},
                                               {"stone", e->stone, R::stoneResource},
                                               {"iron", e->iron, R::ironResource}});
                });
            } else if (auto* f = dynamic_cast<FoodButtons*>(c.get())) {
                watch(f->meatButton, [] { return std::string(hints::kNoMeat); });
                watch(f->fishButton, [] { return std::string(hints::kNoFish); });
                watch(f->bobbiesButton, [] { return std::string(hints::kNoBerries); });
                watch(f->cocosButton, [] { return std::string(hints::kNoCoconuts); });
            } else if (auto* cc = dynamic_cast<CanvasContoller*>(c.get())) {
                watch(cc->okBuildButton, [] {
                    return std::string(shared::CanBuild::onTrigger ? hints::kInTheWay : hints::kTooTiredToBuild);
                });
                for (const cw::ObjRef& a : {cc->attackButton, cc->woodAttackButton, cc->ironStonAttackButton})
                    if (cw::GameObject* ao = a.get())
                        watch(ao->ref<cw::Button>(), [] { return std::string(hints::kTooTiredToSwing); });
            }
        }
    });
}

void ActionAnswers::answerRefusals() {
    for (Watched& w : watched_) {
        cw::Button* b = w.button.get();
        // Several refused taps between two frames raise the count by more than one but get a
        // single line.
        if (!b || b->refusedTaps() == w.refused) continue;
        w.refused = b->refusedTaps();
        std::string why = w.why();
        // missingLine returns empty when level and materials both suffice, yet the tap was
        // refused; the player still gets an answer.
        if (why.empty()) why = "Not now";
        hints::post(std::move(why), hints::Tone::Refused);
    }
}

void ActionAnswers::answerCraft() {
    using R = shared::Resources;
    const bool atBench = shared::OnVerstackEnter::onVerstackEnter;
    // Compares today's total with last frame's: 4 wood and 3 stone falling to 2 and 2 is 4 < 7, so
    // something was spent.
    const bool spent = R::woodResource + R::stoneResource + R::ironResource < wood_ + stone_ + iron_;
    // A craft spends, puts the new tool in hand and closes the workbench in one
    // action; closing it by hand spends nothing, and taking a tool from the bag
    // neither spends nor closes it. The same tool made twice still counts.
    if (atBench_ && !atBench && spent && !shared::PlayerController::buildingMode)
        for (const ToolSpec& t : kTools)
            if (*t.flag)
                hints::post("Crafted: " + std::string(hints::toolName(t.name)) + ", now in your hand", hints::Tone::Done);
    atBench_ = atBench;
}

// Works on the two edges of build mode. Entering it records the starting total and the kind;
// leaving it with less wood and stone than that total counts as built, and leaving with no less
// posts nothing. For example, 10 held at the start and 4 at the end announces the building.
void ActionAnswers::answerBuild() {
    using R = shared::Resources;
    const bool building = shared::Buildings::buildingMode;
    const auto kinds = buildingKinds();
    if (building && !building_) {
        // Last frame's amounts, so materials taken in the same frame that build mode began are
        // still part of the starting total.
        buildSpend_ = wood_ + stone_;
        kind_ = -1;
        // The kind is the one whose count has risen since last frame; if none has, kind_ stays -1
        // and the line is a plain "Built".
        for (size_t i = 0; i < kinds.size(); ++i)
            if (*kinds[i].countField > counts_[i]) kind_ = int(i);
    }
    if (!building && building_ && R::woodResource + R::stoneResource < buildSpend_) {
        hints::noteBuilt();
        hints::post(kind_ >= 0 ? "Built: " + std::string(hints::kindName(BuildKind(kind_))) : std::string("Built"),
                    hints::Tone::Done);
    }
    building_ = building;
    // Refreshed only after the comparison above; doing it earlier would hide the rise that
    // identifies the kind.
    for (size_t i = 0; i < kinds.size(); ++i) counts_[i] = *kinds[i].countField;
}

void ActionAnswers::update() {
    using R = shared::Resources;
    // The first frame only takes a snapshot and answers nothing. Without it, counts_ would still
    // be zeros, and buildings already counted could pass for a newly begun one.
    if (!collected_) {
        collect();
        atBench_ = shared::OnVerstackEnter::onVerstackEnter;
        building_ = shared::Buildings::buildingMode;
        const auto kinds = buildingKinds();
        for (size_t i = 0; i < kinds.size(); ++i) counts_[i] = *kinds[i].countField;
    } else {
        answerRefusals();
        answerCraft();
        answerBuild();
    }
    // Stored last, because answerCraft and answerBuild both need the previous frame's amounts.
    wood_ = R::woodResource;
    stone_ = R::stoneResource;
    iron_ = R::ironResource;
}

} // namespace game
