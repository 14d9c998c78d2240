// dev_overlay_test.cpp — the F1 overlay's text (objects, shared state, store),
// its keys and scrolling, and its interface items (no display needed).
#include "app/frontend/dev_overlay.h"

#include "engine/object.h"
#include "engine/registry.h"
#include "platform/store.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace cw::desktop {
namespace {

// Checks the overlay in three steps: the text collectDevInfo() gathers from a world and a store,
// the keys and wheel that DevOverlay takes, and the items append() adds to a RenderList. The SDL
// events are filled in by hand and the store lives in memory, so no window is opened. A DevOverlay
// gets its text through update(), so the tests call that before they scroll or look at what is
// drawn.
SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// A negative y moves down the list, a positive one back up.
SDL_Event wheel(int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    return e;
}

std::vector<std::string> labels(const RenderList& l) {
    std::vector<std::string> out;
    for (const UiItem& it : l.ui)
        if (it.kind == UiItem::Kind::Label) out.push_back(it.label.text);
    return out;
}

TEST(DesktopDevOverlayTest, ListsObjectsAsATreeWithTheirStateAndTheStoreByKey) {
    World world;
    GameObject* root = world.create("Player");
    root->tag = "Player";
    GameObject* arm = world.create("Arm", root);
    arm->setActive(false);
    // Hand is never switched off itself; it is listed as "[off above]" because its parent Arm is.
    world.create("Hand", arm);
    world.create("Sun")->setActive(false);
    MemoryStore store;
    // Wood goes in before health, so the expected order below can only come from sorting by key.
    store.setInt("wood", 3);
    store.setFloat("health", 87.5f);

    std::array<DevSection, kDevColumns> info;
    collectDevInfo(world, &store, info);
    EXPECT_EQ(info[kDevObjects].lines,
              (std::vector<std::string>{"Player  #Player", "  Arm  [off]", "    Hand  [off above]", "Sun  [off]"}));
    EXPECT_EQ(info[kDevObjects].title, "Objects (4)");
    EXPECT_EQ(info[kDevStore].lines, (std::vector<std::string>{"health = 87.5", "wood = 3"}));
    EXPECT_EQ(info[kDevStore].title, "Store (2)");

    // The expected lines are built from the registry itself, so the test holds whatever fields are
    // registered.
    const auto& statics = Registry::global().staticFields();
    ASSERT_EQ(info[kDevShared].lines.size(), statics.size());
    EXPECT_TRUE(std::is_sorted(info[kDevShared].lines.begin(), info[kDevShared].lines.end()));
    for (const StaticField& f : statics) {
        const std::string line = f.owner + "." + f.name + " = " + f.format();
        EXPECT_NE(std::find(info[kDevShared].lines.begin(), info[kDevShared].lines.end(), line), info[kDevShared].lines.end())
            << line;
    }

    // The same array is used again, so the two store lines from before must be cleared, not just
    // left alone.
    collectDevInfo(world, nullptr, info);
    EXPECT_TRUE(info[kDevStore].lines.empty());
    EXPECT_EQ(info[kDevStore].title, "Store (none)");
}

TEST(DesktopDevOverlayTest, F1TogglesAndScrollingStaysWithinTheList) {
    World world;
    for (int i = 0; i < 200; ++i) world.create("Object " + std::to_string(i));
    DevOverlay dev;
    // A false return means the event was not taken.
    EXPECT_FALSE(dev.handle(wheel(-1), 1280, 720)) << "hidden: the game gets the wheel";
    EXPECT_TRUE(dev.handle(key(SDLK_F1), 1280, 720));
    EXPECT_TRUE(dev.visible());
    EXPECT_TRUE(dev.handle(key(SDLK_F1, true), 1280, 720)) << "a held key is still the overlay's";
    EXPECT_TRUE(dev.visible()) << "but does not toggle again";
    EXPECT_FALSE(dev.handle(key(SDLK_e), 1280, 720)) << "game keys pass through";
    // Scrolling is limited by the number of lines, so the list is filled first.
    dev.update(world, nullptr);
    ASSERT_EQ(dev.section(kDevObjects).lines.size(), 200u);

    const int rows = DevOverlay::rowsFor(720);
    EXPECT_TRUE(dev.handle(wheel(-1), 1280, 720)); // the pointer is over the objects column
    // One notch of the wheel moves three lines.
    EXPECT_EQ(dev.section(kDevObjects).scroll, 3);
    EXPECT_TRUE(dev.handle(key(SDLK_PAGEDOWN), 1280, 720));
    // A page is one line less than the rows in view, so one line carries over: with 30 rows, 3
    // becomes 32.
    EXPECT_EQ(dev.section(kDevObjects).scroll, 3 + rows - 1);
    for (int i = 0; i < 20; ++i) (void)dev.handle(key(SDLK_PAGEDOWN), 1280, 720);
    EXPECT_EQ(dev.section(kDevObjects).scroll, 200 - rows) << "the last page stays full";
    // At three lines a notch this asks for 20 * 5 * 3 = 300 lines up, more than the list has, so
    // the offset must stop at 0.
    for (int i = 0; i < 20; ++i) (void)dev.handle(wheel(5), 1280, 720);
    EXPECT_EQ(dev.section(kDevObjects).scroll, 0);

    EXPECT_TRUE(dev.handle(key(SDLK_F1), 1280, 720));
    EXPECT_FALSE(dev.visible());
}

TEST(DesktopDevOverlayTest, DrawsAPanelWithThreeColumnsOnTopOnlyWhileShown) {
    World world;
    world.create(std::string("A very long object name that cannot fit in its column of the overlay, ") +
                 "not even on a wide screen, so it is cut short");
    MemoryStore store;
    store.setInt("wood", 3);
    DevOverlay dev;
    RenderList list;
    list.viewportW = 1280;
    list.viewportH = 720;
    // Updated while still hidden, so the empty list below is due to visibility and not to missing
    // text.
    dev.update(world, &store);
    dev.append(list);
    EXPECT_TRUE(list.ui.empty()) << "hidden";

    dev.setVisible(true);
    dev.update(world, &store);
    dev.append(list);
    ASSERT_FALSE(list.ui.empty());
    // The panel has to be the first item, ahead of the text that lies on it.
    const UiRect& panel = list.ui.front().rect;
    EXPECT_EQ(list.ui.front().kind, UiItem::Kind::Rect);
    EXPECT_FLOAT_EQ(panel.w, 1280);
    EXPECT_FLOAT_EQ(panel.h, 720);
    const auto text = labels(list);
    EXPECT_NE(std::find(text.begin(), text.end(), "Objects (1)"), text.end());
    EXPECT_NE(std::find(text.begin(), text.end(), "wood = 3"), text.end());
    // rfind with position 0 tests for a prefix, as the end of the name is expected to be cut off.
    auto longLine = std::find_if(text.begin(), text.end(), [](const std::string& s) { return s.rfind("A very long", 0) == 0; });
    ASSERT_NE(longLine, text.end());
    // The full name has 115 characters, so a line under 100 bytes must have been cut.
    EXPECT_LT(longLine->size(), 100u);
    // The ellipsis is one character but three bytes in UTF-8, hence the last three.
    EXPECT_EQ(longLine->substr(longLine->size() - 3), "\u2026") << "cut lines end in an ellipsis";
}

} // namespace
} // namespace cw::desktop
