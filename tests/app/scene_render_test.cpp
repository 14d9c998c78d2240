// scene_render_test.cpp — the shipped scenes drawn as the player sees them.
//
//   RenderSceneTest  start menu, ship and island through a real game session,
//                    checked against what the frame's own RenderList says is there:
//                    the sky at the top, the ground under the camera's aim, every
//                    opaque bar in its colour (filled part only), labels' text;
//                    every screen's text readable in its box at every supported
//                    size and interface scale
//
// The scenes are the game's data and change as it grows, so nothing here assumes
// a layout: sample points come from the list, and points that a later interface
// item covers are skipped. Needs a display (xvfb-run in CI); skipped without.
#include "app/frontend/advert_overlay.h"
#include "app/frontend/renderer.h"
#include "app/frontend/screenshot.h"
#include "app/frontend/settings_screen.h"
#include "app/frontend/window.h"
#include "engine/ads.h"
#include "engine/render_build.h"
#include "runner/script.h"
#include "runner/session.h"
#include "support/offscreen_gl.h"
#include "support/screen_sizes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace cw::desktop {
namespace {

constexpr int kW = 640, kH = 360;

struct Px {
    float r, g, b;
};

Px px(const Image& img, int x, int y) {
    const uint8_t* p = img.at(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1));
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

float diff(Px a, Color c) { return std::max({std::fabs(a.r - c.r), std::fabs(a.g - c.g), std::fabs(a.b - c.b)}); }

/// True when an interface item drawn after `index` covers (x, y).
bool coveredAfter(const RenderList& l, size_t index, float x, float y) {
    for (size_t i = index + 1; i < l.ui.size(); ++i) {
        const UiItem& it = l.ui[i];
        const float alpha = it.kind == UiItem::Kind::Rect ? it.rect.color.a : it.label.color.a;
        if (alpha < 0.05f) continue; // invisible overlays (a faded flash, a hidden tint) cover nothing
        const float bx = it.kind == UiItem::Kind::Rect ? it.rect.x : it.label.x;
        const float by = it.kind == UiItem::Kind::Rect ? it.rect.y : it.label.y;
        const float bw = it.kind == UiItem::Kind::Rect ? it.rect.w * it.rect.fill : it.label.w;
        const float bh = it.kind == UiItem::Kind::Rect ? it.rect.h : it.label.h;
        if (x >= bx - 2 && y >= by - 2 && x < bx + bw + 2 && y < by + bh + 2) return true;
    }
    return false;
}

bool coveredByUi(const RenderList& l, float x, float y) { return coveredAfter(l, static_cast<size_t>(-1), x, y); }

/// Opens the island in `session` and plays `script` on it; the runner's output.
std::string playIsland(GameSession& session, const std::string& script) {
    AppOptions o;
    o.scene = "Light";
    o.storePath = ::testing::TempDir() + "castaway_island_screens.sqlite";
    std::string err;
    EXPECT_TRUE(session.open(o, &err)) << err;
    std::ostringstream out;
    ScriptRunner runner(session, out);
    std::istringstream in(script);
    runner.run(in);
    return out.str();
}

class RenderSceneTest : public test::OffscreenGlTest<kW, kH> {
  protected:
    /// Opens `scene`, plays `frames` frames and draws the last one.
    void render(const std::string& scene, int frames) {
        session_ = std::make_unique<GameSession>(&diag_);
        AppOptions o;
        o.scene = scene;
        o.storePath = ::testing::TempDir() + "castaway_scene_render.sqlite";
        std::string err;
        ASSERT_TRUE(session_->open(o, &err)) << err;
        CameraState cam;
        for (int i = 0; i < frames; ++i) {
            session_->frame();
            buildRenderList(session_->world(), list_, kW, kH, cam);
        }
        window().bindTarget();
        renderer().draw(list_, kW, kH);
        img_ = readPixels(kW, kH);
        if (const char* dir = std::getenv("CASTAWAY_TEST_SHOTS")) (void)writePng(img_, std::string(dir) + "/" + scene + ".png");
    }

    /// The top of the frame, where nothing covers it, is between the horizon and zenith colours.
    void expectSky() {
        const Color lo{std::min(list_.skyTop.r, list_.skyHorizon.r), std::min(list_.skyTop.g, list_.skyHorizon.g),
                       std::min(list_.skyTop.b, list_.skyHorizon.b), 1};
        const Color hi{std::max(list_.skyTop.r, list_.skyHorizon.r), std::max(list_.skyTop.g, list_.skyHorizon.g),
                       std::max(list_.skyTop.b, list_.skyHorizon.b), 1};
        int checked = 0, sky = 0;
        for (int x = 8; x < kW; x += 40) {
            if (coveredByUi(list_, static_cast<float>(x), 3)) continue;
            ++checked;
            const Px p = px(img_, x, 3);
            const float tol = 0.08f + list_.flash;
            if (p.r >= lo.r - tol && p.r <= hi.r + tol + 0.15f && p.g >= lo.g - tol && p.g <= hi.g + tol + 0.15f &&
                p.b >= lo.b - tol && p.b <= hi.b + tol + 0.15f)
                ++sky;
        }
        ASSERT_GT(checked, 3) << "the interface covers the whole top row";
        // Rain streaks and the odd tall object may cross the top row.
        EXPECT_GE(sky * 10, checked * 7) << sky << " of " << checked << " top pixels are sky";
    }

    /// Ground around the point the camera looks at shows the terrain's colour (lit, maybe fogged).
    void expectGround() {
        ASSERT_TRUE(list_.terrain.present);
        const Vec3 t = list_.cameraTarget;
        int matched = 0, looked = 0;
        for (int i = 0; i < 16; ++i) {
            const float a = static_cast<float>(i) * 0.3927f, r = 2.0f + static_cast<float>(i % 4) * 1.5f;
            const float x = t.x + std::cos(a) * r, z = t.z + std::sin(a) * r;
            const float h = list_.terrain.heightAt(x, z);
            if (list_.sea && h < list_.seaLevel + 0.2f) continue;
            float sx = 0, sy = 0;
            if (!projectToScreen(list_, {x, h, z}, sx, sy) || sx < 0 || sy < 0 || sx >= kW || sy >= kH) continue;
            if (coveredByUi(list_, sx, sy)) continue;
            ++looked;
            const Color base = list_.terrain.colorAt(x, z, h);
            const Px p = px(img_, static_cast<int>(sx), static_cast<int>(sy));
            // Light scales the colour; fog mixes in the fog colour: allow both.
            for (float fog = 0; fog <= 1.0f; fog += 0.1f) {
                const float bb = base.r * base.r + base.g * base.g + base.b * base.b;
                const Px q{p.r - fog * list_.fogColor.r, p.g - fog * list_.fogColor.g, p.b - fog * list_.fogColor.b};
                const float k = (q.r * base.r + q.g * base.g + q.b * base.b) / std::max(bb, 1e-4f);
                const Color fit{base.r * k, base.g * k, base.b * k, 1};
                if (k > 0.15f && k < 1.4f && diff(q, fit) < 0.08f) {
                    ++matched;
                    break;
                }
            }
        }
        ASSERT_GT(looked, 0) << "no ground in view around the camera's aim";
        EXPECT_GT(matched, 0) << "none of " << looked << " ground points shows the terrain's colour";
    }

    /// Every opaque rect shows its colour in its filled part and not past it.
    int expectRects() {
        int checked = 0;
        for (size_t i = 0; i < list_.ui.size(); ++i) {
            const UiItem& it = list_.ui[i];
            if (it.kind != UiItem::Kind::Rect) continue;
            const UiRect& r = it.rect;
            if (r.color.a < 0.99f || r.w < 12 || r.h < 8 || r.fill <= 0.1f) continue;
            const float inset = r.circle ? std::min(r.w, r.h) * 0.3f : std::min(r.h * 0.5f, 8.0f);
            const float cy = r.y + r.h * 0.5f;
            const float fx = r.x + std::max(inset, r.w * r.fill * 0.5f);
            if (fx > r.x + r.w * r.fill - 2 || coveredAfter(list_, i, fx, cy)) continue;
            EXPECT_LT(diff(px(img_, static_cast<int>(fx), static_cast<int>(cy)), r.color), 0.05f)
                << "rect " << i << " at " << r.x << "," << r.y << " fill " << r.fill;
            ++checked;
            // Past the fill, the rect's colour must not be drawn.
            if (r.fill < 0.8f && !r.circle) {
                const float ex = r.x + r.w * r.fill + (r.w * (1 - r.fill)) * 0.5f;
                bool coveredByAny = coveredAfter(list_, i, ex, cy);
                for (size_t j = 0; j < i && !coveredByAny; ++j) {
                    const UiItem& u = list_.ui[j];
                    if (u.kind == UiItem::Kind::Rect && diff(Px{u.rect.color.r, u.rect.color.g, u.rect.color.b}, r.color) < 0.05f)
                        coveredByAny = true; // an underlying item of the same colour proves nothing
                }
                if (!coveredByAny) {
                    EXPECT_GT(diff(px(img_, static_cast<int>(ex), static_cast<int>(cy)), r.color), 0.05f)
                        << "rect " << i << " is drawn past its fill";
                }
            }
        }
        return checked;
    }

    /// Every label with room of its own has pixels in its text colour.
    int expectLabels(const std::string& mustShow = "") {
        int checked = 0;
        bool found = mustShow.empty();
        for (size_t i = 0; i < list_.ui.size(); ++i) {
            const UiItem& it = list_.ui[i];
            if (it.kind != UiItem::Kind::Label) continue;
            const UiLabel& l = it.label;
            // Tiny labels are all anti-aliased edge; there is too little solid text to test.
            if (l.text.empty() || l.color.a < 0.99f || l.size < 14) continue;
            if (l.text == mustShow) found = true;
            const float cx = l.x + l.w * 0.5f, cy = l.y + l.h * 0.5f;
            if (coveredAfter(list_, i, cx, cy)) continue;
            int hits = 0;
            for (int y = static_cast<int>(l.y); y < static_cast<int>(l.y + l.h); ++y)
                for (int x = static_cast<int>(l.x); x < static_cast<int>(l.x + l.w); ++x)
                    if (x >= 0 && y >= 0 && x < kW && y < kH && diff(px(img_, x, y), l.color) < 0.1f) ++hits;
            EXPECT_GT(hits, 3) << "label '" << l.text << "' shows no text";
            ++checked;
        }
        EXPECT_TRUE(found) << "no label '" << mustShow << "'";
        return checked;
    }

    std::ostringstream diag_;
    std::unique_ptr<GameSession> session_;
    RenderList list_;
    Image img_;
};

TEST_F(RenderSceneTest, StartMenu) {
    render("StartScene", 10);
    expectSky();
    EXPECT_GT(expectLabels(), 0) << "the menu has a title and buttons";
    expectRects();
}

TEST_F(RenderSceneTest, Ship) {
    render("ShipScene", 30);
    expectSky();
    expectRects();
    expectLabels();
}

TEST_F(RenderSceneTest, IslandWithStatusDisplay) {
    render("Light", 720); // past the 11 s opening, to the status display
    if (!list_.terrain.present) GTEST_SKIP() << "the island's terrain is not in the scene yet";
    expectSky();
    expectGround();
    const int bars = expectRects();
    if (bars == 0) GTEST_SKIP() << "the status display is not in the scene yet";
    expectLabels();
}

TEST_F(RenderSceneTest, EveryTextFitsItsBoxAtEverySizeAndInterfaceScale) {
    // Each screen a newcomer meets, opened the way the player opens it.
    struct Screen {
        const char* name;
        const char* script;
    } screens[] = {
        {"island", ""},
        {"bag", "tap CanvasContoller.InventoryCanvasOn\nframes 2\n"},
        {"build", "tap CanvasContoller.BuildCanvasOn\nframes 2\n"},
        {"workbench", "goto OnVerstackEnter\nframes 3\n"},
        {"menu", "tap GameMenu.Open\nframes 2\n"},
        {"death", "set PlayerController.healthCount -2\nframes 3\n"},
        {"settings", ""},
        {"advert", ""},
    };
    const Font& font = renderer().font();
    if (!font.ok()) GTEST_SKIP() << font.error();
    for (const Screen& sc : screens) {
        GameSession session(&diag_);
        const std::string out =
            playIsland(session, std::string("store set-int Done 1\nframes 5\ngoto TreeResource\nframes 20\n") + sc.script);
        ASSERT_EQ(out.find("error"), std::string::npos) << sc.name << ": " << out;
        for (const test::ScreenSize& wh : test::kScreens) {
            for (float hud : {PlayerPrefs::kMinHudScale, PlayerPrefs::kMaxHudScale}) {
                CameraState cam;
                cam.ui.hudScale = hud;
                RenderList list;
                buildRenderList(session.world(), list, wh.w, wh.h, cam);
                if (std::string(sc.name) == "settings") {
                    SettingsScreen settings;
                    settings.setOpen(true);
                    settings.append(list, PlayerPrefs{});
                }
                if (std::string(sc.name) == "advert") {
                    // Its longest words: the fullest reward, Skip giving it up, and Close.
                    LocalAdService ads{true};
                    ads.initialize(defaultAdGameId(), true);
                    ads.setReady(true);
                    ads.show("Rewarded_Android");
                    AdvertOverlay advert;
                    advert.update(ads, 0, AdvertReward::ReviveAndMaterials);
                    advert.update(ads, 100);
                    advert.append(list);
                }
                for (const UiItem& it : list.ui) {
                    if (it.kind != UiItem::Kind::Label || it.label.text.empty()) continue;
                    const UiLabel& l = it.label;
                    const FittedText f = font.fit(l.text, l.w, l.h, l.size, l.bold);
                    // Wrapping is fine; shrinking past two thirds, or under 10 px, is not.
                    EXPECT_GE(f.size, std::max(10.0f, l.size * 0.66f))
                        << sc.name << " " << test::sizeName(wh) << " at " << hud << ": '" << l.text << "' in a "
                        << l.w << "x" << l.h << " box at " << l.size << " px";
                }
            }
        }
    }
}

TEST(SceneLayoutTest, NoControlCoversAnotherAtEverySizeAndSetting) {
    // The island's controls while the boost offer is up and the castaway stands
    // at the bed (its sleep button shows), on a saved game and on a first visit
    // (with the tutorial's panel): every button and the joystick apart.
    for (const char* start :
         {"store set-int Done 1\nframes 5\n", "store clear\nframes 5\nseconds 12\n"}) {
        std::ostringstream diag;
        GameSession session(&diag);
        (void)playIsland(session, std::string(start) + "goto SleepSave\nframes 3\n");
        GameObject* offer = nullptr;
        session.world().forEachObject([&](GameObject& g) {
            if (g.name == "BoostPanel") offer = &g;
        });
        ASSERT_NE(offer, nullptr);
        for (int i = 0; i < 60 * 125 && !offer->activeSelf(); ++i)
            session.frame();
        ASSERT_TRUE(offer->activeSelf()) << "the offer came up";
            for (const test::ScreenSize& wh : test::kScreens)
            for (float hud : {PlayerPrefs::kMinHudScale, PlayerPrefs::kMaxHudScale})
                for (bool mirror : {false, true})
                    for (float stick : {PlayerPrefs::kMinJoystick, PlayerPrefs::kMaxJoystick}) {
                        CameraState cam;
                        cam.ui.hudScale = hud;
                        cam.ui.mirror = mirror;
                        cam.ui.joystickScale = stick;
                        RenderList list;
                        buildRenderList(session.world(), list, wh.w, wh.h, cam);
                        const auto nameOf = [](const UiTarget& t) {
                            const GameObject* g = resolveObject(t.object);
                            return g ? g->path() : std::string("?");
                        };
                        for (size_t i = 0; i < cam.targets.size(); ++i) {
                            const Rect& a = cam.targets[i].rect;
                            EXPECT_TRUE(a.x >= -0.5f && a.y >= -0.5f && a.x + a.w <= wh.w + 0.5f &&
                                        a.y + a.h <= wh.h + 0.5f)
                                << nameOf(cam.targets[i]) << " leaves the screen at " << test::sizeName(wh);
                            for (size_t j = i + 1; j < cam.targets.size(); ++j) {
                                const Rect& b = cam.targets[j].rect;
                                const float ow =
                                    std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
                                const float oh =
                                    std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
                                EXPECT_FALSE(ow > 1 && oh > 1)
                                    << nameOf(cam.targets[i]) << " and " << nameOf(cam.targets[j])
                                    << " overlap at " << test::sizeName(wh) << ", interface "
                                    << hud << (mirror ? ", left-handed" : "") << ", joystick "
                                    << stick << " after " << start;
                            }
                        }
                    }
    }
}

} // namespace
} // namespace cw::desktop
