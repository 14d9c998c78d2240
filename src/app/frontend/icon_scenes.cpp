// icon_scenes.cpp — finding, framing and baking the models behind the menus' icons.
#include "app/frontend/icon_scenes.h"

#include "app/frontend/renderer.h"
#include "engine/object.h"
#include "engine/render_build.h"
#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace cw::desktop {

namespace {

// Turns the icon names used by interface images into small framed scenes and hands them to the
// renderer in one batch. IconBaker::update drives it: iconNames gathers the names, iconMeshes
// finds a template or a scene object for each, and iconScene sets up camera and light. A name's
// cell is its scene's position in that batch.
bool hasMeshes(const GameObject& o) {
    if (o.getComponent<MeshRenderer>()) return true;
    for (ObjectId c : o.children())
        if (const GameObject* child = resolveObject(c); child && hasMeshes(*child)) return true;
    return false;
}

} // namespace

std::vector<std::string> iconNames(const World& world) {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    world.forEachObject([&](GameObject& o) {
        if (const Image* img = o.getComponent<Image>();
            img && !img->icon.empty() && seen.insert(img->icon).second)
            names.push_back(img->icon);
    });
    return names;
}

bool iconMeshes(World& world, AssetLibrary& assets, const std::string& name,
                std::vector<DrawInstance>& out, Quat& facing) {
    out.clear();
    facing = Quat{};
    std::string error;
    if (const TemplateAsset* t = assets.templ(name, &error)) {
        {
            // A scratch world: the template's components are made but never started.
            World scratch;
            if (GameObject* root = assets.instantiate(scratch, *t, {0, 0, 0}, Quat{}, nullptr))
                appendMeshes(*root, out, false);
        }
        // A world makes itself the current one; the game's must be again.
        world.makeCurrent();
        // A template without meshes ends the search here; scene objects of the same name are not
        // tried.
        return !out.empty();
    }
    const GameObject* found = nullptr;
    world.forEachObject([&](GameObject& o) {
        // The walk goes on after a match, so `found` keeps the first one.
        if (!found && o.name == name && hasMeshes(o)) found = &o;
    });
    if (!found) return false;
    facing = found->worldPose().rotation;
    appendMeshes(*found, out, true);
    return !out.empty();
}

RenderList iconScene(const std::vector<DrawInstance>& meshes, Quat facing) {
    RenderList l;
    l.instances = meshes;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const DrawInstance& d : meshes) {
        const float* m = d.model;
        const Vec3 c{m[12], m[13], m[14]};
        // Half the size of the upright box around a unit cube moved by the column-major matrix.
        // Absolute values keep turned axes from cancelling: a cube scaled to 2 along x and turned
        // 45 degrees about y gives 0.5 * (1.41 + 0 + 0.71) = 1.06 along x.
        const Vec3 h{0.5f * (std::fabs(m[0]) + std::fabs(m[4]) + std::fabs(m[8])),
                     0.5f * (std::fabs(m[1]) + std::fabs(m[5]) + std::fabs(m[9])),
                     0.5f * (std::fabs(m[2]) + std::fabs(m[6]) + std::fabs(m[10]))};
        lo = {std::min(lo.x, c.x - h.x), std::min(lo.y, c.y - h.y), std::min(lo.z, c.z - h.z)};
        hi = {std::max(hi.x, c.x + h.x), std::max(hi.y, c.y + h.y), std::max(hi.z, c.z + h.z)};
    }
    const Vec3 centre = (lo + hi) * 0.5f;
    // The lower limit keeps the camera away from the centre when a model has almost no size.
    const float radius = std::max((hi - lo).length() * 0.5f, 0.05f);
    l.fovYDeg = 30;
    const Vec3 from = facing.rotate(Vec3{0.55f, 0.45f, -1}.normalized());
    // About as far as the model's bounding sphere needs: long thin tools fill the picture.
    const float dist = radius / std::sin(radians(l.fovYDeg * 0.5f)) * 0.9f;
    l.cameraEye = centre + from * dist;
    l.cameraTarget = centre;
    // Turned with the model like the camera, so each icon is lit from the same side of its
    // picture.
    l.sunDir = facing.rotate(Vec3{-0.3f, -1, 0.5f});
    l.ambient = 0.6f;
    l.sea = false;
    l.terrain.present = false;
    l.fogStart = 1e4f;
    l.fogEnd = 2e4f;
    l.viewportW = l.viewportH = 128;
    return l;
}

void IconBaker::update(World& world, AssetLibrary& assets, Renderer& renderer, int sceneLoads) {
    if (sceneLoads == bakedFor_) return;
    // Noted before the work, so names without a model are not looked up again until `sceneLoads`
    // changes.
    bakedFor_ = sceneLoads;
    cells_.clear();
    std::vector<RenderList> scenes;
    std::vector<DrawInstance> meshes;
    for (const std::string& name : iconNames(world)) {
        Quat facing;
        if (!iconMeshes(world, assets, name, meshes, facing)) continue;
        // The size before the push is this scene's index; skipped names leave no gap.
        cells_[name] = static_cast<int>(scenes.size());
        scenes.push_back(iconScene(meshes, facing));
    }
    renderer.bakeIcons(scenes);
}

} // namespace cw::desktop
