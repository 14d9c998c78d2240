// bag_contents.cpp — counts into the Bag's cells, and the tool rows' lines.
#include "hints/bag_contents.h"

#include "core/shared_state.h"
#include "engine/object.h"

#include <cstdint>
#include <string>

namespace game {

namespace hints {

bool rowOffersTool(const cw::GameObject& row) {
    // A row's slots are its buttons; only one the player can see and tap counts.
    for (cw::ObjectId id : row.children()) {
        const cw::GameObject* slot = cw::resolveObject(id);
        if (!slot || !slot->activeInHierarchy()) continue;
        if (const auto* b = slot->getComponent<cw::Button>(); b && b->enabled && b->interactable)
            return true;
    }
    return false;
}

std::string_view rowHint(bool offersTool) {
    return offersTool ? kTapToHold : kNoToolYet;
}

} // namespace hints

namespace {

// An empty cell still names its item, greyed, so the player learns what the
// island holds before finding it.
const cw::Color kHasSome{1, 1, 1, 1}, kNone{0.62f, 0.62f, 0.62f, 1};

void count(const cw::Ref<cw::Text>& label, int32_t n) {
    cw::Text* t = label.get();
    if (!t) return;
    t->text = std::to_string(n);
    t->color = n > 0 ? kHasSome : kNone;
}

void rowLine(const cw::ObjRef& row, const cw::Ref<cw::Text>& hint) {
    const cw::GameObject* r = row.get();
    cw::Text* t = hint.get();
    if (r && t) t->text = std::string(hints::rowHint(hints::rowOffersTool(*r)));
}

} // namespace

void BagContents::update() {
    using R = shared::Resources;
    count(woodText, R::woodResource);
    count(stoneText, R::stoneResource);
    count(ironText, R::ironResource);
    count(meatText, R::meatResource);
    count(fishText, R::fishResource);
    count(bobsText, R::bobsResource);
    count(cocosText, R::cocosResource);
    rowLine(clubsRow, clubsHint);
    rowLine(axesRow, axesHint);
    rowLine(picksRow, picksHint);
}

} // namespace game
