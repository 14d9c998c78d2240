// flow_test.cpp — start menu, ship scene, the island's opening, the free camera
// and the tutorial.
#include "core/shared_state.h"
#include "flow/move_camera.h"
#include "flow/satrt_canv.h"
#include "flow/tutorial.h"
#include "engine/render_build.h"
#include "support/game_fixture.h"

namespace {

using namespace game;
namespace sh = game::shared;

class FlowTest : public test::GameFixture {};

TEST_F(FlowTest, LoadButtonFollowsTheSaveMarkEveryFrame) {
    loadSceneText(R"({"objects": [
        {"name": "Menu", "components": [{"type": "SatrtCanv", "startButton": "Start",
            "buttPanel": "Panel", "loadButton": "Load"}]},
        {"name": "Start"}, {"name": "Panel", "active": false},
        {"name": "Load", "components": [{"type": "Button"}]}]})");
    auto* button = object("Load")->getComponent<cw::Button>();
    frames(1);
    EXPECT_FALSE(button->interactable);
    // Nothing tells the button about the new mark. The next frame alone has to pick it up from the
    // store.
    store.setInt("Done", 1);
    frames(1);
    EXPECT_TRUE(button->interactable);
    find<SatrtCanv>()->StartGame();
    EXPECT_FALSE(object("Start")->activeSelf());
    EXPECT_TRUE(object("Panel")->activeSelf());
}

TEST_F(FlowTest, ShipSceneEndsAfterTenPointTwoSeconds) {
    loadSceneText(R"({"objects": [{"name": "Storm", "components": [{"type": "StormScene"}]}]})",
                  "ShipTest");
    // Stops two frames short of 10.2 s, and the step below runs one frame past it, so rounding in
    // the summed frame times cannot tip either check.
    seconds(10.2 - 2.0 / 60);
    EXPECT_EQ(world->sceneName(), "ShipTest");
    seconds(2.0 / 60 + 1.0 / 60);
    EXPECT_EQ(world->sceneName(), "Light");
}

// All objects are active in the scene data, so whatever is hidden during the opening was hidden by
// IntroDone.
constexpr const char* kOpening = R"({"objects": [
    {"name": "Intro", "components": [{"type": "IntroDone", "cannvases": "Screens",
        "player": "Hero", "tutorialCanvas": "TutorialScreen"}]},
    {"name": "Screens"}, {"name": "Hero"}, {"name": "TutorialScreen"}]})";

TEST_F(FlowTest, OpeningHidesScreensForElevenSecondsThenShowsTheTutorial) {
    loadSceneText(kOpening);
    frames(1);
    EXPECT_FALSE(object("Screens")->activeSelf());
    EXPECT_FALSE(object("Hero")->activeSelf());
    EXPECT_FALSE(object("TutorialScreen")->activeSelf());
    // Together with the first frame this is just over 11 s and the hero is still hidden. Another
    // 0.15 s has to be enough, so the switch falls within that short span.
    seconds(11.0);
    EXPECT_FALSE(object("Hero")->activeSelf());
    seconds(0.15);
    EXPECT_TRUE(object("Screens")->activeSelf());
    EXPECT_TRUE(object("Hero")->activeSelf());
    EXPECT_TRUE(object("TutorialScreen")->activeSelf());
    // The screens appear first, and the opening's own object is gone a frame later.
    frames(1);
    EXPECT_EQ(object("Intro"), nullptr);
}

TEST_F(FlowTest, OpeningIsSkippedWhenASaveExists) {
    // With a save present the hero and the screens show without the wait, but the tutorial screen
    // has to be hidden.
    store.setInt("Done", 2);
    loadSceneText(kOpening);
    frames(2);
    EXPECT_TRUE(object("Screens")->activeSelf());
    EXPECT_TRUE(object("Hero")->activeSelf());
    EXPECT_FALSE(object("TutorialScreen")->activeSelf());
    EXPECT_EQ(object("Intro"), nullptr);
}

TEST_F(FlowTest, FreeCameraKeys) {
    addTemplate("Cube", R"({"root": {"name": "Cube"}})");
    loadSceneText(R"({"objects": [
        {"name": "Cam", "components": [{"type": "MoveCamera", "instantietObject": "Cube",
            "cubePlays": "Holder"}]},
        {"name": "Holder", "position": [3, 0, 0]}]})");
    // Lets the component start before any key is pressed.
    frames(1);
    cw::Input& in = world->input();
    in.press(cw::key::W);
    in.press(cw::key::S);
    frames(60);
    EXPECT_NEAR(object("Cam")->position().z, 10, 0.01) << "W wins over S";
    in.release(cw::key::W);
    in.release(cw::key::S);
    in.press(cw::key::A);
    in.press(cw::key::D);
    frames(30);
    // A quaternion with w = 1 is no rotation at all, so half a second with both keys held has left
    // the camera unturned.
    EXPECT_NEAR(object("Cam")->localRotation().w, 1, 1e-5) << "A and D cancel";
    in.release(cw::key::A);
    in.release(cw::key::D);
    in.press(cw::key::E);
    // E is held for one frame and released before the next, so the clone has to come from a single
    // short press.
    frames(1);
    in.release(cw::key::E);
    frames(1);
    cw::GameObject* cube = object("Holder/Cube");
    ASSERT_NE(cube, nullptr) << "the clone hangs below its holder";
    // The template gives no position, so the 3 comes from the holder.
    EXPECT_NEAR(cube->position().x, 3, 1e-5);
}

// Each key alone, from a camera turned 90 degrees about y (facing +x), so that
// travel along its own axis and the sign of each turn both show.
TEST_F(FlowTest, FreeCameraMovesAlongItsOwnAxisAndTurnsByTheKeysSign) {
    struct Case {
        int key;
        // Facing +x, W gives 10 units/s * 1 s = 10 along x and nothing along z. A turns from 90 to
        // 80 degrees and D from 90 to 100.
        cw::Vec3 moved; // after 1 s at the default 10 units and 10 degrees per second
        float yaw;      // degrees about y afterwards
    } cases[] = {
        {cw::key::W, {10, 0, 0}, 90},
        {cw::key::S, {-10, 0, 0}, 90},
        {cw::key::A, {0, 0, 0}, 80},
        {cw::key::D, {0, 0, 0}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        loadSceneText(R"({"objects": [{"name": "Cam", "rotation": [0, 90, 0],
            "components": [{"type": "MoveCamera"}]}]})");
        frames(1);
        cw::GameObject* cam = object("Cam");
        world->input().press(c.key);
        frames(60);
        world->input().release(c.key);
        EXPECT_NEAR(cam->position().x, c.moved.x, 0.01);
        EXPECT_NEAR(cam->position().z, c.moved.z, 0.01);
        EXPECT_NEAR(cam->eulerAngles().y, c.yaw, 0.01);
        // Removes this row's camera, so that the lookup by name in the next row finds the new one.
        world->clearScene();
    }
}

// Next is active in this scene, so the tests that expect it hidden rely on the tutorial to switch
// it off.
constexpr const char* kTutorial = R"({"objects": [
    {"name": "Tut", "components": [{"type": "Tutorial", "woodNeedTxt": "Tut/Wood",
        "stoneNeedTxt": "Tut/Stone", "button": "Tut/Next", "woodNeedInt": 0}, {"type": "Animator"}],
     "children": [{"name": "Wood", "components": [{"type": "Text"}]},
                  {"name": "Stone", "components": [{"type": "Text"}]}, {"name": "Next"}]}]})";

TEST_F(FlowTest, TutorialCountsAndCompletesOnlyOnTheFirstShelter) {
    loadSceneText(kTutorial);
    auto* wood = object("Tut/Wood")->getComponent<cw::Text>();
    auto* anim = object("Tut")->getComponent<cw::Animator>();
    world->frame(1.0f / 60); // start hook and first frame in one frame
    EXPECT_EQ(wood->text, "0");
    // The counts are static and shared by the whole game, so the test sets them directly and the
    // tutorial reads them in its next frame.
    sh::Resources::woodResource = 4;
    sh::Resources::stoneResource = 2;
    frames(1);
    EXPECT_TRUE(anim->getBool("WoodDone"));
    EXPECT_TRUE(anim->getBool("StoneDone"));
    EXPECT_FALSE(object("Tut/Next")->activeSelf());
    EXPECT_EQ(store.getInt("TutorialDone"), 0) << "materials alone do not finish it";
    // Spending the wood must not take back a goal already reached.
    sh::Resources::woodResource = 0;
    frames(1);
    EXPECT_TRUE(anim->getBool("WoodDone")) << "never cleared";
    sh::Tutorial::build = 1;
    frames(3);
    EXPECT_TRUE(anim->getBool("BuildDone"));
    // Each of the three frames since the shelter was chosen writes again, giving 1, 2 and then 3.
    EXPECT_EQ(store.getInt("TutorialDone"), 3) << "rewritten every frame with a growing count";
    EXPECT_TRUE(object("Tut/Next")->activeSelf());
    seconds(2.0);
    EXPECT_EQ(object("Tut"), nullptr);
}

TEST_F(FlowTest, FinishedTutorialRemovesItselfAtStart) {
    store.setInt("TutorialDone", 1);
    loadSceneText(kTutorial);
    frames(1);
    EXPECT_EQ(object("Tut"), nullptr);
}

TEST_F(FlowTest, TutorialStartLabelsCarryTheSlashUntilTheFirstFrame) {
    sh::Tutorial::build = 0;
    loadSceneText(kTutorial);
    auto* tut = find<Tutorial>();
    // start() is called by hand because a frame would run the first update as well, and that
    // replaces "0 /" with the bare "0".
    tut->start();
    EXPECT_EQ(object("Tut/Wood")->getComponent<cw::Text>()->text, "0 /");
}

// The stored completion mark: only a value of 1 or more removes the tutorial.
TEST_F(FlowTest, TutorialRunsUnlessTheStoreMarksItDone) {
    struct Case {
        int32_t stored;
        bool runs;
    } cases[] = {{0, true}, {-1, true}, {1, false}, {6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store.clearAll();
        // For 0 nothing is written, so that row tests a store without the key.
        if (c.stored) store.setInt("TutorialDone", c.stored);
        loadSceneText(kTutorial);
        sh::Resources::woodResource = 3;
        frames(1);
        EXPECT_EQ(object("Tut") != nullptr, c.runs);
        world->clearScene();
    }
}

TEST_F(FlowTest, ShelterChosenEarlierInTheRunCompletesAFreshTutorialInItsFirstFrame) {
    sh::Tutorial::build = 1; // House1 chosen before this tutorial started, no wood or stone
    loadSceneText(kTutorial);
    auto* anim = object("Tut")->getComponent<cw::Animator>();
    frames(1);
    EXPECT_TRUE(anim->getBool("BuildDone")) << "the goals are tested one by one, in any order";
    EXPECT_FALSE(anim->getBool("WoodDone"));
    EXPECT_FALSE(anim->getBool("StoneDone"));
    EXPECT_EQ(store.getInt("TutorialDone"), 1) << "written at once, before the overlay goes";
    EXPECT_TRUE(object("Tut/Next")->activeSelf());
    EXPECT_EQ(sh::Tutorial::build, 1) << "never cleared";
    // The completing frame has already run, so this stops just short of 2 s after it, and the 0.05
    // s below carries the time past the mark.
    seconds(2.0 - 1.0 / 60 - 0.01);
    EXPECT_NE(object("Tut"), nullptr);
    seconds(0.05);
    EXPECT_EQ(object("Tut"), nullptr) << "gone 2 s after its first completing frame";
}

TEST_F(FlowTest, TutorialLabelsShowTheSceneValuesWithASlashThenTheBareCounts) {
    loadSceneText(R"({"objects": [
        {"name": "Tut", "components": [{"type": "Tutorial", "woodNeedTxt": "Tut/Wood",
            "stoneNeedTxt": "Tut/Stone", "woodNeedInt": 3, "stoneNeedInt": 1}, {"type": "Animator"}],
         "children": [{"name": "Wood", "components": [{"type": "Text"}]},
                      {"name": "Stone", "components": [{"type": "Text"}]}]}]})");
    auto* tut = find<Tutorial>();
    tut->start();
    EXPECT_EQ(object("Tut/Wood")->getComponent<cw::Text>()->text, "3 /");
    EXPECT_EQ(object("Tut/Stone")->getComponent<cw::Text>()->text, "1 /");
    // The goals are the scene values plus one: 3 + 1 = 4 wood and 1 + 1 = 2 stone. The labels show
    // the scene values at first, not these sums.
    EXPECT_EQ(tut->woodFixInt, 4);
    EXPECT_EQ(tut->stoneFixInt, 2);
    sh::Resources::woodResource = 12;
    frames(1);
    // The label shows the full count of 12 and is not capped at the goal of 4.
    EXPECT_EQ(object("Tut/Wood")->getComponent<cw::Text>()->text, "12");
    EXPECT_EQ(object("Tut/Stone")->getComponent<cw::Text>()->text, "0");
}

} // namespace

namespace {

class IslandTutorialTest : public test::GameFixture {};

TEST_F(IslandTutorialTest, TheBuildStepKeepsTheTutorialsBuildButtonToTap) {
    // The first visit: the opening plays, then the tutorial shows.
    loadScene("Light");
    cw::GameObject* build = object("TutorialCanvas/TutorialPanel/Hint");
    ASSERT_NE(build, nullptr);
    untilActive(object("TutorialCanvas"));
    frames(2);
    ASSERT_TRUE(cw::uiVisible(*build));
    // These amounts finish both gathering goals, which moves the tutorial on to its build step.
    sh::Resources::woodResource = 4;
    sh::Resources::stoneResource = 2;
    frames(2);
    EXPECT_FALSE(object("TutorialCanvas/TutorialPanel/GatherTip")->activeSelf()) << "the gathering is done";
    EXPECT_TRUE(cw::uiVisible(*build)) << "the step 'Open Build and choose the shelter' needs it";
    cw::RenderList list;
    cw::CameraState cam;
    // Builds the frame for a small phone screen, where controls have the least room, and fills
    // cam.targets with the areas that can be tapped.
    cw::buildRenderList(*world, list, 915, 412, cam);
    // Points into cam.targets, so the list must not be rebuilt while r is in use.
    const cw::Rect* r = nullptr;
    for (const cw::UiTarget& t : cam.targets)
        if (t.object == build->id()) r = &t.rect;
    ASSERT_NE(r, nullptr) << "drawn and tappable";
    // Taps the centre of the button. Getting the button's own id back shows that no other target
    // takes the tap there.
    const cw::UiTarget* hit = cw::targetAt(cam.targets, r->x + r->w / 2, r->y + r->h / 2);
    ASSERT_TRUE(hit && hit->object == build->id()) << "nothing lies over it";
    // A button without an action returns false from click(), so this also shows that one is bound.
    ASSERT_TRUE(build->getComponent<cw::Button>()->click());
    frames(1);
    EXPECT_TRUE(object("HUD/BuildCanvas")->activeInHierarchy()) << "it opens Build";
}

} // namespace
