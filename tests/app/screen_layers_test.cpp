// screen_layers_test.cpp — an open screen owns its area: the island with the
// Free materials offer up and each screen opened as a player opens it, laid
// out on every screen size at the smallest and largest interface size.
//
//   every control of the open screen is what a finger on it reaches
//   nothing outside the screen (the offer's Watch, the HUD) takes a tap on it
//   no label pinned in the world lies over a control, a screen's text or
//   another label, the island's HUD alone included
//   a tap on the workbench's Tools tab opens Tools, not an advert
#include "app/frontend/input_map.h"
#include "engine/label_clearance.h"
#include "engine/object.h"
#include "platform/player_prefs.h"
#include "engine/render_build.h"
#include "runner/script.h"
#include "runner/session.h"
#include "support/screen_sizes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace cw::desktop {
namespace {

// Opens a saved island, waits until the offer panel is up, then lays the same world out at one
// screen size and interface scale after another and checks the resulting rectangles, with nothing
// drawn. The fixture keeps one session: openIsland has to come first, because build reads that
// session's world and refills cam with tap targets and list with interface items. The tests then
// ask targetAt which target answers at a point, and overlaps whether two rectangles meet. The last
// test goes further and feeds mouse events through InputMap into the running game.
GameObject* named(World& world, const std::string& name) {
    GameObject* found = nullptr;
    world.forEachObject([&](GameObject& g) {
        if (!found && g.name == name) found = &g;
    });
    return found;
}

// Walks up the parents starting with o itself, so the root counts as under itself. A null o gives
// false, which lets callers pass the result of resolveObject straight in.
bool under(const GameObject* o, const GameObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

std::string pathOf(const UiTarget& t) {
    const GameObject* g = resolveObject(t.object);
    return g ? g->path() : std::string("?");
}

// The ASSERT lines in these helpers return from the helper alone, not from the test. A test
// therefore checks HasFatalFailure after openIsland, before it uses offer or the world.
class ScreenLayers : public ::testing::Test {
  protected:
    /// The island on a saved game, at a tree (its label in view), the offer up.
    void openIsland(const std::string& extra) {
        AppOptions o;
        o.scene = "Light";
        o.storePath = ::testing::TempDir() + "castaway_screen_layers.sqlite";
        std::string err;
        ASSERT_TRUE(session.open(o, &err)) << err;
        run("store set-int Done 1\nframes 5\ngoto TreeResource\nframes 5\n");
        offer = named(session.world(), "BoostPanel");
        ASSERT_NE(offer, nullptr);
        // Steps the game until the offer shows, with a ceiling so that a missing offer fails
        // instead of hanging: 60 * 125 = 7500 frames, which is 125 seconds at 60 frames a second.
        for (int i = 0; i < 60 * 125 && !offer->activeSelf(); ++i)
            session.frame();
        ASSERT_TRUE(offer->activeSelf()) << "the offer came up";
        // The extra script runs last, so the screen it opens comes up while the offer is already
        // showing; that is the situation these tests are about.
        run(extra);
    }
    void run(const std::string& script) {
        std::ostringstream out;
        ScriptRunner runner(session, out);
        std::istringstream in(script);
        runner.run(in);
        // Script errors are found by the word "error" in the runner's output, so a script passed
        // here must not print that word for another reason. The output is local, so an earlier run
        // cannot affect this check.
        ASSERT_EQ(out.str().find("error"), std::string::npos) << out.str();
    }
    void build(const test::ScreenSize& s, float hud) {
        // Both results start afresh, so no target, item or setting from the previous size carries
        // over. Pointers and references into cam.targets or list.ui are good until the next build.
        cam = CameraState{};
        cam.ui.hudScale = hud;
        list = RenderList{};
        buildRenderList(session.world(), list, s.w, s.h, cam);
    }

    // Declared before session because session is built with its address; members are destroyed in
    // reverse order, so the stream also outlives the session.
    std::ostringstream diag;
    GameSession session{&diag};
    GameObject* offer = nullptr;
    CameraState cam;
    RenderList list;
};

TEST_F(ScreenLayers, AnOpenScreenTakesEveryTapOnItsAreaAndNoLabelLiesOverIt) {
    const struct {
        const char* name;
        const char* open;
        const char* root;
    } screens[] = {
        {"workbench", "goto OnVerstackEnter\nframes 3\n", "CraftCanvas"},
        {"bag", "tap CanvasContoller.InventoryCanvasOn\nframes 2\n", "InventoryCanvas"},
        {"build", "tap CanvasContoller.BuildCanvasOn\nframes 2\n", "BuildCanvas"},
        {"menu", "tap GameMenu.Open\nframes 2\n", "GameMenuPanel"},
    };
    for (const auto& sc : screens) {
        SCOPED_TRACE(sc.name);
        // The one session is reused for all four screens, so it is closed and the island reopened
        // each time; otherwise the previous screen would still be open. On the first pass this
        // runs before anything was opened.
        session.close();
        openIsland(sc.open);
        if (HasFatalFailure()) return;
        const GameObject* root = named(session.world(), sc.root);
        ASSERT_TRUE(root && root->activeInHierarchy()) << sc.root << " opened";
        for (const test::ScreenSize& s : test::kScreens)
            for (float hud : {PlayerPrefs::kMinHudScale, PlayerPrefs::kMaxHudScale}) {
                build(s, hud);
                const std::string where = test::sizeName(s) + " at " + std::to_string(hud);
                // The rectangle of the target that belongs to the screen's root object. If the
                // root has no target, the width stays 0 and the assertion below stops the test
                // before area is used.
                Rect area;
                for (const UiTarget& t : cam.targets)
                    if (t.object == root->id()) area = t.rect;
                ASSERT_GT(area.w, 0) << sc.root << " stops taps on its panel, " << where;
                // Taken by reference on purpose: targetAt's answer is compared with &t by address,
                // and a copy would never match.
                for (const UiTarget& t : cam.targets) {
                    const GameObject* g = resolveObject(t.object);
                    const float cx = t.rect.x + t.rect.w * 0.5f, cy = t.rect.y + t.rect.h * 0.5f;
                    const UiTarget* hit = targetAt(cam.targets, cx, cy);
                    if (under(g, *root)) {
                        // A cover is left out because the screen's own controls may lie over its
                        // centre, where another target rightly answers.
                        if (t.kind != UiTarget::Kind::Cover) {
                            EXPECT_EQ(hit, &t)
                                << pathOf(t) << " is under " << pathOf(*hit) << ", " << where;
                        }
                    } else if (overlaps(t.rect, area)) {
                        // Where it meets the screen, the screen answers.
                        const float x0 = std::max(t.rect.x, area.x),
                                    x1 = std::min(t.rect.x + t.rect.w, area.x + area.w);
                        // The tap is tried at the middle of the shared part, not of the target,
                        // whose own centre may lie outside the screen. With a target across 100 to
                        // 300 and a screen across 200 to 600, x0 is 200, x1 is 300 and the tap
                        // lands at 250.
                        const float y0 = std::max(t.rect.y, area.y),
                                    y1 = std::min(t.rect.y + t.rect.h, area.y + area.h);
                        const UiTarget* top =
                            targetAt(cam.targets, (x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
                        ASSERT_NE(top, nullptr);
                        EXPECT_TRUE(under(resolveObject(top->object), *root))
                            << pathOf(t) << " takes a tap on " << sc.root << ", " << where;
                    }
                }
                // Labels pinned in the world come first in the list.
                for (size_t i = 0; i < cam.pinnedItems; ++i) {
                    const UiItem& it = list.ui[i];
                    if (it.kind != UiItem::Kind::Label) continue;
                    // The test uses the rectangle from inkRect instead of the label's layout box,
                    // so a box that merely reaches over a control does not count.
                    const Rect ink = inkRect(it.label);
                    for (const UiTarget& t : cam.targets)
                        EXPECT_FALSE(overlaps(ink, t.rect))
                            << "'" << it.label.text << "' lies over " << pathOf(t) << ", " << where;
                }
            }
    }
}

TEST_F(ScreenLayers, OnTheIslandNoWorldLabelLiesOverTheHudOrAnother) {
    // At the first tree (its name and the in-reach cue), the offer up, then
    // walked round it so the labels cross the screen's controls.
    openIsland("");
    if (HasFatalFailure()) return;
    // Counts the labels over all turns and sizes. Without the final check on it, a view with no
    // labels at all would pass, since the loops below would have nothing to compare.
    size_t labels = 0;
    for (int turn = 0; turn < 8; ++turn) {
        // Eight steps of 45 make 360, a full circle. The 20 frames let the view follow before the
        // layout is measured.
        run("shift 0 0 0 45\nframes 20\n");
        for (const test::ScreenSize& s : test::kScreens)
            for (float hud : {PlayerPrefs::kMinHudScale, PlayerPrefs::kMaxHudScale}) {
                build(s, hud);
                std::vector<Rect> inks;
                for (size_t i = 0; i < cam.pinnedItems; ++i)
                    if (list.ui[i].kind == UiItem::Kind::Label)
                        inks.push_back(inkRect(list.ui[i].label));
                labels += inks.size();
                for (size_t i = 0; i < inks.size(); ++i) {
                    for (const UiTarget& t : cam.targets)
                        EXPECT_FALSE(overlaps(inks[i], t.rect))
                            << "a world label lies over " << pathOf(t) << ", " << test::sizeName(s)
                            << " turn " << turn;
                    // Starting at i + 1 compares each pair once and never a label with itself:
                    // three labels give 0-1, 0-2 and 1-2.
                    for (size_t j = i + 1; j < inks.size(); ++j)
                        EXPECT_FALSE(overlaps(inks[i], inks[j]))
                            << "two world labels over each other, " << test::sizeName(s) << " turn "
                            << turn;
                }
            }
    }
    EXPECT_GT(labels, 0u) << "world labels were in view";
}

TEST_F(ScreenLayers, ATapOnTheToolsTabOpensToolsWhileTheOfferIsUp) {
    openIsland("goto OnVerstackEnter\nframes 3\n");
    if (HasFatalFailure()) return;
    const GameObject* tab = named(session.world(), "InstrumentsTab");
    GameObject* tools = named(session.world(), "InstrumentsPanel");
    ASSERT_TRUE(tab && tools);
    for (const test::ScreenSize s :
         {test::ScreenSize{915, 412, true}, test::ScreenSize{800, 360, true}})
        for (float hud : {PlayerPrefs::kMinHudScale, PlayerPrefs::kMaxHudScale}) {
            // An earlier pass leaves the panel open, so it is closed before each layout; otherwise
            // the check after the tap would pass without the tap doing anything.
            tools->setActive(false);
            build(s, hud);
            Rect r;
            for (const UiTarget& t : cam.targets)
                if (t.object == tab->id()) r = t.rect;
            ASSERT_GT(r.w, 0) << "the Tools tab is on the screen";
            // A new map for each pass, so no press or finger state is carried from one size to the
            // next.
            InputMap input;
            SDL_Event e{};
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(r.x + r.w * 0.5f);
            e.button.y = static_cast<int>(r.y + r.h * 0.5f);
            input.handle(e, session.world(), cam.targets, s.w, s.h);
            // The same event is turned into the release, keeping its button and position, so press
            // and release form one tap on the same spot. Both are handled against the targets of
            // one layout.
            e.type = SDL_MOUSEBUTTONUP;
            input.handle(e, session.world(), cam.targets, s.w, s.h);
            // One game frame runs between the tap and the checks. The second check matters as much
            // as the first: an offer that is still up shows that the tap did not go through to it.
            session.frame();
            EXPECT_TRUE(tools->activeSelf()) << test::sizeName(s) << " at " << hud;
            EXPECT_TRUE(offer->activeSelf()) << "no advert started, " << test::sizeName(s);
        }
}

} // namespace
} // namespace cw::desktop
