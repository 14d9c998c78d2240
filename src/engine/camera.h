// camera.h — the view the frontend draws the world from.
//
//   Camera            follows an object from behind and above (offset in the
//                     followed object's heading), looking a little ahead of
//                     it; without `follow` the camera object's own transform
//                     is the eye, looking along its forward axis
//   Camera::aim       the eye and look target this frame would have, before
//                     the frontend's smoothing; a focus point draws the look
//                     towards itself and the eye a little aside
//
// The camera only describes the view; smoothing lives with the renderer's
// state (CameraState in render_build.h), so the game plays the same headless.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace cw {

class Camera final : public Component {
public:
    ObjRef follow;
    Vec3 offset{0, 6, -9};  // behind and above, in the followed object's heading
    float lookAhead = 2;    // metres ahead of the followed object the camera looks at
    float lookHeight = 1.2f; // height above the followed object's origin it looks at
    float smooth = 0.25f;   // seconds to close most of the distance to the aim (0: none)
    float fovY = 60;
    /// A point the view should keep in sight (what a swing would reach), and how
    /// much: 0 ignores it, 1 looks straight at it. The eye also steps aside by
    /// `focusSide` metres times the weight, so the followed body stops hiding it.
    Vec3 focus;
    float focusWeight = 0;
    float focusSide = 1.6f;

    struct Aim {
        Vec3 eye, target;
    };
    [[nodiscard]] Aim aim() const;
};

} // namespace cw
