// my_joystick.cpp — speed table, walking, turn factors and the run animation.
#include "core/my_joystick.h"

#include "core/shared_state.h"
#include "engine/animator.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

namespace {

// The walk thresholds widen the value to double: 0.2f itself counts as pushed.
bool walkingForward(float vert) { return double(vert) > 0.2; }
bool walkingBackward(float vert) { return double(vert) < -0.2; }

} // namespace

std::optional<float> MyJoystick::turnFactor(float hor) {
    // Rows in order; 0.6 compares in single precision, 0.3 in double, so 0.3f
    // (a hair above the double 0.3) already turns and exactly 0.6f does not.
    if (hor < 0.6f && double(hor) > 0.3) return 0.3f;
    if (hor > 0.6f) return 0.8f;
    if (hor > -0.6f && double(hor) < -0.3) return -0.3f;
    if (hor < -0.6f) return -0.8f;
    return std::nullopt;
}

void MyJoystick::readJoystick() {
    if (const cw::Joystick* j = fixedJoystick.get()) {
        hor = j->Horizontal();
        vert = j->Vertical();
    } else {
        hor = vert = 0;
    }
}

void MyJoystick::start() {
    readJoystick();
    anim = getComponent<cw::Animator>();
}

void MyJoystick::update() {
    // An exhausted player is slow; this test stays in single precision.
    if (shared::PlayerController::energyCount > 0.05f) {
        speed = 5;
        rotateSpeed = 80;
    } else {
        speed = 3;
        rotateSpeed = 50;
    }
    readJoystick();

    const float dt = world().deltaTime();
    const bool forward = walkingForward(vert);
    const bool backward = !forward && walkingBackward(vert);
    if (cw::GameObject* p = Player.get()) {
        // The transform moves directly and by the full speed however far the
        // stick is pushed; the joystick never moves the player sideways.
        const float step = float(speed) * dt;
        if (forward) p->translate({0, 0, step});
        else if (backward) p->translate({0, 0, -step});
        if (std::optional<float> f = turnFactor(hor))
            p->rotate({0, 1, 0}, float(rotateSpeed) * *f * dt);
    }
    if (anim) anim->setBool("run", forward || backward);
}

} // namespace game
