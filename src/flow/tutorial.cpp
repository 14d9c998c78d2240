// tutorial.cpp — counts, goals and completion of the tutorial.
#include "flow/tutorial.h"

#include "core/shared_state.h"
#include "persistence/stored_keys.h"
#include "engine/world.h"

#include <string>

namespace game {

// Leads the player through wood, stone and a first shelter by comparing shared counters with goals
// on each frame and setting animator flags. The Need fields hold what the player has, the Fix
// fields the goals.
void Tutorial::start() {
    done = world().store().getInt(keys::TutorialDone);
    if (done >= 1) world().destroy(&gameObject());
    Anim = getComponent<cw::Animator>();
    woodFixInt = 4;
    stoneFixInt = 2;
    if (cw::Text* t = woodNeedTxt.get()) t->text = std::to_string(woodNeedInt) + " /";
    if (cw::Text* t = stoneNeedTxt.get()) t->text = std::to_string(stoneNeedInt) + " /";
}

void Tutorial::update() {
    woodNeedInt = shared::Resources::woodResource;
    stoneNeedInt = shared::Resources::stoneResource;
    if (cw::Text* t = woodNeedTxt.get()) t->text = std::to_string(woodNeedInt);
    if (cw::Text* t = stoneNeedTxt.get()) t->text = std::to_string(stoneNeedInt);
    // The flag is not lowered here again: 4 wood completes the step, and spending down to 1 leaves
    // it complete.
    if (woodNeedInt >= woodFixInt && Anim) Anim->setBool("WoodDone", true);
    if (stoneNeedInt >= stoneFixInt) {
        if (Anim) Anim->setBool("StoneDone", true);
        if (cw::GameObject* b = button.get()) b->setActive(false);
    }
    if (shared::Tutorial::build >= 1) {
        if (Anim) Anim->setBool("BuildDone", true);
        ++done;
        world().store().setInt(keys::TutorialDone, done);
        // Must come after the stone check, which hides this button in the same frame while stone
        // is 2 or more.
        if (cw::GameObject* b = button.get()) b->setActive(true);
        // Every frame until it is gone schedules the removal again; the first one counts.
        world().destroy(&gameObject(), 2.0f);
    }
}

} // namespace game
