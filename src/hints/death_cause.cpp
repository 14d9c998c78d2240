// death_cause.cpp — naming the killer.
#include "hints/death_cause.h"

#include "core/player_controller.h"
#include "core/shared_state.h"
#include "core/status_thresholds.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/world.h"

namespace game {

namespace hints {

// Chooses one sentence for the death screen at the moment health runs out. onTriggerEnter stores
// the tag and time of the last harmful contact, and update watches the shared health for the
// change from alive to dead and hands both to deathCause with the vitals. A recent blow comes
// before hunger and thirst, and those before exhaustion.
std::string_view deathCause(std::string_view lastTag, double sinceBlow, float food, float water,
                            float energy) {
    if (!lastTag.empty() && sinceBlow <= kBlowCounts) {
        if (lastTag == "CrocodileTrigger") return "Killed by the crocodile. Keep away from the lake's east shore.";
        return "Killed by a native. Fight back with a club, or walk away beyond their reach.";
    }
    const bool hungry = status::low(food), thirsty = status::low(water);
    if (hungry && thirsty) return "Died of hunger and thirst. Eat and drink before the bars turn low.";
    if (hungry) return "Died of hunger. Eat berries, coconuts or fish before the food bar turns low.";
    if (thirsty) return "Died of thirst. Drink at a spring before the water bar turns low.";
    if (double(energy) <= 0.05) return "Died of exhaustion. Sleep in a bed before energy runs out.";
    return "The castaway died.";
}

} // namespace hints

void DeathCause::onTriggerEnter(cw::Collider& other) {
    const std::string& tag = other.gameObject().tag;
    // Other tags leave the last blow as it was.
    if (!PlayerController::contactFor(tag)) return;
    lastTag_ = tag;
    blowAt_ = world().time();
}

void DeathCause::update() {
    using pc = shared::PlayerController;
    const bool alive = pc::healthCount > 0;
    // A game loaded dead was not killed in this run: no blow or vital to blame.
    if (first_ && !alive) {
        // A filled cause_ also keeps the check below from naming another, since wasAlive_ starts
        // out true.
        cause_ = "The castaway died.";
        if (cw::Text* t = causeText.get()) t->text = cause_;
    }
    first_ = false;
    if (wasAlive_ && !alive && cause_.empty()) {
        cause_ = hints::deathCause(lastTag_, world().time() - blowAt_, pc::foodCount, pc::waterCount,
                                   pc::energyCount);
        if (cw::Text* t = causeText.get()) t->text = cause_;
    }
    // Back alive, the next death is judged afresh. blowAt_ can stay, because an empty tag already
    // rules out a blow.
    if (alive && !wasAlive_) {
        lastTag_.clear();
        cause_.clear();
    }
    wasAlive_ = alive;
}

} // namespace game
