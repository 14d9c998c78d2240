// render_build.h — the world as one frame's RenderList (no graphics API here).
//
//   CameraState      what persists between frames: the smoothed camera, the
//                    terrain revision, scratch lists reused every frame
//   UiOptions        the player's interface settings: scale, joystick size, mirrored
//                    (left-handed) layout, high-contrast bars
//   buildRenderList  meshes, terrain, sea, camera, environment and every canvas
//                    into a RenderList for a viewport of w x h interface pixels;
//                    whatever stands between the camera and the followed castaway
//                    fades to see-through over a quarter second, and back after
//   buildTerrainView only the terrain and sea of buildRenderList (the same view
//                    and revision), changing nothing else
//   segmentHitsBox   the segment test behind that fade
//   appendMeshes     one object's meshes as draw instances (icons of models)
//   projectToScreen  a world point to viewport pixels through a RenderList's camera
//
// Interface layout uses layoutRect's rules (1280x720 reference, scaled by
// interfaceScale, which takes the player's interface size); world-space
// canvases are laid out in a 240x120 reference box centred on their projected
// anchor, and give way to the screens (label_clearance.h). The RenderList's vectors are reused, so a steady frame allocates
// nothing new.
#pragma once

#include "engine/handle.h"
#include "engine/label_clearance.h"
#include "engine/render_list.h"
#include "engine/ui.h"
#include "engine/ui_target.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace cw {

class World;
class Canvas;
class GameObject;
class MeshRenderer;

/// The player's interface settings, applied to screen-space canvases only
/// (labels pinned in the world keep their size and side).
struct UiOptions {
    float hudScale = 1;      // times the screen's own scale (see interfaceScale)
    float joystickScale = 1; // the joystick's size, its outer corner kept
    bool mirror = false;     // left-handed: screens and controls swap sides
    bool highContrast = false; // bars: dark behind, bright fill, the percentage on them
    /// Icon names to their cells in the frontend's icon atlas (not owned; null: none yet).
    const std::unordered_map<std::string, int>* icons = nullptr;
    /// Options of canvases the player turned off (Canvas::option): not drawn, not tappable.
    std::vector<std::string> hidden;
};

struct CameraState {
    UiOptions ui;            // set by the frontend from the player's settings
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
        bool layer; // a screen under another canvas, drawn at its own order
    };
    std::vector<CanvasEntry> canvases;
    std::vector<PinnedLabel> pinned; // world labels written this build
    std::vector<Rect> occupied;
    std::vector<UiTarget> covers; // an open screen's pictures, before its buttons
    /// How many of the list's first interface items are labels pinned in the world.
    size_t pinnedItems = 0;
    std::vector<const MeshRenderer*> meshes; // the renderer of each instance, in order
    int fading = 0; // meshes the last build left faded, wholly or in part
};

void buildRenderList(World& world, RenderList& out, int viewportW, int viewportH, CameraState& camera);
/// The terrain and sea part of buildRenderList alone, for work on the ground
/// that starts before the first frame's list is built (the renderer's mesh of
/// it, made while the window opens). Its closures read the world's terrain.
void buildTerrainView(World& world, RenderList& out, CameraState& camera);

/// The meshes of `root` and everything under it as draw instances, hidden
/// objects included when `evenInactive` (a tool kept in the hand, switched off).
void appendMeshes(const GameObject& root, std::vector<DrawInstance>& out, bool evenInactive);

/// True when the segment a..b passes through the box `centre` ± `half`.
[[nodiscard]] bool segmentHitsBox(Vec3 a, Vec3 b, Vec3 centre, Vec3 half);

/// `p` in viewport pixels (y down) through the list's camera; false when it is
/// behind the eye. `depth` receives the distance along the view direction.
[[nodiscard]] bool projectToScreen(const RenderList& list, Vec3 p, float& x, float& y, float* depth = nullptr);

} // namespace cw
