// food_buttons_test.cpp — the food table, the buttons' availability from the
// counters, the player's caps afterwards and eating while dead.
#include "core/food_buttons.h"
#include "core/shared_state.h"
#include "core_scenes.h"
#include "support/game_fixture.h"

#include <string>

namespace {

using Vitals = game::shared::PlayerController;
using R = game::shared::Resources;

// A single scene object, not a whole scene: build() wraps it in the objects array and may append a
// player after it. The onClick strings bind each button to a FoodButtons method by name, so a
// click in a test runs the real action.
constexpr const char* kFoodPanel = R"(
    {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "Food", "components": [{"type": "AudioSource"},
            {"type": "FoodButtons", "meatButton": "Hud/Food/Meat", "fishButton": "Hud/Food/Fish",
             "bobbiesButton": "Hud/Food/Bobbies", "cocosButton": "Hud/Food/Cocos", "eatAudio": "eat"}],
         "children": [
            {"name": "Meat", "components": [{"type": "Image"}, {"type": "Button", "onClick": "FoodButtons.ButtonMeat"}]},
            {"name": "Fish", "components": [{"type": "Image"}, {"type": "Button", "onClick": "FoodButtons.ButtonFish"}]},
            {"name": "Bobbies", "components": [{"type": "Image"}, {"type": "Button", "onClick": "FoodButtons.ButtonBobbies"}]},
            {"name": "Cocos", "components": [{"type": "Image"}, {"type": "Button", "onClick": "FoodButtons.ButtonCocos"}]}]}]})";

class FoodButtonsTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        addTemplate("TestBlood", test::core::kBloodTemplate);
    }
    /// The eat buttons alone, or with the player whose clock caps the vitals.
    void build(bool withPlayer) {
        std::string text = std::string(R"({"objects": [)") + kFoodPanel;
        if (withPlayer) {
            // The first '[' opens the objects array and the last ']' closes it, so cutting between
            // them keeps nested arrays such as "center" whole. Another array placed before
            // "objects" in kPlayerScene would break this cut.
            std::string player = test::core::kPlayerScene;
            // The player object of the player scene, appended to this one.
            text += "," + player.substr(player.find('[') + 1, player.rfind(']') - player.find('[') - 1);
        }
        loadSceneText(text + "]}");
        // Runs the first frame, so the buttons already reflect the counters when a test begins.
        frames(1);
    }
    [[nodiscard]] cw::Button* button(const char* name) const {
        return object(std::string("Hud/Food/") + name)->getComponent<cw::Button>();
    }
    // The vitals are static and belong to no scene object, so they can be set with or without a
    // player in the scene.
    static void setVitals(float health, float food, float water) {
        Vitals::healthCount = health;
        Vitals::foodCount = food;
        Vitals::waterCount = water;
    }
};

TEST_F(FoodButtonsTest, FoodTable) {
    struct Case {
        const char* button;
        int32_t* counter;
        float food, water, health; // added
    } cases[] = {
        {"Meat", &R::meatResource, 0.4f, 0, 0.2f},
        {"Fish", &R::fishResource, 0.3f, 0, 0.2f},
        {"Bobbies", &R::bobsResource, 0.15f, 0.1f, 0.1f},
        {"Cocos", &R::cocosResource, 0.2f, 0.15f, 0.15f},
    };
    // Without a player nothing caps the vitals or runs them down, so each sum can be checked
    // exactly: meat takes food from 0.5 to 0.9 and health from 0.5 to 0.7.
    build(false);
    for (const Case& c : cases) {
        *c.counter = 2;
        // A button picks up its counter only during a frame; without this one the click below
        // would be refused.
        frames(1);
        setVitals(0.5f, 0.5f, 0.5f);
        // The play count keeps growing from case to case, so only the difference is compared.
        int eats = world->audio().plays("eat");
        ASSERT_TRUE(button(c.button)->click()) << c.button;
        EXPECT_EQ(*c.counter, 1) << c.button;
        EXPECT_NEAR(Vitals::foodCount, 0.5f + c.food, 1e-6f) << c.button;
        EXPECT_NEAR(Vitals::waterCount, 0.5f + c.water, 1e-6f) << c.button;
        EXPECT_NEAR(Vitals::healthCount, 0.5f + c.health, 1e-6f) << c.button;
        EXPECT_EQ(world->audio().plays("eat") - eats, 1) << c.button;
        *c.counter = 0;
    }
}

TEST_F(FoodButtonsTest, EachButtonIsUsableOnlyWhileItsCounterIsAboveZero) {
    struct Case {
        const char* button;
        int32_t* counter;
    } cases[] = {{"Meat", &R::meatResource},
                 {"Fish", &R::fishResource},
                 {"Bobbies", &R::bobsResource},
                 {"Cocos", &R::cocosResource}};
    build(false);
    for (const Case& c : cases) {
        EXPECT_FALSE(button(c.button)->interactable) << c.button;
        // A click on a disabled button returns false and never reaches the action, which is why
        // the counter stays at 0 instead of going negative.
        EXPECT_FALSE(button(c.button)->click()) << c.button << ": nothing to eat";
        EXPECT_EQ(*c.counter, 0) << c.button;

        *c.counter = 1; // a catch, a coconut, berries, meat
        EXPECT_FALSE(button(c.button)->interactable) << c.button << ": not before the next frame";
        frames(1);
        EXPECT_TRUE(button(c.button)->interactable) << c.button;
        // Each case eats its single unit before the next begins, so only the current counter is
        // above zero here. Comparing the counter addresses skips the case itself.
        for (const Case& other : cases) {
            if (other.counter != c.counter) {
                EXPECT_FALSE(button(other.button)->interactable) << c.button;
            }
        }
        EXPECT_TRUE(button(c.button)->click());
        frames(1);
        EXPECT_FALSE(button(c.button)->interactable) << c.button << ": eaten up";
    }
}

TEST_F(FoodButtonsTest, TheActionItselfTrustsTheButtonAndSpendsBelowZero) {
    build(false);
    auto* food = find<game::FoodButtons>();
    setVitals(0.5f, 0.5f, 0.5f);
    // The method does not look at the counter: it goes from 0 to -1 and the full coconut gains are
    // still paid, food 0.5 + 0.2, water and health 0.5 + 0.15. The button's interactable flag is
    // the only guard against this.
    food->ButtonCocos(); // called past the disabled button, with no coconut
    EXPECT_EQ(R::cocosResource, -1);
    EXPECT_NEAR(Vitals::foodCount, 0.7f, 1e-6f);
    EXPECT_NEAR(Vitals::waterCount, 0.65f, 1e-6f);
    EXPECT_NEAR(Vitals::healthCount, 0.65f, 1e-6f);
    EXPECT_EQ(world->audio().plays("eat"), 1);
}

TEST_F(FoodButtonsTest, OverfullVitalsStandUntilThePlayersNextFrame) {
    build(true);
    Vitals::healthCount = 0.95f;
    Vitals::foodCount = 0.9f;
    R::meatResource = 1;
    frames(1);
    // The frame that enabled the button also ran the player's clock, which moved the vitals.
    // Setting them again makes the sums exact: 0.9 + 0.4 = 1.3 and 0.95 + 0.2 = 1.15.
    Vitals::healthCount = 0.95f;
    Vitals::foodCount = 0.9f;
    ASSERT_TRUE(button("Meat")->click());
    EXPECT_NEAR(Vitals::foodCount, 1.3f, 1e-6f);
    EXPECT_NEAR(Vitals::healthCount, 1.15f, 1e-6f);
    frames(1);
    // Food ends at exactly 1, so its decay is not applied after the cap. Health gains after its
    // cap and ends the frame slightly above 1, by about 0.0004.
    EXPECT_EQ(Vitals::foodCount, 1.0f);
    EXPECT_NEAR(Vitals::healthCount, 1.0f + (1.0f / 60) / 40, 1e-6f) << "capped, then this frame's gain";
}

TEST_F(FoodButtonsTest, EatingWhileDeadDoesNotRevive) {
    build(true);
    Vitals::healthCount = -2;
    R::meatResource = 1;
    // Lets the button see the meat; the dead player's health is still -2 afterwards.
    frames(1);
    ASSERT_TRUE(button("Meat")->click());
    // Eating simply adds 0.2 to whatever health holds. The result, -1.8, is still below -1, so the
    // next frame takes it for an old death and puts it back to -2 without a sound.
    EXPECT_NEAR(Vitals::healthCount, -1.8f, 1e-6f);
    frames(1);
    EXPECT_EQ(Vitals::healthCount, -2.0f);
    EXPECT_EQ(world->audio().plays("death"), 0) << "already dead: no second death sound";
    EXPECT_EQ(R::meatResource, 0) << "the meat is spent all the same";
}

} // namespace
