// shared_state.cpp — the table of class-wide fields: their start values, the
// reset to them, and their registration for the registry.
#include "core/shared_state.h"

#include "engine/registry.h"

namespace game::shared {

namespace {

// Every class-wide field, once, in the order dumps list them.
#define CW_SHARED_FIELDS(X) \
    X(PlayerController, playerLVL) \
    X(PlayerController, healthCount) \
    X(PlayerController, foodCount) \
    X(PlayerController, energyCount) \
    X(PlayerController, waterCount) \
    X(PlayerController, xpCount) \
    X(PlayerController, inTreeZone) \
    X(PlayerController, buildingMode) \
    X(PlayerController, takeCocos) \
    X(PlayerController, fishing) \
    X(PlayerController, reclamInt) \
    X(Resources, woodResource) \
    X(Resources, stoneResource) \
    X(Resources, ironResource) \
    X(Resources, meatResource) \
    X(Resources, fishResource) \
    X(Resources, bobsResource) \
    X(Resources, cocosResource) \
    X(Resources, worldCocosNumber) \
    X(ToolsChoys, dubina) \
    X(ToolsChoys, dubina2) \
    X(ToolsChoys, dubina3) \
    X(ToolsChoys, dubina4) \
    X(ToolsChoys, axe) \
    X(ToolsChoys, axe2) \
    X(ToolsChoys, kirka) \
    X(ToolsChoys, kirka2) \
    X(ToolsChoys, craftBool) \
    X(ToolsChoys, weaponBool) \
    X(ToolsChoys, axeBool) \
    X(ToolsChoys, kirkaBool) \
    X(ToolsChoys, weapons) \
    X(ToolsChoys, axes) \
    X(ToolsChoys, kirkes) \
    X(SaveLoad, buildingsNumber) \
    X(SaveLoad, kosterBuildNum) \
    X(SaveLoad, house1BuildNum) \
    X(SaveLoad, house2BuildNum) \
    X(SaveLoad, house3BuildNum) \
    X(SaveLoad, house4BuildNum) \
    X(SaveLoad, workshopBuildNum) \
    X(SaveLoad, waterCollectorBuildNum) \
    X(SaveLoad, towerBuildNum) \
    X(SaveLoad, platformBuildNum) \
    X(SaveLoad, woodWallBuildNum) \
    X(SaveLoad, woodWall2BuildNum) \
    X(SaveLoad, stoneWallBuildNum) \
    X(SaveLoad, stoneWall2BuildNum) \
    X(SaveLoad, bigWoodWall2BuildNum) \
    X(SaveLoad, bigWoodWallBuildNum) \
    X(SaveLoad, isPlayerSavedInt) \
    X(CanvasContoller, dieBool) \
    X(CanvasContoller, boostBool) \
    X(Buildings, buildingMode) \
    X(CanBuild, onTrigger) \
    X(LvlCount, newLvl) \
    X(OnVerstackEnter, onVerstackEnter) \
    X(SleepSave, inSleepTregger) \
    X(BoostCanv, exitBool) \
    X(Tutorial, build) \
    X(AdsBoostRes, reumeButtBool) \
    X(AdsRevord, reumeButtBool) \
    X(TreeRes, closeCanvasBool) \
    X(TreeResource, closeCanvasBool) \
    X(StoneRes, closeCanvasBool) \
    X(IronRes, closeCanvasBool)

// The fields are constant-initialised, so this copy, made while the program
// starts and before any game code runs, holds exactly a fresh launch's values.
struct StartValues {
#define CW_START_VALUE(owner, field) decltype(owner::field) owner##_##field = owner::field;
    CW_SHARED_FIELDS(CW_START_VALUE)
#undef CW_START_VALUE
};
const StartValues kStart{};

} // namespace

void resetSharedState() {
#define CW_RESET(owner, field) owner::field = kStart.owner##_##field;
    CW_SHARED_FIELDS(CW_RESET)
#undef CW_RESET
}

void registerSharedState(cw::Registry& reg) {
    // The registry keeps the start value too (the runner's reset, tests), so it
    // is taken from the launch copy, not from whatever the field holds now.
#define CW_REGISTER(owner, field) \
    reg.statics(#owner, #field, &owner::field, kStart.owner##_##field);
    CW_SHARED_FIELDS(CW_REGISTER)
#undef CW_REGISTER
}

#undef CW_SHARED_FIELDS

} // namespace game::shared
