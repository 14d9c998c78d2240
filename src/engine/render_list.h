// render_list.h — what one frame shows, as plain data for a renderer.
//
//   Shape         the simple meshes every object is drawn from
//   DrawInstance  one mesh with its world matrix and colour
//   UiRect        one interface rectangle (panel, bar with fill, button face)
//   UiLabel       one line of interface text
//   RenderList    camera, light, fog, terrain, sea, instances and interface
//
// The engine fills a RenderList from the scene (buildRenderList in
// render_build.cpp); the desktop frontend draws it. Nothing here knows about a
// graphics API, so a browser frontend can draw the same list.
#pragma once

#include "engine/math.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cw {

enum class Shape : uint8_t { Box, Sphere, Cylinder, Cone, Capsule, Plane };

struct DrawInstance {
    Shape shape = Shape::Box;
    float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // column-major, unit mesh -> world
    Color color;                                                          // alpha < 1 is translucent
};

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0; // pixels, origin top-left of the window
    Color color;
    float fill = 1;                   // 0..1, fraction drawn from the left (already clamped)
    bool rounded = false;             // button faces and bars: rounded corners
    bool circle = false;              // joystick base and knob
    int icon = -1;                    // >= 0: a picture from the icon atlas, tinted by `color`
    bool operator==(const UiRect&) const = default;
};

struct UiLabel {
    float x = 0, y = 0, w = 0, h = 0; // box the text is laid out in, pixels
    std::string text;                 // UTF-8
    Color color;
    float size = 24;                  // pixel height of the font
    int align = 0;                    // -1 left, 0 centre, 1 right (vertically centred)
    bool bold = false;                // titles and headings
    bool operator==(const UiLabel&) const = default;
};

/// Interface items are drawn in list order: rects and labels interleave by `layer`.
struct UiItem {
    enum class Kind : uint8_t { Rect, Label } kind = Kind::Rect;
    UiRect rect;
    UiLabel label;
    bool operator==(const UiItem&) const = default; // a renderer lays out again only what changed
};

struct TerrainView {
    bool present = false;
    float originX = -200, originZ = -200, size = 400; // square covered by the terrain
    std::function<float(float x, float z)> heightAt;   // world height at (x, z)
    std::function<Color(float x, float z, float h)> colorAt;
    int revision = 0;                                  // changes when the terrain changes
};

struct RenderList {
    Vec3 cameraEye{0, 5, -10}, cameraTarget{0, 0, 0};
    float fovYDeg = 60;
    Vec3 sunDir{-0.4f, -1, -0.3f};
    Color skyTop{0.35f, 0.6f, 0.95f, 1}, skyHorizon{0.75f, 0.85f, 0.95f, 1};
    Color fogColor{0.75f, 0.85f, 0.95f, 1};
    float fogStart = 80, fogEnd = 350;
    float ambient = 0.45f;
    bool sea = true;
    float seaLevel = 0;
    Color seaColor{0.1f, 0.35f, 0.6f, 0.85f};
    float waveScale = 1;                 // wave height: 1 calm, about 3 in a storm
    float flash = 0;                     // 0..1 full-screen white (lightning)
    float rain = 0;                      // 0..1 rain streak density
    float time = 0;                      // seconds, for waves
    TerrainView terrain;
    std::vector<DrawInstance> instances;
    std::vector<UiItem> ui;              // in draw order
    int viewportW = 1280, viewportH = 720;
};

} // namespace cw
