// touch_targets_test.cpp — every button and the joystick of every panel stay
// big enough for a thumb on a small landscape phone: at least 48 CSS px (9 mm)
// each way. In the browser the interface is laid out in CSS pixels.
#include "platform/object.h"
#include "platform/render_build.h"
#include "support/game_fixture.h"

#include <string>
#include <vector>

namespace {

struct Screen {
    const char* scene;
    int w, h; // CSS px, landscape
};

class TouchTargets : public test::GameFixture, public ::testing::WithParamInterface<Screen> {};

TEST_P(TouchTargets, EveryTargetOfEveryPanelIsAtLeast48CssPixels) {
    const Screen s = GetParam();
    loadScene(s.scene);
    frames(3);
    // Every panel at once (menus, build list, inventory, workbench, death):
    // what matters is each target's size, not whether they overlap.
    std::vector<cw::GameObject*> all;
    world->forEachObject([&](cw::GameObject& o) { all.push_back(&o); });
    for (cw::GameObject* o : all) o->setActive(true);
    cw::RenderList list;
    cw::CameraState cam;
    cw::buildRenderList(*world, list, s.w, s.h, cam);
    ASSERT_GT(cam.targets.size(), 1u);
    for (const cw::UiTarget& t : cam.targets) {
        const cw::GameObject* o = world->get(t.object);
        EXPECT_GE(std::min(t.rect.w, t.rect.h), 48.0f)
            << (o ? o->name : std::string("?")) << " is " << t.rect.w << " x " << t.rect.h;
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, TouchTargets,
                         ::testing::Values(Screen{"StartScene", 915, 412}, Screen{"Light", 915, 412},
                                           Screen{"Light", 844, 390}),
                         [](const auto& info) {
                             return std::string(info.param.scene) + "_" + std::to_string(info.param.w) +
                                    "x" + std::to_string(info.param.h);
                         });

} // namespace
