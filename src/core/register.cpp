// register.cpp — describes the core components (player, movement, status
// display, eating) to the engine: every editor-set field and every action.
#include "core/destroy_blood_fx.h"
#include "core/energy_count.h"
#include "core/food_buttons.h"
#include "core/food_count.h"
#include "core/game_registry.h"
#include "core/healt_count.h"
#include "core/lvl_count.h"
#include "core/my_joystick.h"
#include "core/player_controller.h"
#include "core/resources.h"
#include "core/water_count.h"
#include "engine/registry.h"

namespace game {

// Binds the core component classes to the names the registry knows them by, giving their fields
// and actions as pairs of a string and a member pointer. The compiler checks the member pointer
// but not the string, so a misspelt name still builds. Unqualified class names here mean the
// components in namespace game; the structs of the same names in game::shared hold the static
// counters and flags, which registerSharedState() registers separately.
void registerCore(cw::Registry& reg) {
    // Default start order 0: the save component (order -100) copies the saved
    // place mark before this start hook reads it.
    reg.type<PlayerController>("PlayerController").frameHook()
        .field("player", &PlayerController::player)
        .field("dieAudio", &PlayerController::dieAudio)
        .field("buildPoint", &PlayerController::buildPoint)
        .field("bloodFX", &PlayerController::bloodFX)
        .action("OnAttackDown", &PlayerController::OnAttackDown)
        .action("OnAttackUp", &PlayerController::OnAttackUp)
        .action("OnWoodAttackDown", &PlayerController::OnWoodAttackDown)
        .action("OnWoodAttackUp", &PlayerController::OnWoodAttackUp)
        .action("OnIronStoneAttackDown", &PlayerController::OnIronStoneAttackDown)
        .action("OnIronStoneAttackUp", &PlayerController::OnIronStoneAttackUp);
    // Registered by name alone: it gets no frame hook here and exposes no fields or actions.
    reg.type<DestroyBloodFX>("DestroyBloodFX");
    reg.type<MyJoystick>("MyJoystick").frameHook()
        .field("Player", &MyJoystick::Player)
        .field("fixedJoystick", &MyJoystick::fixedJoystick)
        .field("speed", &MyJoystick::speed)
        .field("rotateSpeed", &MyJoystick::rotateSpeed)
        .field("hor", &MyJoystick::hor)
        .field("vert", &MyJoystick::vert);
    reg.type<HealtCount>("HealtCount").frameHook()
        .field("healtScrole", &HealtCount::healtScrole)
        .field("Canvas", &HealtCount::Canvas)
        .field("anim", &HealtCount::anim);
    reg.type<FoodCount>("FoodCount").frameHook()
        .field("foodScrole", &FoodCount::foodScrole)
        .field("anim", &FoodCount::anim);
    // WaterCount::update() tests both references before using them, so a bar without an animator,
    // or an animator without a bar, still works.
    reg.type<WaterCount>("WaterCount").frameHook()
        .field("waterScrole", &WaterCount::waterScrole)
        .field("anim", &WaterCount::anim);
    // The string repeats the member's spelling, "enegyScrole". Altering only the string would
    // change the registered name without a build error.
    reg.type<EnergyCount>("EnergyCount").frameHook()
        .field("enegyScrole", &EnergyCount::enegyScrole)
        .field("Canvas", &EnergyCount::Canvas)
        .field("anim", &EnergyCount::anim);
    // The newLvl flag is not listed here because it belongs to shared::LvlCount and is registered
    // as "LvlCount.newLvl" with the shared state.
    reg.type<LvlCount>("LvlCount").frameHook()
        .field("lvlScrol", &LvlCount::lvlScrol)
        .field("lvlText", &LvlCount::lvlText)
        .field("anim", &LvlCount::anim);
    // These are the labels only; the numbers they show are statics of shared::Resources. A new
    // material needs a counter there, a label here and a show() call in Resources::update().
    reg.type<Resources>("Resources").frameHook()
        .field("woodResText", &Resources::woodResText)
        .field("stoneResText", &Resources::stoneResText)
        .field("ironResText", &Resources::ironResText)
        .field("meatResText", &Resources::meatResText)
        .field("fishResText", &Resources::fishResText)
        .field("bobsResText", &Resources::bobsResText)
        .field("cocosResText", &Resources::cocosResText);
    // The button references and the actions are registered independently, so nothing here ties
    // meatButton to ButtonMeat.
    reg.type<FoodButtons>("FoodButtons").frameHook()
        .field("meatButton", &FoodButtons::meatButton)
        .field("fishButton", &FoodButtons::fishButton)
        .field("bobbiesButton", &FoodButtons::bobbiesButton)
        .field("cocosButton", &FoodButtons::cocosButton)
        .field("eatAudio", &FoodButtons::eatAudio)
        .action("ButtonMeat", &FoodButtons::ButtonMeat)
        .action("ButtonFish", &FoodButtons::ButtonFish)
        .action("ButtonBobbies", &FoodButtons::ButtonBobbies)
        .action("ButtonCocos", &FoodButtons::ButtonCocos);
}

} // namespace game
