// camera.h — the view the frontend draws the world from.
//
//   Camera            follows an object from behind and above (offset in the
//                     followed object's heading), looking a little ahead of
//                     it; without `follow` the camera object's own transform
//                     is the eye, looking along its forward axis
//   Camera::aim       the eye and look target this frame would have, before
//                     the frontend's smoothing
//
// The camera only describes the view; smoothing lives with the renderer's
// state (CameraState in render_build.h), so the game plays the same headless.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace cw {

class Camera final : public Component {
public:
    ObjRef follow;
    Vec3 offset{0, 6, -9};  // behind and above, in the followed object's heading
    float lookAhead = 2;    // metres ahead of the followed object the camera looks at
    float lookHeight = 1.2f; // height above the followed object's origin it looks at
    float smooth = 0.25f;   // seconds to close most of the distance to the aim (0: none)
    float fovY = 60;

    struct Aim {
        Vec3 eye, target;
    };
    [[nodiscard]] Aim aim() const;
};

} // namespace cw
