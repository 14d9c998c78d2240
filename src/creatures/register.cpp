// register.cpp — the natives, their route markers and the crocodile, described
// to the engine. Fields go in the order the classes declare them.
#include "core/game_registry.h"
#include "creatures/croco_idle.h"
#include "creatures/oboreg_idle.h"
#include "creatures/oboreg_walk.h"
#include "creatures/point_wolk.h"
#include "creatures/point_wolk2.h"
#include "creatures/point_wolk3.h"
#include "engine/registry.h"

namespace game {

namespace {

// Both natives carry the same fields; only the second one's name differs.
template <class Native, class Goal>
void registerNative(cw::Registry& reg, const char* name, const char* goalName, Goal goal) {
    // The goal arrives as a name and a member pointer because pointIdle and pointWolk differ
    // between the two natives. The other members are taken through Native::, so a class that lacks
    // one of them, such as dieAudioClip, stops the build here.
    reg.type<Native>(name)
        .frameHook()
        .reach()
        .field("player", &Native::player)
        .field(goalName, goal)
        .field("distance", &Native::distance)
        .field("distPoint", &Native::distPoint)
        .field("nav", &Native::nav)
        .field("radius", &Native::radius)
        .field("HP", &Native::HP)
        .field("anim", &Native::anim)
        .field("bloodVFX", &Native::bloodVFX)
        .field("dieAudioClip", &Native::dieAudioClip);
}

// wolkNumber is declared in RouteMarker, so &Marker::wolkNumber is a pointer to a member of the
// base class. A value set from scene data lasts only until RouteMarker::start puts it back to 0.
template <class Marker> void registerMarker(cw::Registry& reg, const char* name) {
    reg.type<Marker>(name).frameHook().field("wolkNumber", &Marker::wolkNumber);
}

} // namespace

void registerCreatures(cw::Registry& reg) {
    registerNative<OboregIdle>(reg, "OboregIdle", "pointIdle", &OboregIdle::pointIdle);
    registerNative<OboregWalk>(reg, "OboregWalk", "pointWolk", &OboregWalk::pointWolk);
    registerMarker<PointWolk>(reg, "PointWolk");
    registerMarker<PointWolk2>(reg, "PointWolk2");
    registerMarker<PointWolk3>(reg, "PointWolk3");
    // Croco_Idle is described without a dieAudioClip field, which registerNative adds for both
    // natives, so its chain is written out here.
    reg.type<Croco_Idle>("Croco_Idle").frameHook()
        .reach()
        .field("player", &Croco_Idle::player)
        .field("pointIdle", &Croco_Idle::pointIdle)
        .field("distance", &Croco_Idle::distance)
        .field("distPoint", &Croco_Idle::distPoint)
        .field("nav", &Croco_Idle::nav)
        .field("radius", &Croco_Idle::radius)
        .field("HP", &Croco_Idle::HP)
        .field("anim", &Croco_Idle::anim)
        .field("bloodVFX", &Croco_Idle::bloodVFX);
}

} // namespace game
