// camera.cpp — where the camera wants to be this frame.
#include "engine/camera.h"

#include "engine/object.h"

namespace cw {

Camera::Aim Camera::aim() const {
    if (const GameObject* f = follow.get()) {
        // Only the heading turns the camera: a tilted player must not tilt the view.
        const Quat heading = Quat::euler(0, yawOf(f->forward()), 0);
        const Vec3 base = f->position();
        const Vec3 ahead = heading.forward() * lookAhead;
        Vec3 eye = base + heading.rotate(offset), target = base + Vec3{0, lookHeight, 0} + ahead;
        const float w = focusWeight < 0 ? 0 : (focusWeight > 1 ? 1 : focusWeight);
        if (w > 0) {
            target = lerp(target, focus, w);
            eye += heading.rotate({focusSide * w, 0, 0});
        }
        return {eye, target};
    }
    const GameObject& self = gameObject();
    const Vec3 eye = self.position();
    return {eye, eye + self.forward() * 10.0f};
}

} // namespace cw
