// render_build.cpp — filling a RenderList from the world.
//
//   meshes       every active MeshRenderer: its kept world matrix
//   terrain/sea  the first active Terrain, its sea level; a revision per terrain object
//   camera       the first active Camera's aim, smoothed over world time; what
//                stands between it and the followed castaway fades out, and back
//   environment  the first active Environment, lightning from world time
//   interface    world-space canvases, then screens by sort order then creation;
//                each tree depth-first, a canvas under another as its own layer;
//                the pinned labels then give way to the screens
#include "engine/render_build.h"

#include "engine/camera.h"
#include "engine/contrast.h"
#include "engine/environment.h"
#include "engine/object.h"
#include "engine/terrain.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cw {

namespace {

constexpr float kWorldBoxW = 240, kWorldBoxH = 120;

Rect applyRect(const RectTransform& rt, const Rect& parent, float scale, Vec3 objScale, bool mirror = false) {
    // Mirrored, the rect is laid out from the other side of its parent.
    const float aMinX = mirror ? 1 - rt.anchorMaxX : rt.anchorMinX, aMaxX = mirror ? 1 - rt.anchorMinX : rt.anchorMaxX;
    const float oMinX = mirror ? -rt.offsetMaxX : rt.offsetMinX, oMaxX = mirror ? -rt.offsetMinX : rt.offsetMaxX;
    const float x0 = parent.x + parent.w * aMinX + oMinX * scale;
    const float y0 = parent.y + parent.h * rt.anchorMinY + rt.offsetMinY * scale;
    const float x1 = parent.x + parent.w * aMaxX + oMaxX * scale;
    const float y1 = parent.y + parent.h * rt.anchorMaxY + rt.offsetMaxY * scale;
    Rect r{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    // As layoutRect: the object's scale grows its rect about the centre, so a
    // bar's low-value pulse is seen and not only set.
    if (objScale.x != 1 || objScale.y != 1) {
        const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
        r.w *= std::fabs(objScale.x);
        r.h *= std::fabs(objScale.y);
        r.x = cx - r.w * 0.5f;
        r.y = cy - r.h * 0.5f;
    }
    return r;
}

/// The joystick resized by `k`, keeping the corner nearest the screen's edge,
/// so a bigger stick grows into the screen and not off it.
Rect resized(const Rect& r, const Rect& parent, float k) {
    const float w = r.w * k, h = r.h * k;
    const bool right = r.x + r.w * 0.5f > parent.x + parent.w * 0.5f;
    const bool bottom = r.y + r.h * 0.5f > parent.y + parent.h * 0.5f;
    return {right ? r.x + r.w - w : r.x, bottom ? r.y + r.h - h : r.y, w, h};
}

Color brighter(Color c) {
    return {std::min(1.0f, c.r * 1.2f + 0.08f), std::min(1.0f, c.g * 1.2f + 0.08f), std::min(1.0f, c.b * 1.2f + 0.08f), 1};
}

Color tint(Color c, Color t) { return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a}; }

struct UiWriter {
    RenderList& out;
    CameraState& cam;
    const Input& input;
    size_t count = 0;
    bool screen = false; // the canvas being written is a screen, not a world label
    bool blocking = false; // the layer being written stops taps on its pictures
    const GameObject* layer = nullptr; // the root of the layer being written
    size_t layerBegin = 0;             // its first item

    UiItem& next() {
        if (count == out.ui.size()) out.ui.emplace_back();
        return out.ui[count++];
    }
    void rect(const Rect& r, Color c, float fill, bool rounded, bool circle, int icon = -1) {
        UiItem& it = next();
        it.rect.icon = icon;
        it.kind = UiItem::Kind::Rect;
        it.rect.x = r.x, it.rect.y = r.y, it.rect.w = r.w, it.rect.h = r.h;
        it.rect.color = c;
        it.rect.fill = fill;
        it.rect.rounded = rounded;
        it.rect.circle = circle;
    }
    void label(const Rect& r, const Text& t, float scale) {
        if (t.text.empty()) return;
        const Color ink = readableOn(t, r);
        labelText(r, t.text, ink, labelSize(t.fontSize, scale), t.align, t.fontSize >= 36); // titles bold
    }
    /// The colour a label is drawn in: the game's own, lifted where it would
    /// read poorly on the pictures of its layer behind it (a need in red on a
    /// dark entry). Over the world, with nothing solid behind, it stays.
    Color readableOn(const Text& t, const Rect& r) const {
        const Color c = t.color;
        const float x = r.x + r.w * 0.5f, y = r.y + r.h * 0.5f;
        // Back from the label to the nearest opaque picture under it (mostly
        // the label's own button or panel, a step or two back), then those
        // pictures blended forward.
        constexpr int kMost = 8;
        size_t under[kMost];
        int n = 0;
        for (size_t i = count; i-- > layerBegin && n < kMost;) {
            const UiItem& it = out.ui[i];
            if (it.kind != UiItem::Kind::Rect || it.rect.icon >= 0) continue;
            const UiRect& b = it.rect;
            if (x < b.x || y < b.y || x >= b.x + b.w * b.fill || y >= b.y + b.h) continue;
            under[n++] = i;
            if (b.color.a >= 0.95f) break;
        }
        Color ground{0, 0, 0, 1};
        float solid = 0;
        while (n-- > 0) {
            const UiRect& b = out.ui[under[n]].rect;
            ground = blend(ground, b.color, b.color.a);
            solid += (1 - solid) * b.color.a;
        }
        if (solid < 0.5f) return c;
        // A steady screen asks the same each frame.
        if (!(t.drawnFor == c && t.groundFor == ground)) {
            t.drawnFor = c;
            t.groundFor = ground;
            t.drawnInk = cw::readableOn(c, ground);
        }
        return t.drawnInk;
    }
    void labelText(const Rect& r, const std::string& text, Color c, float size, int align, bool bold) {
        UiItem& it = next();
        it.kind = UiItem::Kind::Label;
        it.label.x = r.x, it.label.y = r.y, it.label.w = r.w, it.label.h = r.h;
        it.label.text = text; // reuses the slot's capacity
        it.label.color = c;
        it.label.size = size;
        it.label.align = align;
        it.label.bold = bold;
    }
    /// A bar for players who read colours poorly: near black behind, the fill
    /// bright and opaque, and how full it is as a number on it.
    void contrastBar(const Rect& r, Color c, float fill, bool rounded) {
        rect(r, {0.02f, 0.02f, 0.03f, 1}, 1, rounded, false);
        rect(r, brighter(c), fill, rounded, false);
        // The number sits at the right end on a near-black chip of its own:
        // where the fill ends under the number, dark ink on the bright part
        // and the dark part beside it read as nothing.
        const std::string number = std::to_string(static_cast<int>(std::lround(fill * 100)));
        const float size = r.h * 0.85f, chipW = std::min(r.w, size * (0.62f * static_cast<float>(number.size()) + 0.5f));
        const Rect chip{r.x + r.w - chipW, r.y, chipW, r.h};
        rect(chip, {0.02f, 0.02f, 0.03f, 1}, 1, rounded, false);
        labelText(chip, number, {1, 1, 1, 1}, size, 0, true);
    }

    [[nodiscard]] bool optionHidden(const Canvas& c) const {
        return !c.option.empty() && std::find(cam.ui.hidden.begin(), cam.ui.hidden.end(), c.option) != cam.ui.hidden.end();
    }

    /// Draws `obj` and its subtree; `parentRect` is what a RectTransform here is laid out in.
    void tree(const GameObject& obj, const Rect& parentRect, const Rect& rootRect, float scale, int depth = 0,
              const float* stackTop = nullptr) {
        if (!obj.activeSelf()) return;
        // One pass over the components, by the role each was given when attached.
        const RectTransform* rt = nullptr;
        const Image* img = nullptr;
        const Button* button = nullptr;
        const Joystick* stick = nullptr;
        const Text* text = nullptr;
        const Canvas* ownCanvas = nullptr;
        const Stack* stack = nullptr;
        for (const auto& c : obj.components()) {
            const Component* p = c.get();
            switch (p->role()) {
            case EngineRole::Canvas:
                if (optionHidden(*static_cast<const Canvas*>(p))) return;
                if (!ownCanvas && p->enabled) ownCanvas = static_cast<const Canvas*>(p);
                break;
            case EngineRole::Stack: if (!stack && p->enabled) stack = static_cast<const Stack*>(p); break;
            case EngineRole::RectTransform: if (!rt) rt = static_cast<const RectTransform*>(p); break;
            case EngineRole::Image: if (!img) img = static_cast<const Image*>(p); break;
            case EngineRole::Button: if (!button) button = static_cast<const Button*>(p); break;
            case EngineRole::Joystick: if (!stick) stick = static_cast<const Joystick*>(p); break;
            case EngineRole::Text: if (!text) text = static_cast<const Text*>(p); break;
            default: break;
            }
        }
        // A screen of its own (a canvas under this one) is drawn at its own order.
        if (&obj != layer && ownCanvas && isLayer(*ownCanvas, screen)) return;
        // Left-handed: the screens' panels and controls (two levels under the
        // canvas) change sides; what is inside each keeps its own order.
        const bool mirror = screen && cam.ui.mirror && depth <= 2;
        Rect r = rt ? applyRect(*rt, parentRect, scale, obj.localScale(), mirror) : parentRect;
        if (stackTop) r.y = *stackTop;
        if (stick && stick->enabled && screen && cam.ui.joystickScale != 1) r = resized(r, parentRect, cam.ui.joystickScale);
        if (img && img->enabled) {
            Color c = img->drawnColor();
            if (button && !button->interactable) c = tint(c, button->disabledTint);
            if (button && button->pressed()) c = tint(c, {0.8f, 0.8f, 0.8f, 1});
            int icon = -1;
            if (!img->icon.empty() && cam.ui.icons) {
                const auto found = cam.ui.icons->find(img->icon);
                if (found != cam.ui.icons->end()) icon = found->second;
            }
            if (icon >= 0) {
                rect(r, c, 1, false, false, icon);
            } else if (img->filled && cam.ui.highContrast) {
                contrastBar(r, c, img->drawnFill(), img->rounded);
            } else {
                rect(r, c, img->filled ? img->drawnFill() : 1.0f, img->rounded, img->circle);
            }
        }
        if (stick && stick->enabled) {
            // The base, unless the scene gave the joystick its own image, and the knob.
            if (!img) rect(r, {1, 1, 1, 0.22f}, 1, false, true);
            const float radius = std::min(r.w, r.h) * 0.5f, knob = radius * 0.45f;
            const float h = std::clamp(input.joystickH, -1.0f, 1.0f), v = std::clamp(input.joystickV, -1.0f, 1.0f);
            const float cx = r.x + r.w * 0.5f + h * (radius - knob), cy = r.y + r.h * 0.5f - v * (radius - knob);
            rect({cx - knob, cy - knob, 2 * knob, 2 * knob}, {1, 1, 1, 0.6f}, 1, false, true);
            cam.targets.push_back({UiTarget::Kind::Joystick, obj.id(), r});
        }
        if (button && button->enabled) {
            cam.targets.push_back({UiTarget::Kind::Button, obj.id(), r});
        } else if (blocking && img && img->enabled && img->drawnColor().a > 0.05f) {
            cam.covers.push_back({UiTarget::Kind::Cover, obj.id(), r});
        }
        if (text && text->enabled) label(r, *text, scale);
        // As layoutRect: children lay out in this rect only when this object has
        // a RectTransform of its own, else in the canvas's whole area.
        const Rect childParent = rt ? r : rootRect;
        const float childScale = scale * subtreeScale(obj);
        if (stack) {
            stacked(obj, *stack, childParent, rootRect, childScale, depth + 1);
            return;
        }
        for (ObjectId c : obj.children())
            if (const GameObject* child = resolveObject(c)) tree(*child, childParent, rootRect, childScale, depth + 1);
    }

    /// A stack's children one under another (see Stack).
    void stacked(const GameObject& obj, const Stack& stack, const Rect& area, const Rect& rootRect, float scale,
                 int depth) {
        float top = area.y;
        for (ObjectId c : obj.children()) {
            const GameObject* child = resolveObject(c);
            if (!child || !child->activeSelf()) continue;
            const RectTransform* rt = child->getComponent<RectTransform>();
            if (!rt) continue;
            const bool mirror = screen && cam.ui.mirror && depth <= 2;
            Rect r = applyRect(*rt, area, scale, child->localScale(), mirror);
            r.y = top;
            if (r.y + r.h > area.y + area.h || underControl(r)) continue;
            tree(*child, area, rootRect, scale, depth, &top);
            top += r.h + stack.spacing * scale;
        }
    }

    bool underControl(const Rect& r) const {
        for (const UiTarget& t : cam.targets)
            if (t.kind != UiTarget::Kind::Cover && overlaps(r, t.rect)) return true;
        return false;
    }

    /// A canvas under a screen's canvas is a layer of its own; under a world
    /// label it is part of the label.
    static bool isLayer(const Canvas& c, bool onScreen) { return onScreen && !c.worldSpace; }

    /// A panel that pulses (the offer shrinking as it leaves) takes what is in
    /// it along: shrinking only its own rect left its button where it was and
    /// drew it over the panel's text.
    static float subtreeScale(const GameObject& obj) {
        const Vec3 s = obj.localScale();
        if (s.x == 1 && s.y == 1) return 1;
        return std::min(std::fabs(s.x), std::fabs(s.y));
    }

    /// The rect a layer's root is laid out in: its parents' layout from the
    /// top canvas down, as tree() would have walked it. `depth` receives the
    /// root's depth under the top canvas.
    Rect layerParent(const GameObject& root, const Rect& box, float scale, int& depth) const {
        const GameObject* chain[32];
        int n = 0;
        for (const GameObject* p = root.parent(); p && n < 32; p = p->parent()) chain[n++] = p;
        Rect parentRect = box;
        depth = n;
        for (int i = n - 1; i >= 0; --i) {
            const GameObject& o = *chain[i];
            const RectTransform* rt = o.getComponent<RectTransform>();
            const bool mirror = cam.ui.mirror && n - 1 - i <= 2;
            parentRect = rt ? applyRect(*rt, parentRect, scale, o.localScale(), mirror) : box;
            scale *= subtreeScale(o);
        }
        return parentRect;
    }
};

/// The topmost ancestor of `obj` carrying a canvas; null when none does.
const GameObject* topCanvasAbove(const GameObject& obj) {
    const GameObject* top = nullptr;
    for (const GameObject* p = obj.parent(); p; p = p->parent())
        for (const auto& c : p->components())
            if (c->role() == EngineRole::Canvas) top = p;
    return top;
}

bool worldCanvas(const GameObject& obj) {
    for (const auto& c : obj.components())
        if (c->role() == EngineRole::Canvas) return static_cast<const Canvas*>(c.get())->worldSpace;
    return false;
}

Vec3 viewRight(Vec3 forward) {
    Vec3 up{0, 1, 0};
    if (std::fabs(dot(forward, up)) > 0.9999f) up = {0, 0, 1};
    // The world is left-handed (x right when facing +z).
    return cross(up, forward).normalized();
}

bool within(const GameObject* obj, const GameObject& root) {
    for (; obj; obj = obj->parent())
        if (obj == &root) return true;
    return false;
}

/// Trees, roofs and rocks between the eye and the castaway are drawn
/// see-through, so the player never loses sight of the one they steer. The
/// last stretch before the castaway is left out: what it stands on or holds
/// stays solid. A mesh fades over kFadeTime of world time as it comes into the
/// line and back as it leaves it: one that blinked would flicker as a
/// trunk's edge crosses the line.
void fadeBetween(RenderList& out, CameraState& cam, const GameObject& followed, Vec3 eye, Vec3 focus, float dt) {
    constexpr float kKeepNear = 0.6f, kSeeThrough = 0.3f, kFadeTime = 0.25f;
    const float length = distance(eye, focus);
    if (length <= kKeepNear) return;
    const float step = dt / kFadeTime;
    const Vec3 end = eye + (focus - eye) * ((length - kKeepNear) / length);
    // The box round the sight line: most meshes are far from it, and six
    // comparisons tell so before the exact test.
    const Vec3 lo{std::min(eye.x, end.x), std::min(eye.y, end.y), std::min(eye.z, end.z)};
    const Vec3 hi{std::max(eye.x, end.x), std::max(eye.y, end.y), std::max(eye.z, end.z)};
    // Mostly nothing is fading, and then a mesh off the line needs no look at its own fade.
    const bool anyFading = cam.fading > 0;
    int fading = 0;
    for (size_t i = 0; i < out.instances.size(); ++i) {
        DrawInstance& d = out.instances[i];
        if (d.color.a <= kSeeThrough) continue;
        const float* m = d.model;
        // The unit mesh fits in a cube of ±0.5: its world box from the matrix's columns.
        const Vec3 centre{m[12], m[13], m[14]};
        const Vec3 half{0.5f * (std::fabs(m[0]) + std::fabs(m[4]) + std::fabs(m[8])),
                        0.5f * (std::fabs(m[1]) + std::fabs(m[5]) + std::fabs(m[9])),
                        0.5f * (std::fabs(m[2]) + std::fabs(m[6]) + std::fabs(m[10]))};
        // The box test first: few meshes are in the way, and the walk up the
        // parents to the castaway is the dearer of the two.
        const bool inBox = !(centre.x + half.x < lo.x || centre.x - half.x > hi.x || centre.y + half.y < lo.y ||
                             centre.y - half.y > hi.y || centre.z + half.z < lo.z || centre.z - half.z > hi.z);
        if (!inBox && !(anyFading && cam.meshes[i]->sightFade > 0)) continue;
        const MeshRenderer& mr = *cam.meshes[i];
        const bool inLine = inBox && segmentHitsBox(eye, end, centre, half) && !within(&mr.gameObject(), followed);
        const float fade = std::clamp(mr.sightFade + (inLine ? step : -step), 0.0f, 1.0f);
        mr.sightFade = fade;
        fading += fade > 0;
        d.color.a += (kSeeThrough - d.color.a) * fade;
    }
    cam.fading = fading;
}

} // namespace

void appendMeshes(const GameObject& root, std::vector<DrawInstance>& out, bool evenInactive) {
    if (!evenInactive && !root.activeSelf()) return;
    for (const auto& c : root.components()) {
        if (c->role() != EngineRole::MeshRenderer) continue;
        const auto* mr = static_cast<const MeshRenderer*>(c.get());
        if (!mr->enabled || !mr->visible || mr->color.a <= 0) continue;
        DrawInstance& d = out.emplace_back();
        d.shape = mr->shape;
        d.color = mr->color;
        std::memcpy(d.model, mr->worldMatrix(), sizeof d.model);
    }
    for (ObjectId c : root.children())
        if (const GameObject* child = resolveObject(c)) appendMeshes(*child, out, evenInactive);
}

bool segmentHitsBox(Vec3 a, Vec3 b, Vec3 centre, Vec3 half) {
    float t0 = 0, t1 = 1;
    const float from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
    const float lo[3] = {centre.x - half.x, centre.y - half.y, centre.z - half.z};
    const float hi[3] = {centre.x + half.x, centre.y + half.y, centre.z + half.z};
    for (int k = 0; k < 3; ++k) {
        const float d = to[k] - from[k];
        if (std::fabs(d) < 1e-9f) {
            if (from[k] < lo[k] || from[k] > hi[k]) return false;
            continue;
        }
        float ta = (lo[k] - from[k]) / d, tb = (hi[k] - from[k]) / d;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

bool projectToScreen(const RenderList& list, Vec3 p, float& x, float& y, float* depth) {
    Vec3 f = (list.cameraTarget - list.cameraEye).normalized();
    if (f.lengthSq() == 0) f = {0, 0, 1};
    const Vec3 r = viewRight(f), u = cross(f, r);
    const Vec3 d = p - list.cameraEye;
    const float z = dot(d, f);
    if (depth) *depth = z;
    if (z <= 0.05f) return false;
    const float tanY = std::tan(radians(list.fovYDeg * 0.5f));
    const float aspect = list.viewportH > 0 ? static_cast<float>(list.viewportW) / static_cast<float>(list.viewportH) : 1;
    const float nx = dot(d, r) / (z * tanY * aspect), ny = dot(d, u) / (z * tanY);
    x = (nx * 0.5f + 0.5f) * static_cast<float>(list.viewportW);
    y = (0.5f - ny * 0.5f) * static_cast<float>(list.viewportH);
    return true;
}

namespace {

/// The terrain and the sea around it.
void fillTerrain(const Terrain* terrain, RenderList& out, CameraState& cam) {
    out.terrain.present = terrain != nullptr;
    if (terrain) {
        const GameObject& tobj = terrain->gameObject();
        if (!(tobj.id() == cam.terrainObject)) {
            cam.terrainObject = tobj.id();
            ++cam.terrainRevision;
        }
        const Vec3 centre = tobj.position();
        out.terrain.size = terrain->size;
        out.terrain.originX = centre.x - terrain->size * 0.5f;
        out.terrain.originZ = centre.z - terrain->size * 0.5f;
        out.terrain.revision = cam.terrainRevision;
        // The renderer samples these only while drawing this very list (or
        // making the ground's mesh of it before the first draw, while nothing
        // changes the world).
        out.terrain.heightAt = [terrain](float x, float z) { return terrain->heightAt(x, z); };
        out.terrain.colorAt = [terrain](float x, float z, float h) {
            return terrain->colorAt(x, z, h);
        };
        out.seaLevel = terrain->seaLevel;
    } else {
        out.terrain.heightAt = nullptr;
        out.terrain.colorAt = nullptr;
        out.seaLevel = 0;
    }
    out.sea = true;
}

} // namespace

void buildTerrainView(World& world, RenderList& out, CameraState& cam) {
    const Terrain* terrain = nullptr;
    for (const Component* c : world.drawables())
        if (c->role() == EngineRole::Terrain && c->enabled && c->gameObject().activeInHierarchy()) {
            terrain = static_cast<const Terrain*>(c);
            break;
        }
    fillTerrain(terrain, out, cam);
}

void buildRenderList(World& world, RenderList& out, int viewportW, int viewportH, CameraState& cam) {
    out.viewportW = viewportW;
    out.viewportH = viewportH;
    out.instances.clear();
    cam.meshes.clear();
    cam.targets.clear();
    cam.canvases.clear();
    out.time = static_cast<float>(std::fmod(world.time(), 3600.0));

    const Terrain* terrain = nullptr;
    const Camera* camera = nullptr;
    const Environment* env = nullptr;
    // The world keeps what is drawn apart, in its objects' creation order.
    for (const Component* c : world.drawables()) {
        if (!c->enabled) continue;
        const GameObject& obj = c->gameObject();
        if (!obj.activeInHierarchy()) continue;
        switch (c->role()) {
        case EngineRole::MeshRenderer: {
            const auto* mr = static_cast<const MeshRenderer*>(c);
            if (!mr->visible || mr->color.a <= 0) break;
            DrawInstance& d = out.instances.emplace_back();
            cam.meshes.push_back(mr);
            d.shape = mr->shape;
            d.color = mr->color;
            std::memcpy(d.model, mr->worldMatrix(), sizeof d.model);
            break;
        }
        case EngineRole::Canvas: {
            const auto* canvas = static_cast<const Canvas*>(c);
            const GameObject* top = topCanvasAbove(obj);
            if (!top) {
                cam.canvases.push_back({canvas, 0, false});
            } else if (!canvas->worldSpace && !worldCanvas(*top)) {
                cam.canvases.push_back({canvas, 0, true});
            }
            break;
        }
        case EngineRole::Terrain:
            if (!terrain) terrain = static_cast<const Terrain*>(c);
            break;
        case EngineRole::Camera:
            if (!camera) camera = static_cast<const Camera*>(c);
            break;
        case EngineRole::Environment:
            if (!env) env = static_cast<const Environment*>(c);
            break;
        default: break;
        }
    }

    fillTerrain(terrain, out, cam);

    // Environment (or a clear day).
    const Environment defaults;
    const Environment& e = env ? *env : defaults;
    out.skyTop = e.skyTop;
    out.skyHorizon = e.skyHorizon;
    out.fogColor = e.fogColor;
    out.fogStart = e.fogStart;
    out.fogEnd = e.fogEnd;
    out.sunDir = e.sunDir;
    out.ambient = e.ambient;
    out.rain = std::clamp(e.rain, 0.0f, 1.0f);
    out.waveScale = std::max(e.waves, 0.0f);
    out.seaColor = e.seaColor;
    out.flash = e.flashAt(world.time());

    // Camera, smoothed over world time (so a paused world holds the view still).
    if (camera) {
        const Camera::Aim aim = camera->aim();
        out.fovYDeg = camera->fovY;
        const double now = world.time();
        const float dt = static_cast<float>(std::clamp(now - cam.time, 0.0, 0.5));
        const bool jump = cam.valid && distance(cam.eye, aim.eye) > 40;
        if (!cam.valid || jump || camera->smooth <= 0) {
            cam.eye = aim.eye;
            cam.target = aim.target;
        } else {
            const float k = 1 - std::exp(-3.0f * dt / camera->smooth);
            cam.eye = lerp(cam.eye, aim.eye, k);
            cam.target = lerp(cam.target, aim.target, k);
        }
        cam.valid = true;
        cam.time = now;
        out.cameraEye = cam.eye;
        out.cameraTarget = cam.target;
        if (const GameObject* f = camera->follow.get())
            fadeBetween(out, cam, *f, cam.eye, f->position() + Vec3{0, camera->lookHeight, 0}, dt);
    } else {
        cam.valid = false;
    }

    // Interface: labels pinned in the world first, whatever their sort order, so
    // a tree's name or a grove's hint never lies over an open screen; then the
    // screens by sort order, then creation order (the walk's order).
    for (size_t i = 0; i < cam.canvases.size(); ++i) {
        const Canvas& c = *cam.canvases[i].canvas;
        cam.canvases[i].order = (static_cast<uint64_t>(c.worldSpace ? 0u : 1u) << 63) |
                                (static_cast<uint64_t>(static_cast<uint32_t>(c.sortOrder) ^ 0x80000000u) << 31) |
                                (i & 0x7fffffffu);
    }
    std::sort(cam.canvases.begin(), cam.canvases.end(),
              [](const CameraState::CanvasEntry& a, const CameraState::CanvasEntry& b) { return a.order < b.order; });
    const float w = static_cast<float>(viewportW), h = static_cast<float>(viewportH);
    const float scale = interfaceScale(w, h), screenScale = interfaceScale(w, h, cam.ui.hudScale);
    UiWriter ui{out, cam, world.input()};
    cam.pinned.clear();
    for (const CameraState::CanvasEntry& entry : cam.canvases) {
        const Canvas& canvas = *entry.canvas;
        const GameObject& root = canvas.gameObject();
        const Rect screenBox{0, 0, w, h};
        ui.screen = !canvas.worldSpace;
        ui.blocking = canvas.blocking;
        ui.layer = &root;
        ui.layerBegin = ui.count;
        if (!canvas.worldSpace) {
            // A screen's pictures stop taps for what lies below the screen,
            // never for its own buttons (a lock drawn over a locked recipe).
            const size_t layerTargets = cam.targets.size();
            cam.covers.clear();
            int depth = 0;
            const Rect parent = entry.layer ? ui.layerParent(root, screenBox, screenScale, depth) : screenBox;
            ui.tree(root, parent, screenBox, screenScale, depth);
            cam.targets.insert(cam.targets.begin() + static_cast<std::ptrdiff_t>(layerTargets), cam.covers.begin(),
                               cam.covers.end());
            continue;
        }
        float sx = 0, sy = 0, depth = 0;
        if (!projectToScreen(out, root.position() + canvas.worldOffset, sx, sy, &depth)) continue;
        if (distance(out.cameraEye, root.position() + canvas.worldOffset) > canvas.maxDistance) continue;
        const Rect box{sx - kWorldBoxW * scale * 0.5f, sy - kWorldBoxH * scale * 0.5f, kWorldBoxW * scale,
                       kWorldBoxH * scale};
        PinnedLabel& pin = cam.pinned.emplace_back();
        pin.itemBegin = ui.count;
        pin.targetBegin = cam.targets.size();
        pin.sortOrder = canvas.sortOrder;
        pin.depth = depth;
        ui.tree(root, box, box, scale);
        pin.itemEnd = ui.count;
        pin.targetEnd = cam.targets.size();
    }
    cam.pinnedItems = clearPinnedLabels(out.ui, ui.count, cam.targets, cam.pinned, cam.occupied, w, h);
    out.ui.resize(ui.count);
    // Drawn last is on top: hit-tests go topmost first.
    std::reverse(cam.targets.begin(), cam.targets.end());
}

} // namespace cw
