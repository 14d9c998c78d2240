// tips.cpp — when each tip matters, and showing it once.
#include "hints/tips.h"

#include "core/shared_state.h"
#include "creatures/aborigine.h"
#include "flow/canvas_contoller.h"
#include "hints/notice_board.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

namespace hints {

namespace {
constexpr Tip kTips[] = {
    {"workbench", "The workbench makes tools: an axe fells a tree\nin 4 swings, a pickaxe breaks stone and iron"},
    {"axe", "Axe in hand: walk up to a tree until its name\nshows, then press Chop"},
    {"eat", "Food runs down all the time: eat from the food\nbuttons before its bar starts to pulse"},
    {"drink", "Water runs down too: at a spring,\ntap Drink (each gives one drink)"},
    {"sleep", "A bed fills your energy and heals: sleep in\none when the energy bar runs low"},
    {"natives", "A native is coming! Hit back with your hand\nor a club, or walk away beyond its reach"},
    {"save", "Your camp is kept by itself. Press Save to\nkeep your vitals, bag and place too"},
};
// A vital this low is worth a word before its bar starts to pulse.
constexpr float kTellAt = 0.6f;
// Saving is worth telling after the first building, or after a while without one.
constexpr double kSaveTipAfter = 300;
} // namespace

std::span<const Tip> tipList() { return kTips; }

const Tip* dueTip(const TipMoment& m, const TipsSeen& seen) {
    const bool due[] = {
        m.benchVisited,
        m.axeInHand,
        m.food <= kTellAt || m.hasFood,
        m.water <= kTellAt,
        m.energy <= kTellAt || m.inSleepPlace,
        m.nativeNear,
        m.built > 0 || m.playedSeconds >= kSaveTipAfter,
    };
    static_assert(std::size(due) == std::size(kTips), "one moment per tip");
    for (size_t i = 0; i < std::size(kTips); ++i)
        if (due[i] && !seen.seen(kTips[i].name)) return &kTips[i];
    return nullptr;
}

} // namespace hints

void Tips::start() {
    startedAt_ = world().time();
    if (cw::GameObject* p = panel.get()) p->setActive(false);
    world().forEachObject([&](cw::GameObject& o) {
        if (o.getComponent<Aborigine>()) natives_.push_back(o.id());
    });
}

bool Tips::nativeNear() const {
    const cw::GameObject* p = player.get();
    if (!p) return false;
    for (cw::ObjectId id : natives_)
        if (const cw::GameObject* o = world().get(id))
            if (const auto* a = o->getComponent<Aborigine>(); a && a->HP > 0)
                // A little beyond the chase: the tip comes as it turns to run at the player.
                if (cw::distance(o->position(), p->position()) < a->radius * 1.2f) return true;
    return false;
}

bool Tips::covered() const {
    const CanvasContoller* cc = screens.get();
    if (!cc) return false;
    for (const cw::ObjRef* s : {&cc->craftCanvas, &cc->inventoryCanvas, &cc->buildCanvas})
        if (const cw::GameObject* o = s->get(); o && o->activeSelf()) return true;
    return false;
}

void Tips::update() {
    using pc = shared::PlayerController;
    using R = shared::Resources;
    cw::GameObject* p = panel.get();
    // The workbench opens its screen as the castaway steps up to it, and closing
    // the screen ends the visit: its tip comes once the screen is out of the way.
    benchVisited_ = benchVisited_ || shared::OnVerstackEnter::onVerstackEnter;
    // A screen drawn over the panel would hide a tip the player then never reads.
    const bool hidden = covered();
    if (!showing_.empty() && !hidden) {
        age_ += world().deltaTime();
        if (age_ >= showFor) showing_ = {};
    }
    const cw::GameObject* night = sleepOverlay.get();
    const bool quiet = pc::healthCount <= 0 || pc::buildingMode || (night && night->activeSelf());
    if (quiet) showing_ = {};
    if (showing_.empty() && !quiet && !hidden) {
        if ((nearCheckIn_ -= world().deltaTime()) <= 0) {
            near_ = nativeNear();
            nearCheckIn_ = 0.5f;
        }
        hints::TipMoment m;
        m.benchVisited = benchVisited_;
        m.axeInHand = shared::ToolsChoys::axeBool;
        m.food = pc::foodCount;
        m.water = pc::waterCount;
        m.energy = pc::energyCount;
        m.hasFood = R::meatResource + R::fishResource + R::bobsResource + R::cocosResource > 0;
        m.inSleepPlace = shared::SleepSave::inSleepTregger;
        m.nativeNear = near_;
        m.built = hints::builtThisRun();
        m.playedSeconds = world().time() - startedAt_;
        if (const hints::Tip* t = hints::dueTip(m, hints::tipsSeen())) {
            hints::tipsSeen().markSeen(t->name);
            showing_ = t->line;
            age_ = 0;
            if (cw::Text* tx = text.get()) tx->text = std::string(showing_);
        }
    }
    if (p) p->setActive(!showing_.empty() && !hidden);
}

} // namespace game
