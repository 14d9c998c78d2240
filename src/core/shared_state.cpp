// shared_state.cpp — the table of class-wide fields for the registry.
#include "core/shared_state.h"

#include "platform/registry.h"

namespace game::shared {

// Hands the registry a name pair and an address for each shared field. The fields are inline
// statics, so these addresses stay valid for the whole run, across scene loads. A field added to
// the header becomes reachable by name only once it has a line here.
void registerSharedState(cw::Registry& reg) {
// Both names are stringized from the same tokens that form the address, so they cannot drift
// apart: (Resources, meatResource) gives "Resources", "meatResource" and &Resources::meatResource.
#define CW_STATIC(owner, field) reg.statics(#owner, #field, &owner::field)
    CW_STATIC(PlayerController, playerLVL);
    CW_STATIC(PlayerController, healthCount);
    CW_STATIC(PlayerController, foodCount);
    CW_STATIC(PlayerController, energyCount);
    CW_STATIC(PlayerController, waterCount);
    CW_STATIC(PlayerController, xpCount);
    CW_STATIC(PlayerController, inTreeZone);
    CW_STATIC(PlayerController, buildingMode);
    CW_STATIC(PlayerController, takeCocos);
    CW_STATIC(PlayerController, fishing);
    // Starts at 0 here, but PlayerController::start() sets it to 3.
    CW_STATIC(PlayerController, reclamInt);

    CW_STATIC(Resources, woodResource);
    CW_STATIC(Resources, stoneResource);
    CW_STATIC(Resources, ironResource);
    CW_STATIC(Resources, meatResource);
    CW_STATIC(Resources, fishResource);
    CW_STATIC(Resources, bobsResource);
    CW_STATIC(Resources, cocosResource);
    // The one counter in this group that the inventory labels do not show.
    CW_STATIC(Resources, worldCocosNumber);

    CW_STATIC(ToolsChoys, dubina);
    CW_STATIC(ToolsChoys, dubina2);
    CW_STATIC(ToolsChoys, dubina3);
    CW_STATIC(ToolsChoys, dubina4);
    CW_STATIC(ToolsChoys, axe);
    CW_STATIC(ToolsChoys, axe2);
    CW_STATIC(ToolsChoys, kirka);
    CW_STATIC(ToolsChoys, kirka2);
    CW_STATIC(ToolsChoys, craftBool);
    CW_STATIC(ToolsChoys, weaponBool);
    CW_STATIC(ToolsChoys, axeBool);
    CW_STATIC(ToolsChoys, kirkaBool);
    CW_STATIC(ToolsChoys, weapons);
    CW_STATIC(ToolsChoys, axes);
    CW_STATIC(ToolsChoys, kirkes);

    CW_STATIC(SaveLoad, buildingsNumber);
    CW_STATIC(SaveLoad, kosterBuildNum);
    CW_STATIC(SaveLoad, house1BuildNum);
    CW_STATIC(SaveLoad, house2BuildNum);
    CW_STATIC(SaveLoad, house3BuildNum);
    CW_STATIC(SaveLoad, house4BuildNum);
    CW_STATIC(SaveLoad, workshopBuildNum);
    CW_STATIC(SaveLoad, waterCollectorBuildNum);
    CW_STATIC(SaveLoad, towerBuildNum);
    CW_STATIC(SaveLoad, platformBuildNum);
    CW_STATIC(SaveLoad, woodWallBuildNum);
    CW_STATIC(SaveLoad, woodWall2BuildNum);
    CW_STATIC(SaveLoad, stoneWallBuildNum);
    CW_STATIC(SaveLoad, stoneWall2BuildNum);
    CW_STATIC(SaveLoad, bigWoodWall2BuildNum);
    CW_STATIC(SaveLoad, bigWoodWallBuildNum);
    // PlayerController::start() restores the stored place when this is 1 or more.
    CW_STATIC(SaveLoad, isPlayerSavedInt);

    CW_STATIC(CanvasContoller, dieBool);
    CW_STATIC(CanvasContoller, boostBool);
    // A separate variable from PlayerController.buildingMode; the owner's name keeps the two
    // apart.
    CW_STATIC(Buildings, buildingMode);
    // The only flag in the table whose initial value is true.
    CW_STATIC(CanBuild, onTrigger);
    // Raised by PlayerController::update() and cleared by the LvlCount component when it reads it.
    CW_STATIC(LvlCount, newLvl);
    CW_STATIC(OnVerstackEnter, onVerstackEnter);
    CW_STATIC(SleepSave, inSleepTregger);
    CW_STATIC(BoostCanv, exitBool);
    CW_STATIC(Tutorial, build);
    CW_STATIC(AdsBoostRes, reumeButtBool);
    CW_STATIC(AdsRevord, reumeButtBool);
    // Four owners share this field name, each with its own flag.
    CW_STATIC(TreeRes, closeCanvasBool);
    CW_STATIC(TreeResource, closeCanvasBool);
    CW_STATIC(StoneRes, closeCanvasBool);
    CW_STATIC(IronRes, closeCanvasBool);
#undef CW_STATIC
}

} // namespace game::shared
