// tool_display_test.cpp — the three inventory rows and the model in the player's hand.
#include "core/shared_state.h"
#include "crafting/tools_choys.h"
#include "support/game_fixture.h"

#include <array>
#include <string>
#include <vector>

namespace {

namespace sh = game::shared;

// Sets the shared tool flags and counters, or crafts at a bench, steps the world and reads back
// which hand model, row slots and row highlights are on. The display components read that shared
// static state during a frame, so a change becomes visible only after frames() has run. Flags say
// what is held and counters carry a tier for each category; several tests make the two disagree to
// separate their effects. The helpers of the fixture turn object states into short strings and
// name lists that the tests compare whole.
bool* const kFlags[] = {&sh::ToolsChoys::dubina, &sh::ToolsChoys::dubina2, &sh::ToolsChoys::dubina3,
                        &sh::ToolsChoys::dubina4, &sh::ToolsChoys::axe, &sh::ToolsChoys::axe2,
                        &sh::ToolsChoys::kirka, &sh::ToolsChoys::kirka2};
// The first eight names run parallel to kFlags, so index t means the same tool in both arrays.
// "Hand" comes last and has no flag: it is what shows when all flags are false.
const char* const kModels[] = {"Dubina", "Dubina2", "Dubina3", "Dubina4", "Axe",
                               "Axe2",   "Kirka",   "Kirka2",  "Hand"};

// Object names here are part of the helpers' contract: shownModels() builds
// "Player/HandPivot/<model>" and slots() builds "Inventory/<row>/S<n>". The tool models are
// declared inactive but the slots are not, so the empty rows expected after one frame are not
// simply what the scene declares.
constexpr const char* kScene = R"({"objects": [
    {"name": "Player", "children": [{"name": "HandPivot", "children": [
        {"name": "Hand"},
        {"name": "Dubina", "active": false}, {"name": "Dubina2", "active": false},
        {"name": "Dubina3", "active": false}, {"name": "Dubina4", "active": false},
        {"name": "Axe", "active": false}, {"name": "Axe2", "active": false},
        {"name": "Kirka", "active": false}, {"name": "Kirka2", "active": false}]}],
     "components": [{"type": "PlayerToolsController",
        "dubina": "Player/HandPivot/Dubina", "dubina2": "Player/HandPivot/Dubina2",
        "dubina3": "Player/HandPivot/Dubina3", "dubina4": "Player/HandPivot/Dubina4",
        "axe": "Player/HandPivot/Axe", "axe2": "Player/HandPivot/Axe2",
        "kirka": "Player/HandPivot/Kirka", "kirka2": "Player/HandPivot/Kirka2",
        "hand": "Player/HandPivot/Hand"}]},
    {"name": "Inventory", "components": [{"type": "Canvas"}], "children": [
        {"name": "Clubs", "components": [{"type": "Image"}, {"type": "WeapInventChoys",
            "dubina": "Inventory/Clubs/S1", "dubina2": "Inventory/Clubs/S2",
            "dubina3": "Inventory/Clubs/S3", "dubina4": "Inventory/Clubs/S4",
            "enabledImage": "Inventory/Clubs"}],
         "children": [{"name": "S1"}, {"name": "S2"}, {"name": "S3"}, {"name": "S4"}]},
        {"name": "Axes", "components": [{"type": "Image"}, {"type": "AxeInventChoys",
            "axe": "Inventory/Axes/S1", "axe2": "Inventory/Axes/S2", "enabledImage": "Inventory/Axes"}],
         "children": [{"name": "S1"}, {"name": "S2"}]},
        {"name": "Picks", "components": [{"type": "Image"}, {"type": "KirksInventChoys",
            "kirka": "Inventory/Picks/S1", "kirka2": "Inventory/Picks/S2", "enabledImage": "Inventory/Picks"}],
         "children": [{"name": "S1"}, {"name": "S2"}]}]},
    {"name": "Bench", "components": [{"type": "ToolsChoys"}]}
]})";

class ToolDisplayTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadSceneText(kScene);
    }
    /// The models shown in the hand, by name.
    std::vector<std::string> shownModels() const {
        std::vector<std::string> out;
        // Names come out in kModels order. Comparing the whole list with one name therefore fails
        // both when the model is missing and when a second one is on.
        for (const char* m : kModels)
            if (object(std::string("Player/HandPivot/") + m)->activeSelf()) out.push_back(m);
        return out;
    }
    /// Which slots of a row show, as "1.3." style: the digit of each shown tier.
    std::string slots(const std::string& row, int n) const {
        std::string s;
        // Both branches are char, so a character is appended and not a number. With only S2 on and
        // n = 4 the result is ".2..". One digit per slot limits n to 9.
        for (int i = 1; i <= n; ++i)
            s += object("Inventory/" + row + "/S" + std::to_string(i))->activeSelf() ? char('0' + i) : '.';
        return s;
    }
    // The highlight is the Image on the row object itself, so only the component's enabled flag is
    // read; the row and its slots can stay active while it is off.
    bool highlight(const std::string& row) const {
        return object("Inventory/" + row)->getComponent<cw::Image>()->enabled;
    }
    // Writes the counters alone and leaves the flags as they are, which lets a test pair a held
    // tool with any counter value.
    void setCounters(int w, int a, int k) {
        sh::ToolsChoys::weapons = w;
        sh::ToolsChoys::axes = a;
        sh::ToolsChoys::kirkes = k;
    }
};

TEST_F(ToolDisplayTest, ANewGameShowsTheBareHandAndEmptyRows) {
    frames(1);
    EXPECT_EQ(shownModels(), std::vector<std::string>{"Hand"});
    EXPECT_EQ(slots("Clubs", 4), "....");
    EXPECT_EQ(slots("Axes", 2), "..");
    EXPECT_EQ(slots("Picks", 2), "..");
    EXPECT_FALSE(highlight("Clubs"));
    EXPECT_FALSE(highlight("Axes"));
    EXPECT_FALSE(highlight("Picks"));
}

TEST_F(ToolDisplayTest, ExactlyOneModelShowsForEachToolInHand) {
    for (int t = 0; t < 8; ++t) {
        SCOPED_TRACE(kModels[t]);
        // The flags are static and keep their value between passes. Without this reset the pass
        // for t = 1 would run with both dubina and dubina2 set.
        for (bool* f : kFlags) *f = false;
        *kFlags[t] = true;
        // The scene is not reloaded between passes, so this frame must also switch off the model
        // left from the pass before.
        frames(1);
        EXPECT_EQ(shownModels(), std::vector<std::string>{kModels[t]});
    }
    // Dropping the last tool has to bring the bare hand back, not just hide Kirka2.
    for (bool* f : kFlags) *f = false;
    frames(1);
    EXPECT_EQ(shownModels(), std::vector<std::string>{"Hand"});
}

TEST_F(ToolDisplayTest, ARestoredClubAxeAndPickaxeShowTheClubAndLightEveryRow) {
    sh::ToolsChoys::dubina2 = sh::ToolsChoys::axe2 = sh::ToolsChoys::kirka = true;
    // Each counter equals the tier of the flag set above: club 2, axe 2, pickaxe 1.
    setCounters(2, 2, 1);
    frames(1);
    EXPECT_EQ(shownModels(), std::vector<std::string>{"Dubina2"}) << "clubs come first";
    EXPECT_TRUE(highlight("Clubs"));
    EXPECT_TRUE(highlight("Axes"));
    EXPECT_TRUE(highlight("Picks"));
    // Tier 2 held with counter 2 lights S2 alone; the lower tier is not filled in. The pickaxe at
    // tier 1 gives "1." in the same way.
    EXPECT_EQ(slots("Clubs", 4), ".2..");
    EXPECT_EQ(slots("Axes", 2), ".2");
    EXPECT_EQ(slots("Picks", 2), "1.");
}

TEST_F(ToolDisplayTest, AClubCraftedAfterAHigherOneLeavesOnlyItsSlot) {
    // The two crafts below take 6 wood and 4 stone together, so 20 of each keeps the stock
    // positive.
    sh::Resources::woodResource = 20;
    sh::Resources::stoneResource = 20;
    auto* bench = find<game::ToolsChoys>();
    bench->Dubina3();
    frames(1);
    EXPECT_EQ(slots("Clubs", 4), "..3.");
    // Crafting Dubina clears the dubina3 flag and sets the counter back to 1, so the next frame
    // has to hide S3 as well as show S1.
    bench->Dubina();
    frames(1);
    EXPECT_EQ(slots("Clubs", 4), "1...");
    EXPECT_EQ(shownModels(), std::vector<std::string>{"Dubina"});
}

// A frame applies two passes to a row. Selection shows the held tool's slot and hides the others,
// or leaves them alone when nothing is held; the tier pass then acts on the counter. Held axe with
// counter 2 goes from ".." to "1." and then to "12", while held axe2 goes from "1." to ".2" and
// stays there.
TEST_F(ToolDisplayTest, TierPassAgainstTheHeldTool) {
    struct Case {
        const char* what;
        int heldAxe;     // 0 none, 1 axe, 2 axe2
        int counter;
        const char* before; // slots before the frame
        const char* after;
        // Follows the held tool and ignores the counter: true for axe2 at counter 0, false for
        // empty hands at counter 2.
        bool lit;
    } cases[] = {
        {"counter 0 hides a held tool's slot", 2, 0, "..", "..", true},
        {"nothing held, counter 2 shows tier 2 and keeps tier 1", 0, 2, "1.", "12", false},
        {"nothing held, counter out of range changes nothing", 0, 5, "1.", "1.", false},
        {"held tier 1, counter 2: selection then tier pass", 1, 2, "..", "12", true},
        {"held tier 2, counter 2", 2, 2, "1.", ".2", true},
        {"negative counter changes nothing after selection", 1, -1, ".2", "1.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sh::ToolsChoys::axe = c.heldAxe == 1;
        sh::ToolsChoys::axe2 = c.heldAxe == 2;
        sh::ToolsChoys::axes = c.counter;
        // Slots keep their state from the previous case, and some cases expect them untouched, so
        // the starting picture is set by hand before the frame.
        object("Inventory/Axes/S1")->setActive(c.before[0] != '.');
        object("Inventory/Axes/S2")->setActive(c.before[1] != '.');
        frames(1);
        EXPECT_EQ(slots("Axes", 2), c.after);
        EXPECT_EQ(highlight("Axes"), c.lit);
    }
}

TEST_F(ToolDisplayTest, FirstHeldToolOfARowWinsTheSelection) {
    sh::ToolsChoys::dubina2 = sh::ToolsChoys::dubina4 = true;
    setCounters(7, 0, 0); // out of range: only the selection pass acts
    frames(1);
    // S4 stays hidden although dubina4 is also true, because the check order stops at dubina2.
    EXPECT_EQ(slots("Clubs", 4), ".2..");
}

} // namespace
