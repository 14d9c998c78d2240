// renderer.h — draws a cw::RenderList with OpenGL 3.3 core (ES 3.0 subset).
//
//   RendererOptions  font files
//   RendererStats    what the last frame cost: draw calls, instances, triangles,
//                    and the terrain pass's time when asked for (timeTerrainPass)
//   Renderer         init (shaders, unit meshes, font atlas), draw, shutdown, and
//                    bakeIcons: small scenes drawn once into the interface's icon atlas
//   Renderer::prepareTerrain  the ground's mesh made on another thread before the first draw
//
// A frame is drawn as: terrain (rebuilt when its revision changes; its
// patches near to far, each at the detail its distance needs, in one call),
// opaque instances near to far, the sky dome where nothing was drawn, the sea
// (not where dry land hides it), translucent instances far to near, rain,
// lightning flash, then the interface in rect and text runs. Lighting and fog
// are worked out per vertex everywhere, so a pixel costs about one read and
// one write: the software renderer and a phone pay for pixels first.
// Instances outside the view, past the fog or under a pixel are culled; the
// rest are drawn instanced, one call per shape, detail and pass, whatever
// their number.
#pragma once

#include "app/frontend/font.h"
#include "engine/render_list.h"

#include <memory>
#include <string>
#include <vector>

namespace cw::desktop {

struct RendererOptions {
    std::string regularFont = Font::kRegularPath;
    std::string boldFont = Font::kBoldPath;
};

struct RendererStats {
    int drawCalls = 0;
    int instances = 0;       // drawn
    int culled = 0;          // outside the view or beyond the fog
    int terrainTriangles = 0;
    int terrainPatches = 0;  // drawn, each at its level of detail
    int seaChunks = 0;       // drawn: in view and not under dry land
    int uiVertices = 0;
    int terrainBuilds = 0; // since init
    double terrainMs = 0;  // the terrain pass alone, finished; 0 unless timeTerrainPass(true)
    double terrainCpuMs = 0; // the same pass's CPU time, the GL's threads included
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Needs a current GL context with gl::load() done. False with error() when
    /// a shader fails; a missing font is not an error (no text is drawn).
    [[nodiscard]] bool init(const RendererOptions& options = {});
    void shutdown();
    [[nodiscard]] const std::string& error() const;

    /// Starts making the mesh of `list`'s terrain on a thread of its own
    /// (about 6 % of the windowed start's instructions, done while the window
    /// opens); the first draw of the same terrain then only uploads it. Its
    /// closures read the world: call finishPreparing() before anything changes
    /// the world. Without threads it does nothing (the draw makes the mesh).
    void prepareTerrain(const RenderList& list);
    void finishPreparing();
    /// True when drawing `list` would first make its ground's mesh (a new
    /// scene's): a frame loop can leave that to the next frame, so loading a
    /// scene and making its ground are not one long frame.
    [[nodiscard]] bool needsGround(const RenderList& list) const;

    /// Draws `list` into the bound framebuffer of `pixelW` x `pixelH` pixels.
    /// Interface coordinates are in list.viewportW x list.viewportH and are
    /// scaled to the framebuffer (so a high-DPI window keeps the layout).
    void draw(const RenderList& list, int pixelW, int pixelH);

    /// Draws each of `scenes` once into a `cell` x `cell` picture and keeps
    /// them as the icon atlas that interface rects with `icon` >= 0 show (cell
    /// i is scenes[i]). Everything but the scene's meshes (sky, fog) is made
    /// transparent. Rebinds framebuffer 0 afterwards: bind the frame's target
    /// again before drawing.
    void bakeIcons(const std::vector<RenderList>& scenes, int cell = 128);
    /// The last baked atlas, as RGBA rows (top first), and its grid.
    [[nodiscard]] const std::vector<uint8_t>& iconAtlas(int* width = nullptr, int* height = nullptr) const;

    [[nodiscard]] const RendererStats& stats() const;
    /// Finishes the GL's work before and after the terrain pass and keeps its
    /// time in stats().terrainMs. A measurement aid: the two waits cost the
    /// frame the overlap of the terrain with what the CPU does around it.
    void timeTerrainPass(bool on);
    [[nodiscard]] const Font& font() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace cw::desktop
