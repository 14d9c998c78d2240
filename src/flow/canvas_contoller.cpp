// canvas_contoller.cpp — the frame pass over the panels and the interface actions.
#include "flow/canvas_contoller.h"

#include "ads/ads.h"
#include "core/shared_state.h"
#include "crafting/tool_table.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

namespace {

// Turns shared game state into visible screens once per frame and gives the interface buttons
// their actions. Panels tied to shared flags are rewritten on each update, so an action that wants
// such a panel closed has to change the flag as well as the panel. The inventory and the craft
// tabs have no such flag and keep what the last action set. The helpers skip references that
// resolve to null, so an unassigned panel or button is passed over.
void show(const cw::ObjRef& ref, bool visible) {
    if (auto* o = ref.get()) o->setActive(visible);
}

void setButtonInteractable(const cw::ObjRef& ref, bool on) {
    if (auto* o = ref.get())
        if (auto* b = o->getComponent<cw::Button>()) b->interactable = on;
}

void tint(const cw::Ref<cw::Button>& ref, cw::Color c) {
    if (auto* b = ref.get())
        if (auto* img = b->image()) img->color = c;
}

void setSleepAnim(const cw::Ref<cw::Animator>& ref, bool on) {
    if (auto* a = ref.get()) a->setBool("Anim", on);
}

} // namespace

void CanvasContoller::start() {
    // weaponsPanel is not touched here, so until a tab is pressed it keeps the state the scene
    // gave it.
    show(buildCanvas, false);
    show(buildPanel, false);
    show(inventoryCanvas, false);
    show(instrumentsPanel, false);
    audioS = getComponent<cw::AudioSource>();
}

void CanvasContoller::update() {
    using shared::PlayerController;
    using shared::ToolsChoys;

    if (shared::Buildings::buildingMode) {
        // Repeated on each frame of build mode, so a build menu opened by BuildCanvasOn meanwhile
        // lasts no longer than the next update.
        CloseBuildCanvas();
        show(topPanel, false);
        show(workingPanel, false);
        show(buildPanel, true);
    } else {
        show(topPanel, true);
        show(workingPanel, true);
        show(buildPanel, false);
    }

    // Widened on purpose: an energy of exactly 0.1f is a little above the double 0.1.
    if (auto* ok = okBuildButton.get())
        ok->interactable = !shared::CanBuild::onTrigger && double(PlayerController::energyCount) > 0.1;

    show(craftCanvas, shared::OnVerstackEnter::onVerstackEnter);

    // With no category chosen yet the buttons keep what the scene gave them.
    if (ToolsChoys::weaponBool) {
        // The first flag that is set wins: with weaponBool and axeBool both true, attackButton
        // shows and woodAttackButton stays hidden.
        show(attackButton, true);
        show(woodAttackButton, false);
        show(ironStonAttackButton, false);
    } else if (ToolsChoys::axeBool) {
        show(attackButton, false);
        show(woodAttackButton, true);
        show(ironStonAttackButton, false);
    } else if (ToolsChoys::kirkaBool) {
        show(attackButton, false);
        show(woodAttackButton, false);
        show(ironStonAttackButton, true);
    }

    // The comparison is strict: 0.06 leaves attacking possible, 0.04 disables the three buttons,
    // the hidden ones included.
    bool canAttack = PlayerController::energyCount > 0.05f;
    setButtonInteractable(attackButton, canAttack);
    setButtonInteractable(woodAttackButton, canAttack);
    setButtonInteractable(ironStonAttackButton, canAttack);

    show(sleepCanvas, shared::SleepSave::inSleepTregger);

    bool alive = PlayerController::healthCount > 0;
    // One of these two screens shows at a time, and health of exactly 0 counts as dead. Restart
    // needs no call to hide dieCanvas, because health 1 flips both here.
    show(interfaceCanvas, alive);
    show(dieCanvas, !alive);
}

void CanvasContoller::BuildCanvasOn() { show(buildCanvas, true); }
void CanvasContoller::CloseBuildCanvas() { show(buildCanvas, false); }
void CanvasContoller::InventoryCanvasOn() { show(inventoryCanvas, true); }
void CanvasContoller::CloseIventoryCanvas() { show(inventoryCanvas, false); }

void CanvasContoller::CloseICraftCanvas() {
    show(craftCanvas, false);
    // Without clearing the flag, the next update would open the screen again.
    shared::OnVerstackEnter::onVerstackEnter = false;
}

void CanvasContoller::Sleep() {
    setSleepAnim(sleepCanvasAnimator, true);
    if (audioS) audioS->play();
    startRoutine(Sleeping());
    shared::PlayerController::reclamInt += 1;
}

cw::Routine CanvasContoller::Sleeping() {
    co_await cw::wait(2.0f);
    // The animator flag is held for 2 s and 11 s more pass, so the reward lands 13 s after Sleep
    // was called.
    setSleepAnim(sleepCanvasAnimator, false);
    co_await cw::wait(11.0f);
    // Not clamped here: the player's frame hook caps both.
    shared::PlayerController::energyCount += 1;
    // From energy 0.3 and health 0.5 this gives 1.3 and 0.9 before the cap applies.
    shared::PlayerController::healthCount += 0.4f;
    // Lets the next update hide the sleep screen although the player may still stand in the
    // trigger; SleepSave raises the flag again on a new entry.
    shared::SleepSave::inSleepTregger = false;
}

void CanvasContoller::Save() {}

void CanvasContoller::Restart() {
    // Emptied before the load, so components starting in the new scene find no old entries, Done
    // and TutorialDone included.
    world().store().clearAll();
    world().loadScene("Light");
    // Only the vitals: inventory, tools, level and experience stay in memory.
    shared::PlayerController::healthCount = 1;
    shared::PlayerController::foodCount = 1;
    shared::PlayerController::waterCount = 1;
    shared::PlayerController::energyCount = 1;
}

void CanvasContoller::Resume() {
    AdsRevord::ShowAdsVideo(placements::Rewarded);
    // Pending whether or not an advert showed: the next finished advert pays it.
    shared::CanvasContoller::dieBool = true;
}

void CanvasContoller::BoostVideo() {
    AdsBoostRes::ShowAdsVideo(placements::Rewarded);
    shared::CanvasContoller::boostBool = true;
}

void CanvasContoller::Dubina() { holdTool(Tool::Dubina); }
void CanvasContoller::Dubina2() { holdTool(Tool::Dubina2); }
void CanvasContoller::Dubina3() { holdTool(Tool::Dubina3); }
void CanvasContoller::Dubina4() { holdTool(Tool::Dubina4); }
void CanvasContoller::Axe() { holdTool(Tool::Axe); }
void CanvasContoller::Axe2() { holdTool(Tool::Axe2); }
void CanvasContoller::Kirka() { holdTool(Tool::Kirka); }
void CanvasContoller::Kirka2() { holdTool(Tool::Kirka2); }

void CanvasContoller::CraftWeaponsButton() {
    // Red marks the open tab. Colours and panels change together, mirrored in
    // CraftInstrumentsButton, so that the highlight matches the panel shown.
    tint(craftWeapBut, cw::Color::red());
    tint(craftInstrumBut, cw::Color::white());
    show(weaponsPanel, true);
    show(instrumentsPanel, false);
}

void CanvasContoller::CraftInstrumentsButton() {
    tint(craftWeapBut, cw::Color::white());
    tint(craftInstrumBut, cw::Color::red());
    show(weaponsPanel, false);
    show(instrumentsPanel, true);
}

} // namespace game
