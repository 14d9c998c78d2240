// icon_scenes_test.cpp — the menus' pictures: every icon the island asks for has a
// model, a model is framed whole, and the baked atlas holds the model on a clear ground.
#include "app/frontend/icon_scenes.h"

#include "app/frontend/renderer.h"
#include "app/frontend/window.h"
#include "engine/render_build.h"
#include "runner/session.h"
#include "support/offscreen_gl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace cw::desktop {
namespace {

TEST(DesktopIconScenesTest, EveryIconOfTheIslandHasAModelFramedWhole) {
    std::ostringstream diag;
    GameSession s(&diag);
    AppOptions o;
    o.scene = "Light";
    o.storePath = ::testing::TempDir() + "castaway_icons.sqlite";
    std::string err;
    ASSERT_TRUE(s.open(o, &err)) << err;
    const std::vector<std::string> names = iconNames(s.world());
    // Eight tools (workbench and Bag share them), fifteen buildings, seven
    // materials and foods (counters and Bag), four vitals, and the compass's
    // castaway, workbench and natives' hut (its camp, spring and berries share
    // the campfire's, water's and berries' pictures).
    EXPECT_EQ(names.size(), 37u);
    for (const std::string& name : names) {
        std::vector<DrawInstance> meshes;
        Quat facing;
        ASSERT_TRUE(iconMeshes(s.world(), s.assets(), name, meshes, facing))
            << name << " names no model";
        const RenderList l = iconScene(meshes, facing);
        for (const DrawInstance& d : l.instances) {
            float x = 0, y = 0;
            ASSERT_TRUE(projectToScreen(l, {d.model[12], d.model[13], d.model[14]}, x, y)) << name;
            EXPECT_TRUE(x >= 0 && y >= 0 && x <= l.viewportW && y <= l.viewportH)
                << name << " part off the picture";
        }
    }
    ASSERT_NE(s.player(), nullptr) << "the game's world is still the current one";
    EXPECT_EQ(World::current(), &s.world());
}

TEST(DesktopIconScenesTest, TheAtlasHoldsTheModelOnAClearGround) {
    if (!test::haveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    test::OffscreenGl gl;
    const std::string why = gl.open(64, 64);
    ASSERT_TRUE(why.empty()) << why;
    Renderer& renderer = gl.renderer;
    DrawInstance red, blue;
    red.color = {0.9f, 0.1f, 0.1f, 1};
    blue.color = {0.1f, 0.2f, 0.9f, 1};
    blue.model[12] = 10; // far to the side: framed with the red one
    renderer.bakeIcons({iconScene({red}, Quat{}), iconScene({red, blue}, Quat{})}, 32);
    int w = 0, h = 0;
    const std::vector<uint8_t>& atlas = renderer.iconAtlas(&w, &h);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 32);
    const auto at = [&](int x, int y) {
        return atlas.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    };
    const uint8_t* centre = at(16, 16);
    EXPECT_EQ(centre[3], 255) << "the box, opaque";
    EXPECT_GT(centre[0], centre[2] + 40) << "in its own red";
    EXPECT_EQ(at(1, 1)[3], 0) << "the sky around it is clear";
    EXPECT_EQ(at(33, 1)[3], 0);
    int blueSeen = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            if (at(x, y)[3] == 255 && at(x, y)[2] > at(x, y)[0] + 40) ++blueSeen;
    EXPECT_GT(blueSeen, 0) << "the second cell shows both boxes";
}

} // namespace
} // namespace cw::desktop
