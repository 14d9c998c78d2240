// register.cpp — describes the crafting and tool components to the engine, and the
// screen controller with its sleeping places (they share the tool actions).
#include "core/game_registry.h"

#include "crafting/axe_invent_choys.h"
#include "crafting/craft_resources.h"
#include "crafting/kirks_invent_choys.h"
#include "crafting/on_verstack_enter.h"
#include "crafting/player_tools_controller.h"
#include "crafting/tools_choys.h"
#include "crafting/weap_invent_choys.h"
#include "flow/canvas_contoller.h"
#include "flow/sleep_save.h"
#include "platform/registry.h"

namespace game {

namespace {

void registerScreenController(cw::Registry& reg) {
    using C = CanvasContoller;
    reg.type<C>("CanvasContoller")
        .frameHook()
        .field("topPanel", &C::topPanel)
        .field("workingPanel", &C::workingPanel)
        .field("buildPanel", &C::buildPanel)
        .field("buildCanvas", &C::buildCanvas)
        .field("inventoryCanvas", &C::inventoryCanvas)
        .field("interfaceCanvas", &C::interfaceCanvas)
        .field("craftCanvas", &C::craftCanvas)
        .field("instrumentsPanel", &C::instrumentsPanel)
        .field("weaponsPanel", &C::weaponsPanel)
        .field("dieCanvas", &C::dieCanvas)
        .field("okBuildButton", &C::okBuildButton)
        .field("attackButton", &C::attackButton)
        .field("woodAttackButton", &C::woodAttackButton)
        .field("ironStonAttackButton", &C::ironStonAttackButton)
        .field("sleepCanvasAnimator", &C::sleepCanvasAnimator)
        .field("sleepCanvas", &C::sleepCanvas)
        .field("craftWeapBut", &C::craftWeapBut)
        .field("craftInstrumBut", &C::craftInstrumBut)
        .action("BuildCanvasOn", &C::BuildCanvasOn)
        .action("CloseBuildCanvas", &C::CloseBuildCanvas)
        .action("InventoryCanvasOn", &C::InventoryCanvasOn)
        .action("CloseIventoryCanvas", &C::CloseIventoryCanvas)
        .action("CloseICraftCanvas", &C::CloseICraftCanvas)
        .action("Sleep", &C::Sleep)
        .action("Save", &C::Save)
        .action("Restart", &C::Restart)
        .action("Resume", &C::Resume)
        .action("BoostVideo", &C::BoostVideo)
        .action("Dubina", &C::Dubina)
        .action("Dubina2", &C::Dubina2)
        .action("Dubina3", &C::Dubina3)
        .action("Dubina4", &C::Dubina4)
        .action("Axe", &C::Axe)
        .action("Axe2", &C::Axe2)
        .action("Kirka", &C::Kirka)
        .action("Kirka2", &C::Kirka2)
        .action("CraftWeaponsButton", &C::CraftWeaponsButton)
        .action("CraftInstrumentsButton", &C::CraftInstrumentsButton);
    reg.type<SleepSave>("SleepSave");
}

} // namespace

void registerCrafting(cw::Registry& reg) {
    reg.type<OnVerstackEnter>("OnVerstackEnter");
    reg.type<ToolsChoys>("ToolsChoys")
        .field("CraftCanvas", &ToolsChoys::CraftCanvas)
        .action("Dubina", &ToolsChoys::Dubina)
        .action("Dubina2", &ToolsChoys::Dubina2)
        .action("Dubina3", &ToolsChoys::Dubina3)
        .action("Dubina4", &ToolsChoys::Dubina4)
        .action("Axe", &ToolsChoys::Axe)
        .action("Axe2", &ToolsChoys::Axe2)
        .action("Kirka", &ToolsChoys::Kirka)
        .action("Kirka2", &ToolsChoys::Kirka2);
    reg.type<CraftResources>("CraftResources").frameHook()
        .field("craftLVL", &CraftResources::craftLVL)
        .field("wood", &CraftResources::wood)
        .field("stone", &CraftResources::stone)
        .field("iron", &CraftResources::iron)
        .field("woodText", &CraftResources::woodText)
        .field("stoneText", &CraftResources::stoneText)
        .field("ironText", &CraftResources::ironText)
        .field("lvlText", &CraftResources::lvlText)
        .field("lockImage", &CraftResources::lockImage)
        .field("lvlImage", &CraftResources::lvlImage)
        .field("button", &CraftResources::button)
        .field("woodBool", &CraftResources::woodBool)
        .field("stoneBool", &CraftResources::stoneBool)
        .field("ironBool", &CraftResources::ironBool)
        .field("lvlBool", &CraftResources::lvlBool);
    reg.type<WeapInventChoys>("WeapInventChoys").frameHook()
        .field("dubina", &WeapInventChoys::dubina)
        .field("dubina2", &WeapInventChoys::dubina2)
        .field("dubina3", &WeapInventChoys::dubina3)
        .field("dubina4", &WeapInventChoys::dubina4)
        .field("enabledImage", &WeapInventChoys::enabledImage);
    reg.type<AxeInventChoys>("AxeInventChoys").frameHook()
        .field("axe", &AxeInventChoys::axe)
        .field("axe2", &AxeInventChoys::axe2)
        .field("enabledImage", &AxeInventChoys::enabledImage);
    reg.type<KirksInventChoys>("KirksInventChoys").frameHook()
        .field("kirka", &KirksInventChoys::kirka)
        .field("kirka2", &KirksInventChoys::kirka2)
        .field("enabledImage", &KirksInventChoys::enabledImage);
    reg.type<PlayerToolsController>("PlayerToolsController").frameHook()
        .field("dubina", &PlayerToolsController::dubina)
        .field("dubina2", &PlayerToolsController::dubina2)
        .field("dubina3", &PlayerToolsController::dubina3)
        .field("dubina4", &PlayerToolsController::dubina4)
        .field("axe", &PlayerToolsController::axe)
        .field("axe2", &PlayerToolsController::axe2)
        .field("kirka", &PlayerToolsController::kirka)
        .field("kirka2", &PlayerToolsController::kirka2)
        .field("hand", &PlayerToolsController::hand);
    registerScreenController(reg);
}

} // namespace game
