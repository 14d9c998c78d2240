// render_build.h — the world as one frame's RenderList (no graphics API here).
//
//   CameraState      what persists between frames: the smoothed camera, the
//                    terrain revision, scratch lists reused every frame
//   UiTarget         an interactive interface rect (button or joystick) as laid out
//   buildRenderList  meshes, terrain, sea, camera, environment and every canvas
//                    into a RenderList for a viewport of w x h interface pixels
//   projectToScreen  a world point to viewport pixels through a RenderList's camera
//
// Interface layout uses layoutRect's rules (1280x720 reference, scaled by
// min(w / 1280, h / 720)); world-space canvases are laid out in a 240x120
// reference box centred on their projected anchor. The RenderList's vectors
// are reused, so a steady frame allocates nothing new.
#pragma once

#include "platform/handle.h"
#include "platform/render_list.h"
#include "platform/ui.h"

#include <cstdint>
#include <vector>

namespace cw {

class World;
class Canvas;

struct UiTarget {
    enum class Kind : uint8_t { Button, Joystick } kind = Kind::Button;
    ObjectId object;
    Rect rect; // viewport pixels
};

struct CameraState {
    bool valid = false;      // false: the next build snaps to the camera's aim
    Vec3 eye, target;        // smoothed
    double time = 0;         // world time of the last build
    ObjectId terrainObject;  // terrain the revision belongs to
    int terrainRevision = 0;
    /// Interactive rects of the last build, topmost first (input hit-tests these).
    std::vector<UiTarget> targets;

    // Scratch reused between builds.
    struct CanvasEntry {
        const Canvas* canvas;
        uint64_t order;
    };
    std::vector<CanvasEntry> canvases;
};

void buildRenderList(World& world, RenderList& out, int viewportW, int viewportH, CameraState& camera);

/// `p` in viewport pixels (y down) through the list's camera; false when it is
/// behind the eye. `depth` receives the distance along the view direction.
[[nodiscard]] bool projectToScreen(const RenderList& list, Vec3 p, float& x, float& y, float* depth = nullptr);

} // namespace cw
