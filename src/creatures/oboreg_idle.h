// oboreg_idle.h — the guard native: keeps to its post.
//
//   OboregIdle   chases a player who comes within its radius, punches when
//                close, walks back to `pointIdle` when the player is far and
//                stands idle once within 3 of it (see Aborigine)
#pragma once

#include "creatures/aborigine.h"

namespace game {

class OboregIdle final : public Aborigine {
public:
    cw::ObjRef pointIdle; // the guard post

protected:
    [[nodiscard]] cw::GameObject* goal() const override { return pointIdle.get(); }
    [[nodiscard]] bool stopsAtGoal() const override { return true; }
};

} // namespace game
