// icon_scenes.h — the pictures of tools and buildings the menus show, from their models.
//
//   iconNames    every icon the world's interface images ask for, first use first
//   iconMeshes   the model behind a name: a template, else a scene object of that name
//   iconScene    a model framed for a picture: from the front, a little right and
//                above, filling the picture, on a background the atlas makes clear
//   IconBaker    bakes the current scene's icons into the renderer once per scene
//
// The icons are the game's own meshes drawn by the game's own renderer once when a
// scene starts, so a new tool or building gets its picture from its data alone.
#pragma once

#include "engine/assets.h"
#include "engine/render_list.h"
#include "engine/world.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace cw::desktop {

class Renderer;

[[nodiscard]] std::vector<std::string> iconNames(const World& world);
/// False when no template or object of that name has meshes.
[[nodiscard]] bool iconMeshes(World& world, AssetLibrary& assets, const std::string& name,
                              std::vector<DrawInstance>& out, Quat& facing);
/// Frames `meshes` for a picture; `facing` turns the view with the model.
[[nodiscard]] RenderList iconScene(const std::vector<DrawInstance>& meshes, Quat facing);

class IconBaker {
  public:
    /// Bakes again when the world holds a scene it has not baked for.
    void update(World& world, AssetLibrary& assets, Renderer& renderer, int sceneLoads);
    /// Icon names to atlas cells (for UiOptions::icons).
    [[nodiscard]] const std::unordered_map<std::string, int>& cells() const { return cells_; }

  private:
    int bakedFor_ = -1;
    std::unordered_map<std::string, int> cells_;
};

} // namespace cw::desktop
