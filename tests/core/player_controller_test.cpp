// player_controller_test.cpp — the player's clock (health rules, decay and its
// Relaxed pace, death, level-up, adverts, keys, requests), the saved place at
// start, the attack buttons and the contact table with its blood effect.
#include "core/destroy_blood_fx.h"
#include "core/player_controller.h"
#include "core/shared_state.h"
#include "core_scenes.h"
#include "engine/animator.h"
#include "engine/physics.h"
#include "platform/player_prefs.h"
#include "engine/world.h"
#include "support/game_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using Vitals = game::shared::PlayerController;
// RealOverlapHurtsOnceOnEnter expects a plain frames(1) to add kDt / 40 of health, so this step
// has to match the one the fixture uses by default.
constexpr float kDt = 1.0f / 60;

// The vitals are class-wide fields, so a test can write them before startPlayer when the start
// hooks must see the value, or after it to overwrite what start left. The component and its frame
// hook are driven through those fields, and results are read back from them, the animator, the
// audio counts and the logs.
class PlayerControllerTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        addTemplate("TestBlood", test::core::kBloodTemplate);
    }
    /// Builds the player scene; the first frame runs the start hooks.
    void startPlayer(bool runFirstFrame = true) {
        loadSceneText(test::core::kPlayerScene);
        player = object("Player");
        // ASSERT_NE returns from this helper alone, so the calling test still carries on after a
        // failure here. The same macro is why the helper has to return void.
        ASSERT_NE(player, nullptr);
        pc = player->getComponent<game::PlayerController>();
        if (runFirstFrame) frames(1);
    }
    // Four floats in a row compile in any order, so mind the sequence: health, food, water,
    // energy. Experience and level are left as they were.
    static void setVitals(float health, float food, float water, float energy) {
        Vitals::healthCount = health;
        Vitals::foodCount = food;
        Vitals::waterCount = water;
        Vitals::energyCount = energy;
    }
    [[nodiscard]] bool anim(const char* param) const {
        return player->getComponent<cw::Animator>()->getBool(param);
    }
    // The count runs from the start of the test, so a test that expects several sounds has to
    // compare it with an earlier reading, as ContactTable does.
    [[nodiscard]] int plays(const char* clip) const { return world->audio().plays(clip); }
    // Finds the effects by their component, not by object name. The vector is a snapshot of
    // pointers, so a caller may destroy the objects while looping over it, but should ask again
    // once frames have run.
    [[nodiscard]] std::vector<cw::GameObject*> bloodClones() const {
        std::vector<cw::GameObject*> out;
        for (auto* b : world->findAll<game::DestroyBloodFX>()) out.push_back(&b->gameObject());
        return out;
    }

    // Points into the scene loaded last by startPlayer. A test that loads another scene must look
    // the player up by name again.
    cw::GameObject* player = nullptr;
    game::PlayerController* pc = nullptr;
};

// --- health rules ---------------------------------------------------------------

TEST_F(PlayerControllerTest, HealthRulesPerFrame) {
    // The rates add up: exhaustion costs 2/80 per second, which cancels the 1/40 gain of a fed
    // player and turns the -1/80 of a hungry one into -3/80. The 0.05f row also fixes an order:
    // one frame of energy run-down is about 0.000037, enough to fall below 0.05, so the health
    // rule must read energy before it runs down.
    struct Case {
        const char* what;
        float health, food, water, energy;
        float perSecond; // expected change of health per second of frame time
    } cases[] = {
        {"food at exactly 0.4 counts as low", 0.5f, 0.4f, 1, 1, -1.0f / 80},
        {"food at 0.41 with water high recovers", 0.5f, 0.41f, 1, 1, 1.0f / 40},
        {"water at exactly 0.4 counts as low", 0.5f, 1, 0.4f, 1, -1.0f / 80},
        {"hungry loses at the one rate", 0.5f, 0.3f, 1, 1, -1.0f / 80},
        {"hungry and thirsty loses no faster", 0.5f, 0.3f, 0.3f, 1, -1.0f / 80},
        {"exhausted but fed holds still", 0.5f, 1, 1, 0.04f, 0},
        {"exhausted and hungry loses three eightieths", 0.5f, 0.3f, 1, 0.04f, -3.0f / 80},
        {"energy 0.05f is above the double 0.05: not exhausted", 0.5f, 1, 1, 0.05f, 1.0f / 40},
        {"energy 0.0499 is exhausted", 0.5f, 1, 1, 0.0499f, 0},
        {"energy 0 and thirsty", 0.5f, 1, 0.1f, 0, -3.0f / 80},
        {"full health is capped before the gain", 1, 1, 1, 1, 1.0f / 40},
        {"health above 1 after eating is capped first", 1.3f, 1, 1, 1, 1.0f / 40},
    };
    startPlayer();
    for (const Case& c : cases) {
        setVitals(c.health, c.food, c.water, c.energy);
        frames(1, kDt);
        // Health is cut to 1 first and the gain is added afterwards, so a frame that starts at 1
        // or 1.3 ends at 1 + 1/2400, slightly above full. The smallest nonzero change here is
        // about 0.0002, far larger than the tolerance of 1e-6.
        float expected = std::min(c.health, 1.0f) + c.perSecond * kDt;
        EXPECT_NEAR(Vitals::healthCount, expected, 1e-6f) << c.what;
    }
}

TEST_F(PlayerControllerTest, VitalsRunDownAtTheirRatesAndStayWithinZeroAndOne) {
    startPlayer();
    setVitals(1, 1, 1, 1);
    seconds(10);
    // A full vital lasts as many seconds as its divisor: 10 s of food leaves 1 - 10/320 = 0.96875.
    // The tolerance covers rounding summed over some 600 frames.
    EXPECT_NEAR(Vitals::foodCount, 1 - 10.0f / 320, 1e-4f);
    EXPECT_NEAR(Vitals::waterCount, 1 - 10.0f / 340, 1e-4f);
    EXPECT_NEAR(Vitals::energyCount, 1 - 10.0f / 450, 1e-4f);

    // Above 1 (a drink or a meal) comes back to 1; a vital about to run out stops at 0.
    setVitals(1, 1.3f, 1.15f, 2.0f);
    // Exactly 1 after the frame means the upper limit is applied after the run-down; the other
    // order would leave 1 - 1/19200 for food. Health works the other way round and is capped
    // before its change.
    frames(1);
    EXPECT_EQ(Vitals::foodCount, 1.0f);
    EXPECT_EQ(Vitals::waterCount, 1.0f);
    EXPECT_EQ(Vitals::energyCount, 1.0f);
    // One frame takes between 0.000037 (energy) and 0.000052 (food), more than the 0.00001 given,
    // so without the lower limit all three would turn negative.
    setVitals(1, 0.00001f, 0.00001f, 0.00001f);
    frames(1);
    EXPECT_EQ(Vitals::foodCount, 0.0f);
    EXPECT_EQ(Vitals::waterCount, 0.0f);
    EXPECT_EQ(Vitals::energyCount, 0.0f);
}

// The pace scales the run-down of food, water and energy, but not the health rates that depend on
// them.
TEST_F(PlayerControllerTest, RelaxedHalvesTheRunDownAndOnlyWhenChosen) {
    // The same 10 s with no settings, the default settings, and Relaxed chosen.
    struct Case {
        const char* what;
        bool givePrefs, relaxed;
        float pace;
    } cases[] = {{"no settings", false, false, 1},
                 {"default settings", true, false, 1},
                 {"relaxed", true, true, 0.5f}};
    // Filled by the row without settings and compared by the default row, so the row without
    // settings has to stay first in the table.
    float plain[3] = {};
    startPlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cw::PlayerPrefs prefs;
        prefs.relaxed = c.relaxed;
        // The world is handed the address of a local that ends with this pass of the loop. The
        // next pass replaces it before running a frame, and the call after the loop clears the
        // last one.
        world->setPrefs(c.givePrefs ? &prefs : nullptr);
        setVitals(1, 1, 1, 1);
        seconds(10);
        const float now[3] = {Vitals::foodCount, Vitals::waterCount, Vitals::energyCount};
        EXPECT_NEAR(now[0], 1 - c.pace * 10.0f / 320, 1e-4f);
        EXPECT_NEAR(now[1], 1 - c.pace * 10.0f / 340, 1e-4f);
        EXPECT_NEAR(now[2], 1 - c.pace * 10.0f / 450, 1e-4f);
        if (!c.givePrefs) {
            std::copy(now, now + 3, plain);
        } else if (!c.relaxed) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(now[i], plain[i]) << "the default is the game's own clock, to the bit";
        }
        // Health still follows the needs as ever: low food drains it at the full rate.
        setVitals(1, 0.3f, 1, 1);
        // Food at 0.3 is low from the first frame, so one second costs 1/80 of health in all three
        // rows, Relaxed included.
        seconds(1);
        EXPECT_NEAR(Vitals::healthCount, 1 - 1.0f / 80, 1e-4f);
    }
    world->setPrefs(nullptr);
}

// Food reaches 0.4 when 1 - t/320 = 0.4, at t = 192 s. At 191 s it is about 0.403 and at 194 s
// about 0.394, while water is still near 0.429, so food alone causes the fall.
TEST_F(PlayerControllerTest, FromFullFoodTurnsLowAfter192Seconds) {
    startPlayer();
    setVitals(1, 1, 1, 1);
    seconds(191);
    // At least 1 rather than equal to 1, because the gain added after the cap leaves health a
    // fraction above full.
    EXPECT_GE(Vitals::healthCount, 1.0f) << "still fed: health held at full";
    seconds(3);
    EXPECT_LT(Vitals::healthCount, 1.0f) << "food at or below 0.4: health falls";
}

// --- death ------------------------------------------------------------------------

TEST_F(PlayerControllerTest, DeathPlaysTheSoundOnceAndHoldsHealthAtMinusTwo) {
    startPlayer();
    // Dead, but still above -1, which is what lets the sound play. The frame then stores -2, a
    // value below that limit, so it also serves as the mark that the death was already announced.
    Vitals::healthCount = -0.05f;
    // The request stays set during the death frame, so the check below shows that dying switches
    // the fishing animation off even though fishing is still wanted.
    Vitals::fishing = true;
    frames(1);
    EXPECT_EQ(Vitals::healthCount, -2.0f);
    EXPECT_EQ(plays("death"), 1);
    EXPECT_TRUE(anim("Die"));
    EXPECT_FALSE(anim("Fishing"));
    // Capsule and gravity are switched together, here and again on revival. With the capsule off,
    // gravity left on would let the body fall through the ground.
    EXPECT_FALSE(player->getComponent<cw::CapsuleCollider>()->enabled);
    EXPECT_FALSE(player->getComponent<cw::RigidBody>()->useGravity);

    float food = Vitals::foodCount;
    frames(30);
    EXPECT_EQ(Vitals::healthCount, -2.0f) << "health does not change by itself while dead";
    EXPECT_EQ(plays("death"), 1) << "later dead frames are silent";
    EXPECT_LT(Vitals::foodCount, food) << "food keeps falling while dead";

    // Any health above 0 counts as alive, so writing the field is enough: the next frame undoes
    // the death state without a separate call.
    Vitals::healthCount = 1; // a revive
    frames(1);
    EXPECT_FALSE(anim("Die"));
    EXPECT_TRUE(player->getComponent<cw::CapsuleCollider>()->enabled);
    EXPECT_TRUE(player->getComponent<cw::RigidBody>()->useGravity);
}

TEST_F(PlayerControllerTest, HealthExactlyZeroIsDead) {
    startPlayer();
    // The limit is inclusive: 0 is dead, not the last living value. Being above -1 as well, it
    // plays the sound.
    Vitals::healthCount = 0;
    frames(1);
    EXPECT_EQ(Vitals::healthCount, -2.0f);
    EXPECT_EQ(plays("death"), 1);
}

TEST_F(PlayerControllerTest, AGameSavedWhileDeadStartsDeadAndSilent) {
    // Written before the scene is built, so the first frame already meets the -2 mark and treats
    // the death as an old one.
    Vitals::healthCount = -2;
    startPlayer();
    frames(5);
    EXPECT_EQ(Vitals::healthCount, -2.0f);
    EXPECT_TRUE(anim("Die"));
    EXPECT_EQ(plays("death"), 0);
}

TEST_F(PlayerControllerTest, EatingOrSleepingWhileDeadDoesNotRevive) {
    startPlayer();
    Vitals::healthCount = -2;
    frames(1);
    // -2 + 0.4 = -1.6 is still not above 0, so the player stays dead and the value goes back to
    // -2. A reward would have to exceed 2 to bring the player back by itself.
    Vitals::healthCount += 0.4f; // a sleep's reward
    frames(1);
    EXPECT_EQ(Vitals::healthCount, -2.0f);
    EXPECT_EQ(plays("death"), 0) << "-1.6 is not above -1";
}

// --- level-up -----------------------------------------------------------------------

TEST_F(PlayerControllerTest, ExperienceOfOneOrMoreGivesExactlyOneLevel) {
    struct Case {
        float xp;
        int levels;
        float xpAfter;
    } cases[] = {{0.99f, 0, 0.99f}, {1.0f, 1, 0}, {1.3f, 1, 0}, {2.5f, 1, 0}};
    startPlayer();
    for (const Case& c : cases) {
        Vitals::playerLVL = 4;
        Vitals::xpCount = c.xp;
        // Cleared before each row, so the check reads what this row's frame did and not what an
        // earlier level-up left.
        game::shared::LvlCount::newLvl = false;
        frames(1);
        EXPECT_EQ(Vitals::playerLVL, 4 + c.levels) << "xp " << c.xp;
        EXPECT_EQ(Vitals::xpCount, c.xpAfter) << "xp " << c.xp;
        EXPECT_EQ(game::shared::LvlCount::newLvl, c.levels > 0) << "xp " << c.xp;
    }
}

// --- adverts and keys -------------------------------------------------------------------

TEST_F(PlayerControllerTest, AdvertCounterStartsAtThreeAndShowsAfterFiveActions) {
    ads.initialize(cw::defaultAdGameId(), true);
    ads.setReady(true);
    // Set before startPlayer, because the point is that the start hook overwrites it with 3.
    Vitals::reclamInt = 42; // whatever an earlier visit left
    startPlayer();
    EXPECT_EQ(Vitals::reclamInt, 3);
    for (int action = 1; action <= 4; ++action) {
        Vitals::reclamInt += 1; // a break, drink, build or sleep
        frames(1);
    }
    EXPECT_EQ(Vitals::reclamInt, 7);
    EXPECT_EQ(ads.shownCount(), 0);
    // The advert falls due at 8: the start value 3 plus five actions. The loop stopped at 7 to
    // show that four actions are not enough.
    Vitals::reclamInt += 1;
    frames(1);
    EXPECT_EQ(Vitals::reclamInt, 0);
    ASSERT_EQ(ads.shownCount(), 1);
    EXPECT_EQ(ads.shownPlacements().front(), "Interstitial_Android");
}

TEST_F(PlayerControllerTest, CounterResetsEvenWhenNoAdvertIsReady) {
    startPlayer(); // the fixture's advert service was never initialised: nothing is ready
    // 11 lies past the limit of 8, so the counter must be tested with "at least" and not with
    // "equal", or several actions landing in one frame could jump over the limit.
    Vitals::reclamInt = 11;
    frames(1);
    EXPECT_EQ(Vitals::reclamInt, 0);
    EXPECT_EQ(ads.shownCount(), 0);
    ASSERT_FALSE(world->logLines().empty());
    EXPECT_EQ(world->logLines().back(), "Advertisment not ready");
}

TEST_F(PlayerControllerTest, KeyEShowsAnInterstitialWithoutTouchingTheCounter) {
    ads.initialize(cw::defaultAdGameId(), true);
    ads.setReady(true);
    startPlayer();
    world->input().press(cw::key::E);
    frames(1);
    EXPECT_EQ(ads.shownCount(), 1);
    EXPECT_EQ(Vitals::reclamInt, 3);
    // The key is not released here, so this tells a key going down from a key being held. Acting
    // on the held state would show three more adverts.
    frames(3); // held, not pressed again
    EXPECT_EQ(ads.shownCount(), 1);
}

TEST_F(PlayerControllerTest, EscapeLoadsTheStartMenuAfterTheFrameRuns) {
    std::string err;
    // The menu scene has to be known under this name before Escape is pressed, since the
    // controller asks for it by name.
    ASSERT_NE(assets->sceneFromText("StartScene", R"({"objects": [{"name": "Menu"}]})",
                                    "StartScene.json", &err),
              nullptr)
        << err;
    startPlayer();
    setVitals(1, 1, 1, 1);
    world->input().press(cw::key::Escape);
    frames(1);
    // The load waits until the frame is over. The food value can still be read although its player
    // is gone, because it belongs to the class and not to the object.
    EXPECT_LT(Vitals::foodCount, 1.0f) << "the rest of the frame hook still ran";
    EXPECT_NE(object("Menu"), nullptr);
    EXPECT_EQ(object("Player"), nullptr);
}

// --- requests from other components -------------------------------------------------------

TEST_F(PlayerControllerTest, ServesBuildPointTakeAndFishingRequests) {
    startPlayer();
    cw::GameObject* marker = object("Player/BuildPoint");
    EXPECT_FALSE(marker->activeSelf());
    // This request works as a level: the marker follows the flag both ways, and the controller
    // does not clear it. Fishing behaves alike, while takeCocos below is a single request that the
    // controller clears once served.
    Vitals::buildingMode = true;
    frames(1);
    EXPECT_TRUE(marker->activeSelf());
    Vitals::buildingMode = false;
    frames(1);
    EXPECT_FALSE(marker->activeSelf());

    Vitals::takeCocos = true;
    frames(1);
    EXPECT_FALSE(Vitals::takeCocos);
    EXPECT_EQ(player->getComponent<cw::Animator>()->triggerCount("Take"), 1);
    frames(1);
    EXPECT_EQ(player->getComponent<cw::Animator>()->triggerCount("Take"), 1) << "served once";

    Vitals::fishing = true;
    frames(1);
    EXPECT_TRUE(anim("Fishing"));
    Vitals::fishing = false;
    frames(1);
    EXPECT_FALSE(anim("Fishing"));
}

// --- saved place ------------------------------------------------------------------------

TEST_F(PlayerControllerTest, StartMovesThePlayerToTheSavedPlaceOnlyWhenMarked) {
    // Both passes store the same place and differ in the mark alone, so a moved player in the
    // first pass would mean the mark was ignored. The scene is loaded anew each time, which puts
    // the player back at its own position.
    for (int mark : {0, 1}) {
        store.setFloat("PlayerPosX", 12.5f);
        store.setFloat("PlayerPosY", 0);
        store.setFloat("PlayerPosZ", -7);
        store.setFloat("PlayerRotX", 10);
        store.setFloat("PlayerRotY", 90);
        store.setFloat("PlayerRotZ", 5);
        game::shared::SaveLoad::isPlayerSavedInt = mark;
        startPlayer();
        cw::Vec3 p = player->position();
        if (mark) {
            EXPECT_NEAR(p.x, 12.5f, 1e-4f);
            EXPECT_NEAR(p.z, -7, 1e-4f);
            // Each stored angle about its own axis, in the engine's turn order.
            cw::Quat want = cw::Quat::euler(10, 90, 5), got = player->rotation();
            // A quaternion and its negative describe the same rotation, so the dot product may be
            // 1 or -1. The absolute value accepts both.
            EXPECT_NEAR(std::abs(want.x * got.x + want.y * got.y + want.z * got.z + want.w * got.w), 1,
                        1e-5f);
        } else {
            EXPECT_NEAR(p.x, 0, 1e-4f) << "no saved place: the scene's position";
            EXPECT_NEAR(p.z, 0, 1e-4f);
            EXPECT_NEAR(player->eulerAngles().y, 0, 1e-3f);
        }
    }
}

// --- attack buttons ---------------------------------------------------------------------

TEST_F(PlayerControllerTest, AttackButtonsHoldTheirSwingWhilePressed) {
    // This test does without startPlayer, so the fixture's player pointer stays null and objects
    // are looked up by name. The buttons reach the controller through the component and method
    // names in the scene text.
    loadSceneText(R"({"objects": [
        {"name": "Player", "components": [{"type": "PlayerController"}, {"type": "Animator"}]},
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Club", "components": [{"type": "Image"}, {"type": "Button",
                "onPress": "PlayerController.OnAttackDown", "onRelease": "PlayerController.OnAttackUp"}]},
            {"name": "Wood", "components": [{"type": "Image"}, {"type": "Button",
                "onPress": "PlayerController.OnWoodAttackDown", "onRelease": "PlayerController.OnWoodAttackUp"}]},
            {"name": "Stone", "components": [{"type": "Image"}, {"type": "Button",
                "onPress": "PlayerController.OnIronStoneAttackDown", "onRelease": "PlayerController.OnIronStoneAttackUp"}]}]}
    ]})");
    frames(1);
    auto* animator = object("Player")->getComponent<cw::Animator>();
    struct Case {
        const char* button;
        const char* param;
    } cases[] = {{"Hud/Club", "attack"}, {"Hud/Wood", "woodAttack"}, {"Hud/Stone", "ironStoneAttack"}};
    for (const Case& c : cases) {
        auto* button = object(c.button)->getComponent<cw::Button>();
        ASSERT_TRUE(button->press()) << c.button;
        // Half a second of frames shows that the frame hook does not end the swing while the
        // button is down.
        frames(30);
        EXPECT_TRUE(animator->getBool(c.param)) << c.button << " held";
        for (const Case& other : cases) {
            // Compares addresses, not text. That is enough here, since both pointers come from the
            // same table.
            if (other.param != c.param) {
                EXPECT_FALSE(animator->getBool(other.param)) << c.button;
            }
        }
        ASSERT_TRUE(button->release()) << c.button;
        // No frame runs after the release, so the handler itself has to clear the parameter.
        EXPECT_FALSE(animator->getBool(c.param)) << c.button << " released";
    }
}

// --- contacts -----------------------------------------------------------------------------

TEST_F(PlayerControllerTest, ContactTable) {
    struct Case {
        const char* tag;
        float damage;
        bool lift;
        bool sound;
    } cases[] = {
        {"Hand", 0.1f, true, false},          {"Dubina", 0.15f, false, true},
        {"Dubina2", 0.2f, true, false},       {"Dubina3", 0.25f, true, false},
        {"Dubina4", 0.35f, true, false},      {"CrocodileTrigger", 0.15f, false, true},
        {"Enemy", 0.15f, false, true},
        // Tags that do not hurt: tools of the wrong kind, case, the player itself.
        {"Axe", 0, false, false},             {"Kirka", 0, false, false},
        {"hand", 0, false, false},            {"Player", 0, false, false},
        {"Untagged", 0, false, false},        {"Dubina5", 0, false, false},
    };
    startPlayer();
    cw::GameObject* hitter = world->create("Hitter");
    // Far out of the player's reach, so the frames run between rows cannot add a contact of their
    // own and deliverEnter stays the sole source.
    hitter->setPosition({50, 0, 50});
    auto* hitterCollider = hitter->addComponent<cw::SphereCollider>();
    hitterCollider->isTrigger = true;
    auto* capsule = player->getComponent<cw::CapsuleCollider>();
    for (const Case& c : cases) {
        for (auto* b : bloodClones()) world->destroy(b);
        // Lets the destroyed effects of the previous row go, as the check below counts on a single
        // clone. It comes before position and health are set, because a frame would change both.
        frames(1);
        player->setPosition({2, 0, 3});
        Vitals::healthCount = 1;
        int hitsBefore = plays("hit");
        hitter->tag = c.tag;
        cw::Physics::deliverEnter(*capsule, *hitterCollider);

        // No frame has run since health was set to 1, so the value is the bare subtraction and can
        // be compared exactly.
        EXPECT_EQ(Vitals::healthCount, 1.0f - c.damage) << c.tag;
        float y = c.lift ? 1.0f : 0.0f;
        EXPECT_NEAR(player->position().y, y, 1e-5f) << c.tag;
        EXPECT_EQ(plays("hit") - hitsBefore, c.sound ? 1 : 0) << c.tag;
        auto clones = bloodClones();
        if (c.damage == 0) {
            EXPECT_TRUE(clones.empty()) << c.tag;
            continue;
        }
        ASSERT_EQ(clones.size(), 1u) << c.tag;
        cw::Vec3 at = clones[0]->position();
        EXPECT_NEAR(at.x, 2, 1e-5f) << c.tag;
        // The effect appears at the height the player has after the lift, so the lift must happen
        // before the effect is placed.
        EXPECT_NEAR(at.y, y, 1e-5f) << c.tag;
        EXPECT_NEAR(at.z, 3, 1e-5f) << c.tag;
        // The effect is turned by -82.221 degrees about y, which is read back as 277.779.
        EXPECT_NEAR(clones[0]->eulerAngles().y, 360 - 82.221f, 1e-3f) << c.tag;
    }
}

TEST_F(PlayerControllerTest, RealOverlapHurtsOnceOnEnter) {
    startPlayer();
    cw::GameObject* club = world->create("NativeClub");
    club->tag = "Dubina4";
    club->addComponent<cw::SphereCollider>()->isTrigger = true;
    // Unlike ContactTable, this lets the physics step find the overlap itself, which tests that
    // the contact really reaches the controller during a frame.
    club->setPosition({0, 1, 0.3f}); // inside the player's capsule
    Vitals::healthCount = 1;
    frames(1);
    // The contact comes before the frame hook, which then adds this frame's gain.
    EXPECT_NEAR(Vitals::healthCount, 0.65f + kDt / 40, 1e-5f) << "Dubina4 at health 1 leaves 0.65";
    EXPECT_EQ(plays("hit"), 0);
    // A bound below 1 leaves room for whatever movement the same frame's physics adds after the
    // lift.
    EXPECT_GT(player->position().y, 0.9f) << "lifted by 1 unit";
}

TEST_F(PlayerControllerTest, AHitThatKillsLeadsToOneDeathSoundOnTheNextFrame) {
    startPlayer();
    cw::GameObject* enemy = world->create("Enemy");
    enemy->tag = "Enemy";
    enemy->setPosition({50, 0, 50});
    auto* trigger = enemy->addComponent<cw::SphereCollider>();
    trigger->isTrigger = true;
    Vitals::healthCount = 0.1f;
    cw::Physics::deliverEnter(*player->getComponent<cw::CapsuleCollider>(), *trigger);
    // The contact only subtracts: 0.1 - 0.15 = -0.05. Dying is left to the next frame hook, which
    // finds a value between -1 and 0 and so plays the sound.
    EXPECT_NEAR(Vitals::healthCount, -0.05f, 1e-6f);
    frames(1);
    EXPECT_EQ(Vitals::healthCount, -2.0f);
    EXPECT_EQ(plays("death"), 1);

    // Hit again while dead: below -2, put back silently.
    cw::Physics::deliverEnter(*player->getComponent<cw::CapsuleCollider>(), *trigger);
    // Death has switched the capsule off, but direct delivery still reaches the handler: -2 - 0.15
    // = -2.15. That is below -1, so the next frame restores -2 without a second sound.
    EXPECT_NEAR(Vitals::healthCount, -2.15f, 1e-6f);
    frames(1);
    EXPECT_EQ(Vitals::healthCount, -2.0f);
    EXPECT_EQ(plays("death"), 1);
}

// Every effect counts its own 0.8 s. The first should go at 0.8 s and the second at 1.2 s; the
// checks keep about 0.05 s, three frames, away from those moments so that rounding of the frame
// count does not matter.
TEST_F(PlayerControllerTest, EachBloodEffectIsRemovedEightTenthsOfASecondAfterItAppears) {
    startPlayer();
    cw::GameObject* enemy = world->create("Enemy");
    enemy->tag = "Enemy";
    enemy->setPosition({50, 0, 50}); // out of reach: only the delivered contacts count
    auto* trigger = enemy->addComponent<cw::SphereCollider>();
    trigger->isTrigger = true;
    auto* capsule = player->getComponent<cw::CapsuleCollider>();

    cw::Physics::deliverEnter(*capsule, *trigger);
    seconds(0.4);
    cw::Physics::deliverEnter(*capsule, *trigger);
    EXPECT_EQ(bloodClones().size(), 2u);
    seconds(0.35); // 0.75 s after the first
    EXPECT_EQ(bloodClones().size(), 2u);
    seconds(0.1);  // 0.85 s after the first, 0.45 s after the second
    EXPECT_EQ(bloodClones().size(), 1u);
    seconds(0.4);  // 0.85 s after the second
    EXPECT_EQ(bloodClones().size(), 0u);
}

} // namespace
