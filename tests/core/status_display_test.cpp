// status_display_test.cpp — the four vitals bars with their thresholds, the
// level bar and its one-frame pulse, and the inventory labels.
#include "core/lvl_count.h"
#include "core/shared_state.h"
#include "engine/animator.h"
#include "support/game_fixture.h"

#include <initializer_list>
#include <string>

namespace {

using Vitals = game::shared::PlayerController;

// Each bar on its own object with its own animator; the two warnings start hidden.
constexpr const char* kHud = R"(
    {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "HealthWarning", "active": false},
        {"name": "EnergyWarning", "active": false},
        {"name": "Health", "components": [{"type": "Animator"},
            {"type": "HealtCount", "healtScrole": "Hud/Health/Fill", "Canvas": "Hud/HealthWarning",
             "anim": "Hud/Health"}],
         "children": [{"name": "Fill", "components": [{"type": "Image", "filled": true}]}]},
        {"name": "Food", "components": [{"type": "Animator"},
            {"type": "FoodCount", "foodScrole": "Hud/Food/Fill", "anim": "Hud/Food"}],
         "children": [{"name": "Fill", "components": [{"type": "Image", "filled": true}]}]},
        {"name": "Water", "components": [{"type": "Animator"},
            {"type": "WaterCount", "waterScrole": "Hud/Water/Fill", "anim": "Hud/Water"}],
         "children": [{"name": "Fill", "components": [{"type": "Image", "filled": true}]}]},
        {"name": "Energy", "components": [{"type": "Animator"},
            {"type": "EnergyCount", "enegyScrole": "Hud/Energy/Fill", "Canvas": "Hud/EnergyWarning",
             "anim": "Hud/Energy"}],
         "children": [{"name": "Fill", "components": [{"type": "Image", "filled": true}]}]},
        {"name": "Level", "components": [{"type": "Animator"},
            {"type": "LvlCount", "lvlScrol": "Hud/Level/Fill", "lvlText": "Hud/Level/Number",
             "anim": "Hud/Level"}],
         "children": [{"name": "Fill", "components": [{"type": "Image", "filled": true}]},
                      {"name": "Number", "components": [{"type": "Text"}]}]},
        {"name": "Inventory", "components": [{"type": "Resources",
            "woodResText": "Hud/Inventory/Wood", "stoneResText": "Hud/Inventory/Stone",
            "ironResText": "Hud/Inventory/Iron", "meatResText": "Hud/Inventory/Meat",
            "fishResText": "Hud/Inventory/Fish", "bobsResText": "Hud/Inventory/Bobs",
            "cocosResText": "Hud/Inventory/Cocos"}],
         "children": [
            {"name": "Wood", "components": [{"type": "Text", "text": "?"}]},
            {"name": "Stone", "components": [{"type": "Text", "text": "?"}]},
            {"name": "Iron", "components": [{"type": "Text", "text": "?"}]},
            {"name": "Meat", "components": [{"type": "Text", "text": "?"}]},
            {"name": "Fish", "components": [{"type": "Text", "text": "?"}]},
            {"name": "Bobs", "components": [{"type": "Text", "text": "?"}]},
            {"name": "Cocos", "components": [{"type": "Text", "text": "?"}]}]}
    ]})";

// A player with no object references wired. Its controller's frame hook is what turns full
// experience into a level, so the level-up test adds it to the display; the other tests run
// without it and write the shared counters themselves.
constexpr const char* kBarePlayer = R"({"name": "Player", "components": [{"type": "PlayerController"}]})";

// Joins object literals into one scene document, in the order given, which is also their creation
// order. scene({a, b}) yields {"objects": [a,b]} and an empty list yields an empty array.
std::string scene(std::initializer_list<const char*> objects) {
    std::string out = R"({"objects": [)";
    // The last character is '[' just before the first object, because each literal ends in '}'.
    // That makes the comma a separator with none leading or trailing, as JSON requires.
    for (const char* o : objects) out += std::string(out.back() == '[' ? "" : ",") + o;
    return out + "]}";
}

// Loads the display alone. With no player object in the scene, the static vitals and counters hold
// what a test assigns until a bar reads them on the next frame. The helpers take names relative to
// the Hud object, so they must match the names in kHud.
class StatusDisplayTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadSceneText(scene({kHud}));
    }
    // Reads the raw fillAmount, which is not clamped: a vital of -2 is expected back as -2. What
    // reaches the screen is drawnFill(), checked separately at the end of the threshold test.
    [[nodiscard]] float fill(const std::string& bar) const {
        return object("Hud/" + bar + "/Fill")->getComponent<cw::Image>()->fillAmount;
    }
    // The flag sits on the animator of the bar's own object, the one each "anim" reference in kHud
    // points to, so one bar's pulse can't be mistaken for another's.
    [[nodiscard]] bool pulse(const std::string& bar) const {
        return object("Hud/" + bar)->getComponent<cw::Animator>()->getBool("Anim");
    }
    [[nodiscard]] bool active(const std::string& path) const {
        return object(path)->activeSelf();
    }
    [[nodiscard]] std::string text(const std::string& path) const {
        return object(path)->getComponent<cw::Text>()->text;
    }
};

TEST_F(StatusDisplayTest, BarThresholds) {
    struct Case {
        const char* bar;
        // Address of the static the bar reads. It also identifies the bar when the expected
        // warnings are worked out below, so a new row must pair it with the right bar name.
        float* vital;
        const char* warning; // nullptr: the bar has none
        float value;
        bool pulse, warn;
    } cases[] = {
        {"Health", &Vitals::healthCount, "Hud/HealthWarning", 1, false, false},
        {"Health", &Vitals::healthCount, "Hud/HealthWarning", 0.41f, false, false},
        {"Health", &Vitals::healthCount, "Hud/HealthWarning", 0.4f, true, false},
        {"Health", &Vitals::healthCount, "Hud/HealthWarning", 0.21f, true, false},
        {"Health", &Vitals::healthCount, "Hud/HealthWarning", 0.2f, true, true},
        {"Health", &Vitals::healthCount, "Hud/HealthWarning", -2, true, true},
        {"Energy", &Vitals::energyCount, "Hud/EnergyWarning", 0.41f, false, false},
        {"Energy", &Vitals::energyCount, "Hud/EnergyWarning", 0.4f, true, false},
        {"Energy", &Vitals::energyCount, "Hud/EnergyWarning", 0.21f, true, false},
        {"Energy", &Vitals::energyCount, "Hud/EnergyWarning", 0.2f, true, true},
        {"Energy", &Vitals::energyCount, "Hud/EnergyWarning", 0, true, true},
        {"Food", &Vitals::foodCount, nullptr, 0.41f, false, false},
        {"Food", &Vitals::foodCount, nullptr, 0.4f, true, false},
        {"Food", &Vitals::foodCount, nullptr, 0.1f, true, false},
        {"Water", &Vitals::waterCount, nullptr, 0.41f, false, false},
        {"Water", &Vitals::waterCount, nullptr, 0.4f, true, false},
        {"Water", &Vitals::waterCount, nullptr, 0, true, false},
    };
    for (const Case& c : cases) {
        *c.vital = c.value;
        // The bars read the statics in their frame hooks, so a new value shows in the fill, the
        // pulse and the warning only after a frame has run.
        frames(1);
        std::string what = std::string(c.bar) + " " + std::to_string(c.value);
        // Exact comparison works because the value should be passed on without arithmetic; any
        // scaling or clamping in the bar would fail here.
        EXPECT_EQ(fill(c.bar), c.value) << what;
        EXPECT_EQ(pulse(c.bar), c.pulse) << what;
        // Every other vital is full, so only this bar's warning may show.
        EXPECT_EQ(active("Hud/HealthWarning"), c.warning && c.warn && c.vital == &Vitals::healthCount) << what;
        // Both warnings are checked for every row, which catches a bar that switches the wrong
        // one. Energy at 0.2 expects this one shown and the health one hidden; Food and Water have
        // a null warning, so both sides expect hidden.
        EXPECT_EQ(active("Hud/EnergyWarning"), c.warning && c.warn && c.vital == &Vitals::energyCount) << what;
        *c.vital = 1;
    }
    // A dead player's bar is drawn empty.
    Vitals::healthCount = -2;
    frames(1);
    // The same -2 that fillAmount keeps must come out as 0 when drawn.
    EXPECT_EQ(object("Hud/Health/Fill")->getComponent<cw::Image>()->drawnFill(), 0.0f);
}

// First checks that level and experience reach the display without a pulse, then follows one pulse
// request from being set to being over.
TEST_F(StatusDisplayTest, LevelPulseLastsOneFrame) {
    Vitals::playerLVL = 3;
    Vitals::xpCount = 0.25f;
    frames(1);
    EXPECT_EQ(text("Hud/Level/Number"), "3");
    EXPECT_EQ(fill("Level"), 0.25f);
    EXPECT_FALSE(pulse("Level"));

    // A static request flag that the display consumes. The next frame raises the animator flag and
    // clears the request; the frame after finds no request and lowers the flag again. If the
    // request were not cleared, the pulse would never end.
    game::shared::LvlCount::newLvl = true;
    frames(1);
    EXPECT_TRUE(pulse("Level"));
    EXPECT_FALSE(game::shared::LvlCount::newLvl) << "the request is served";
    frames(1);
    EXPECT_FALSE(pulse("Level"));
}

TEST_F(StatusDisplayTest, LevelUpShowsTheNewLevelWithThePulseAndAnEmptyBar) {
    // Frame hooks run in creation order: with the player behind the display the
    // pulse comes one frame later, but always together with the new number.
    int sceneNo = 0;
    // Object order in the scene text decides which hook runs first, so both orders are loaded to
    // prove the result doesn't depend on it.
    for (bool playerFirst : {false, true}) {
        SCOPED_TRACE(playerFirst ? "player first" : "display first");
        // This local hides the fixture's text() helper, which is why the calls below are written
        // this->text.
        std::string text = playerFirst ? scene({kBarePlayer, kHud}) : scene({kHud, kBarePlayer});
        loadSceneText(text, "Level" + std::to_string(sceneNo++));
        // Set again on each pass, since the first pass ends at level 3.
        Vitals::playerLVL = 2;
        Vitals::xpCount = 0.5f;
        frames(1);
        EXPECT_EQ(this->text("Hud/Level/Number"), "2");
        // Above the full bar of 1, so the controller must raise the level from 2 to 3. The bar is
        // then expected at 0, not 0.2: the surplus is dropped rather than carried over.
        Vitals::xpCount = 1.2f;
        int pulses = 0;
        // Three frames cover both orders. The pulse falls in the first frame with the player first
        // and in the second with the display first, leaving at least one frame to show that it
        // ends.
        for (int i = 0; i < 3; ++i) {
            frames(1);
            // Number and fill are judged only in the pulsing frame, because with the display first
            // the frame before it may still show the old level.
            if (!pulse("Level")) continue;
            ++pulses;
            EXPECT_EQ(this->text("Hud/Level/Number"), "3");
            EXPECT_EQ(fill("Level"), 0.0f);
        }
        // Also makes sure the checks inside the loop ran at all; without a pulse they would be
        // skipped silently.
        EXPECT_EQ(pulses, 1);
        EXPECT_EQ(Vitals::playerLVL, 3);
    }
}

TEST_F(StatusDisplayTest, InventoryLabelsShowTheCountersAsPlainNumbers) {
    // The labels start as "?", so reading "0" proves that the component wrote each of them, even
    // for an empty inventory.
    frames(1);
    for (const char* label : {"Wood", "Stone", "Iron", "Meat", "Fish", "Bobs", "Cocos"})
        EXPECT_EQ(text(std::string("Hud/Inventory/") + label), "0") << label;

    using R = game::shared::Resources;
    // Seven different values, so two labels wired to each other's counter would fail. They run
    // from one to three digits, to show that there is no padding or unit.
    R::woodResource = 12;
    R::stoneResource = 3;
    R::ironResource = 1;
    R::meatResource = 2;
    R::fishResource = 40;
    R::bobsResource = 7;
    R::cocosResource = 105;
    frames(1);
    EXPECT_EQ(text("Hud/Inventory/Wood"), "12");
    EXPECT_EQ(text("Hud/Inventory/Stone"), "3");
    EXPECT_EQ(text("Hud/Inventory/Iron"), "1");
    EXPECT_EQ(text("Hud/Inventory/Meat"), "2");
    EXPECT_EQ(text("Hud/Inventory/Fish"), "40");
    EXPECT_EQ(text("Hud/Inventory/Bobs"), "7");
    EXPECT_EQ(text("Hud/Inventory/Cocos"), "105");
}

} // namespace
