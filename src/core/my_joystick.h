// my_joystick.h — tank-style walking and turning from the on-screen joystick.
//
//   MyJoystick::update   speed from energy, walk along the player's facing when
//                        pushed up or down, turn on the spot when pushed sideways,
//                        "run" while walking
//   MyJoystick::turnFactor   the share of the turn speed for a horizontal value
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

#include <cstdint>
#include <optional>

namespace cw {
class Animator;
}

namespace game {

class MyJoystick final : public cw::Component {
public:
    cw::ObjRef Player;                    // the object walked and turned
    cw::Ref<cw::Joystick> fixedJoystick;  // source of the two values
    int32_t speed = 20;        // world units per second; chosen again every frame
    int32_t rotateSpeed = 80;  // degrees per second before the turn factor
    float hor = 0;             // last horizontal value, -1 left .. 1 right
    float vert = 0;            // last vertical value, -1 down .. 1 up
    cw::Animator* anim = nullptr; // found on the component's own object

    void start() override;
    void update() override;

    /// Factor of `rotateSpeed` for a horizontal value; none inside the dead band
    /// and at exactly +-0.6.
    [[nodiscard]] static std::optional<float> turnFactor(float hor);

private:
    void readJoystick();
};

} // namespace game
