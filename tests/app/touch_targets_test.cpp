// touch_targets_test.cpp — every button and the joystick of every panel stay
// big enough for a thumb on every landscape phone: at least 48 CSS px (9 mm)
// each way, at the smallest and the largest interface size and joystick size.
// In the browser the interface is laid out in CSS pixels.
#include "engine/object.h"
#include "platform/player_prefs.h"
#include "engine/render_build.h"
#include "support/game_fixture.h"
#include "support/screen_sizes.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

class TouchTargets : public test::GameFixture,
                     public ::testing::WithParamInterface<std::tuple<const char*, test::ScreenSize>> {};

TEST_P(TouchTargets, EveryTargetOfEveryPanelIsAThumbWide) {
    const auto [scene, s] = GetParam();
    loadScene(scene);
    frames(3);
    // Every panel at once (menus, build list, inventory, workbench, death):
    // what matters is each target's size, not whether they overlap.
    std::vector<cw::GameObject*> all;
    world->forEachObject([&](cw::GameObject& o) { all.push_back(&o); });
    for (cw::GameObject* o : all) o->setActive(true);
    for (float hud : {cw::PlayerPrefs::kMinHudScale, cw::PlayerPrefs::kMaxHudScale})
        for (float stick : {cw::PlayerPrefs::kMinJoystick, cw::PlayerPrefs::kMaxJoystick}) {
            cw::RenderList list;
            cw::CameraState cam;
            cam.ui.hudScale = hud;
            cam.ui.joystickScale = stick;
            cw::buildRenderList(*world, list, s.w, s.h, cam);
            ASSERT_GT(cam.targets.size(), 1u);
            for (const cw::UiTarget& t : cam.targets) {
                if (t.kind == cw::UiTarget::Kind::Cover) continue; // a screen's panel, nothing to press
                const cw::GameObject* o = world->get(t.object);
                EXPECT_GE(std::min(t.rect.w, t.rect.h), cw::kThumb)
                    << (o ? o->name : std::string("?")) << " is " << t.rect.w << " x " << t.rect.h
                    << " at interface " << hud << ", joystick " << stick;
            }
        }
}

std::vector<test::ScreenSize> phones() {
    std::vector<test::ScreenSize> out;
    for (const test::ScreenSize& s : test::kScreens)
        if (s.phone) out.push_back(s);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Phones, TouchTargets,
                         ::testing::Combine(::testing::Values("StartScene", "Light"),
                                            ::testing::ValuesIn(phones())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    test::sizeName(std::get<1>(info.param));
                         });

} // namespace
