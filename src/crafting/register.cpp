// register.cpp — describes the crafting and tool components to the engine.
#include "core/game_registry.h"

#include "crafting/axe_invent_choys.h"
#include "crafting/craft_resources.h"
#include "crafting/kirks_invent_choys.h"
#include "crafting/on_verstack_enter.h"
#include "crafting/player_tools_controller.h"
#include "crafting/tools_choys.h"
#include "crafting/weap_invent_choys.h"
#include "engine/registry.h"

namespace game {

// Ties string names to member pointers, so the engine can fill fields and call actions by name;
// each type is one chained call. The strings stand apart from the C++ identifiers, so renaming a
// member leaves the registered name as it was. Types registered with frameHook do per-frame work,
// while ToolsChoys acts only when one of its actions is called.
void registerCrafting(cw::Registry& reg) {
    // Registered by name alone; the flag craftTool clears to close the workbench is class-wide in
    // shared::OnVerstackEnter and is not a field here.
    reg.type<OnVerstackEnter>("OnVerstackEnter");
    // The action strings match the names in kTools, letter for letter.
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
    // What a craft spends comes from kTools, not from the wood, stone and iron fields registered
    // here.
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
    // These are the inventory slots of the row; PlayerToolsController registers the same field
    // names for the models in the hand.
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
    // Eight tool models in kTools order, then the hand as index 8, shown when no tool flag is set.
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
}

} // namespace game
