// shared_state.h — the shared game state: every class-wide field of the game.
//
// Components talk through these fields: a writer changes one in a button
// action, trigger handler, timed routine or advert callback, and readers look
// again in their next frame hook. They live for the whole run of the program and
// survive scene loads. Each struct is named after the class that owns the field,
// so code reads `PlayerController::healthCount` wherever it stands.
//
//   PlayerController   vitals, level, experience, advert counter, requests
//   Resources          the inventory counters
//   ToolsChoys         tool flags, category flags, tier counters
//   SaveLoad           building counts, saved-place mark
//   (single fields)    CanvasContoller, Buildings, CanBuild, LvlCount,
//                      OnVerstackEnter, SleepSave, BoostCanv, Tutorial,
//                      AdsBoostRes, AdsRevord, the four resource-node classes
//
// resetSharedState() puts every field back to its value at program start (a new
// game from the in-game menu starts as a fresh launch does);
// registerSharedState() makes every field reachable by "Owner.field" (runner,
// dumps) with that same start value.
#pragma once

#include <cstdint>

namespace cw {
class Registry;
}

namespace game::shared {

struct PlayerController {
    inline static int32_t playerLVL = 0;
    inline static float healthCount = 1;
    inline static float foodCount = 1;
    inline static float energyCount = 1;
    inline static float waterCount = 1;
    inline static float xpCount = 0;
    inline static bool inTreeZone = false; // declared; nothing reads or writes it
    inline static bool buildingMode = false;
    inline static bool takeCocos = false;
    inline static bool fishing = false;
    inline static int32_t reclamInt = 0;
};

struct Resources {
    inline static int32_t woodResource = 0;
    inline static int32_t stoneResource = 0;
    inline static int32_t ironResource = 0;
    inline static int32_t meatResource = 0;
    inline static int32_t fishResource = 0;
    inline static int32_t bobsResource = 0;
    inline static int32_t cocosResource = 0;
    inline static int32_t worldCocosNumber = 0;
};

struct ToolsChoys {
    inline static bool dubina = false, dubina2 = false, dubina3 = false, dubina4 = false;
    inline static bool axe = false, axe2 = false, kirka = false, kirka2 = false;
    inline static bool craftBool = false; // declared; nothing reads it
    inline static bool weaponBool = false, axeBool = false, kirkaBool = false;
    inline static int32_t weapons = 0;
    inline static int32_t axes = 0;
    inline static int32_t kirkes = 0;
};

struct SaveLoad {
    inline static int32_t buildingsNumber = 0;
    inline static int32_t kosterBuildNum = 0;
    inline static int32_t house1BuildNum = 0, house2BuildNum = 0, house3BuildNum = 0,
                          house4BuildNum = 0;
    inline static int32_t workshopBuildNum = 0, waterCollectorBuildNum = 0, towerBuildNum = 0,
                          platformBuildNum = 0;
    inline static int32_t woodWallBuildNum = 0, woodWall2BuildNum = 0, stoneWallBuildNum = 0,
                          stoneWall2BuildNum = 0, bigWoodWall2BuildNum = 0,
                          bigWoodWallBuildNum = 0;
    inline static int32_t isPlayerSavedInt = 0;
};

struct CanvasContoller {
    inline static bool dieBool = false;
    inline static bool boostBool = false;
};
struct Buildings {
    inline static bool buildingMode = false;
};
struct CanBuild {
    inline static bool onTrigger = true;
};
struct LvlCount {
    inline static bool newLvl = false;
};
struct OnVerstackEnter {
    inline static bool onVerstackEnter = false;
};
struct SleepSave {
    inline static bool inSleepTregger = false;
};
struct BoostCanv {
    inline static bool exitBool = false;
};
struct Tutorial {
    inline static int32_t build = 0;
};
struct AdsBoostRes {
    inline static bool reumeButtBool = false;
};
struct AdsRevord {
    inline static bool reumeButtBool = false;
};
struct TreeRes {
    inline static bool closeCanvasBool = false;
};
struct TreeResource {
    inline static bool closeCanvasBool = false;
};
struct StoneRes {
    inline static bool closeCanvasBool = false;
};
struct IronRes {
    inline static bool closeCanvasBool = false;
};

/// Every field above back to its value at program start.
void resetSharedState();

/// Registers every field above under "Owner.field" with its initial value.
void registerSharedState(cw::Registry& reg);

} // namespace game::shared
