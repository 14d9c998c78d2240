// oboreg_walk.h — the patroller native: follows a route marker.
//
//   OboregWalk   like the guard, but it heads for `pointWolk`, a marker that
//                moves on along its route whenever a native touches it; it never
//                stops while the player is away (see Aborigine)
#pragma once

#include "creatures/aborigine.h"

namespace game {

class OboregWalk final : public Aborigine {
public:
    cw::ObjRef pointWolk; // the route marker (PointWolk, PointWolk2 or PointWolk3)

protected:
    [[nodiscard]] cw::GameObject* goal() const override { return pointWolk.get(); }
    [[nodiscard]] bool stopsAtGoal() const override { return false; }
};

} // namespace game
