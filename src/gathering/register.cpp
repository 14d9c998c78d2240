// register.cpp — describes the gathering components (resource nodes, popups, tree
// zones, coconut spawners and zones, berry bushes, fishing spots, water sources) to
// the engine: every editor-set field and every button action.
//
// Resource nodes use swing reach for the runner's `goto`; zones keep the default
// (stand inside the trigger volume).
#include "core/game_registry.h"
#include "gathering/bobbies_zone.h"
#include "gathering/cocos_enabl.h"
#include "gathering/cocos_zone.h"
#include "gathering/destroy_mine_canvas.h"
#include "gathering/fish_zone.h"
#include "gathering/iron_res.h"
#include "gathering/stone_res.h"
#include "gathering/tree_res.h"
#include "gathering/tree_resource.h"
#include "gathering/tree_zone_enter.h"
#include "gathering/water_zone.h"
#include "engine/registry.h"

namespace game {

namespace {

// The fields every resource node shares; `goto` stands at swing reach.
template <class Node> cw::TypeBuilder<Node> node(cw::Registry& reg, const char* name) {
    return reg.type<Node>(name)
        .frameHook()
        .reach()
        .field("hpImage", &Node::hpImage)
        .field("HP", &Node::HP)
        .field("intsCanvas", &Node::intsCanvas);
}

} // namespace

void registerGathering(cw::Registry& reg) {
    node<TreeRes>(reg, "TreeRes");
    node<TreeResource>(reg, "TreeResource")
        .field("treeModel", &TreeResource::treeModel)
        .field("woodResCanv", &TreeResource::woodResCanv);
    node<StoneRes>(reg, "StoneRes");
    node<IronRes>(reg, "IronRes");
    reg.type<TreeZoneEnter>("TreeZoneEnter").field("canvas", &TreeZoneEnter::canvas);
    reg.type<DestroyMineCanvas>("DestroyMineCanvas").frameHook();

    reg.type<CocosEnabl>("CocosEnabl")
        .field("cocos", &CocosEnabl::cocos)
        .field("cocosPlase", &CocosEnabl::cocosPlase)
        .field("time", &CocosEnabl::time)
        .field("isEnabled", &CocosEnabl::isEnabled)
        .field("worldCocos", &CocosEnabl::worldCocos);
    reg.type<CocosZone>("CocosZone").frameHook()
        .field("cocosCanvas", &CocosZone::cocosCanvas)
        .field("cocos", &CocosZone::cocos)
        .field("cocosZone", &CocosZone::cocosZone)
        .action("TakeCocos", &CocosZone::TakeCocos);
    reg.type<BobbiesZone>("BobbiesZone").frameHook()
        .field("bobbiesZone", &BobbiesZone::bobbiesZone)
        .field("bobbiesCanvas", &BobbiesZone::bobbiesCanvas)
        .field("bobbies", &BobbiesZone::bobbies)
        .action("TakeBobbies", &BobbiesZone::TakeBobbies);
    reg.type<FishZone>("FishZone").frameHook()
        .field("fishZone", &FishZone::fishZone)
        .field("fishCnvas", &FishZone::fishCnvas)
        .action("Fishing", &FishZone::Fishing);
    reg.type<WaterZone>("WaterZone")
        .field("Canvas", &WaterZone::Canvas)
        .field("water", &WaterZone::water)
        .action("DrinkWater", &WaterZone::DrinkWater);
}

} // namespace game
