// move_camera.cpp — keyboard-driven free camera.
#include "flow/move_camera.h"

#include "engine/input.h"
#include "engine/world.h"

namespace game {

void MoveCamera::start() { Animator = getComponent<cw::Animator>(); }

void MoveCamera::update() {
    const cw::Input& in = world().input();
    float dt = world().deltaTime();
    cw::GameObject& self = gameObject();
    // W wins when both W and S are held, whereas A and D are tested separately and cancel out.
    if (in.key(cw::key::W)) self.translate({0, 0, speed * dt});
    else if (in.key(cw::key::S)) self.translate({0, 0, -speed * dt});
    if (in.key(cw::key::A)) self.rotate({0, 1, 0}, -rotateSpeed * dt);
    if (in.key(cw::key::D)) self.rotate({0, 1, 0}, rotateSpeed * dt);
    // Acts on release, so one press gives one clone however long the key is held.
    if (in.keyUp(cw::key::E)) Metod();
}

void MoveCamera::Metod() {
    // A scene that gives the camera nothing to drop (the ship's opening) makes E
    // do nothing, as a player pressing it out of habit from the island expects,
    // rather than logging a missing template on every press.
    if (!instantietObject) return;
    cw::GameObject* holder = cubePlays.get();
    if (!holder) return;
    cw::GameObject* clone = world().clone(instantietObject, holder->localPosition() + cw::Vec3{0, 0, 1},
                                          cw::Quat::identity());
    if (!clone) return;
    clone->setPosition(holder->position());
    clone->setParent(holder, true);
}

} // namespace game
