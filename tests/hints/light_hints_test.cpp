// light_hints_test.cpp — the hints in the shipped island, played frame by frame.
//
//   LowVitals       the need line, the beating red edge and its heartbeat, a blow's flash
//   DeathCause      the death screen names a native, the crocodile or hunger
//   HurtNative      a struck native flashes, flinches and shows its bar
//   Chase           a chasing guard gets an edge marker on its side and one horn
//   SwingTarget     a tree in reach is ringed and named, the button says Chop;
//                   a swing at nothing is heard as a miss
//   Answers         refused taps say why; a craft and a building say what; the
//                   answer is drawn over the open screen, the target's name under it
//   Ghost           the placement ghost is red over the landing's boulder, to its drawn edge
//   Sleep           the night darkens the screen and its clock runs
//   Tips            a tip shows when it first matters, and only once, never
//                   under a screen
#include "core/shared_state.h"
#include "creatures/aborigine.h"
#include "flow/canvas_contoller.h"
#include "gathering/resource_node.h"
#include "gathering/tree_res.h"
#include "hints/death_cause.h"
#include "hints/hurt_feedback.h"
#include "hints/notice_board.h"
#include "hints/notices.h"
#include "hints/swing_target.h"
#include "hints/threat_watch.h"
#include "hints/tips.h"
#include "engine/animator.h"
#include "engine/physics.h"
#include "engine/render_build.h"
#include "support/game_fixture.h"

#include <cmath>
#include <string>

namespace {

namespace s = game::shared;

class LightHintsTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game::hints::startRun();
        player = playOnIsland();
        ASSERT_NE(player, nullptr);
    }
    [[nodiscard]] bool shown(const std::string& path) const {
        const cw::GameObject* o = object(path);
        return o && o->activeInHierarchy();
    }
    [[nodiscard]] std::string text(const std::string& path) const {
        const cw::GameObject* o = object(path);
        const cw::Text* t = o ? o->getComponent<cw::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    [[nodiscard]] int plays(const std::string& clip) const { return world->audio().plays(clip); }
    [[nodiscard]] std::string notice() const { return find<game::Notices>()->shown(); }
    [[nodiscard]] cw::Button* buttonFor(const std::string& action) const {
        cw::Button* found = nullptr;
        world->forEachObject([&](cw::GameObject& o) {
            if (auto* b = o.getComponent<cw::Button>(); b && b->onClick.text == action) found = b;
        });
        return found;
    }
    /// One touch by a collider tagged `tag` at `where`, as a creature's fist or a hand model makes it.
    void touch(cw::Vec3 where, const std::string& tag) {
        cw::GameObject* t = world->create("Touch");
        t->tag = tag;
        t->setPosition(where);
        t->addComponent<cw::SphereCollider>()->isTrigger = true;
        frames(1);
        world->destroy(t);
        frames(1);
    }
    /// Stands the player `gap` metres from the nearest surface of `target`'s trigger, facing it.
    void standAt(const cw::GameObject& target, float gap) {
        const cw::Vec3 to = target.position() - player->position();
        const cw::Vec3 dir = cw::Vec3{to.x, 0, to.z}.normalized();
        float radius = 0.6f;
        if (auto* c = target.getComponent<cw::CapsuleCollider>()) radius = c->radius();
        cw::Vec3 p = target.position() - dir * (radius + gap);
        p.y = world->physics().groundHeight(p.x, p.z);
        player->setPosition(p);
        player->setEulerAngles({0, cw::yawOf(dir), 0});
        frames(2);
    }

    cw::GameObject* player = nullptr;
};

TEST_F(LightHintsTest, LowVitalsAreSaidSeenAndHeard) {
    EXPECT_FALSE(shown("HUD/NoticeStack/NeedHint"));
    EXPECT_FALSE(shown("HUD/TopPanel/HurtEdge"));
    s::PlayerController::waterCount = 0.3f;
    frames(2);
    EXPECT_TRUE(shown("HUD/NoticeStack/NeedHint"));
    EXPECT_EQ(text("HUD/NoticeStack/NeedHint/Text"), "Thirsty: drink at a spring");
    // The bar's pulse really changes what is drawn: its scale swells and falls.
    float lo = 9, hi = 0;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        const float sx = object("HUD/TopPanel/WaterBar")->localScale().x;
        lo = std::min(lo, sx), hi = std::max(hi, sx);
    }
    EXPECT_GT(hi - lo, 0.05f);

    s::PlayerController::healthCount = 0.3f;
    const int before = plays("heartbeat");
    seconds(3);
    EXPECT_TRUE(shown("HUD/TopPanel/HurtEdge"));
    EXPECT_GE(plays("heartbeat") - before, 3) << "about one beat a second at 0.3";
    // Healthy again: the edge goes and the heart is quiet.
    s::PlayerController::healthCount = 1;
    s::PlayerController::waterCount = 1;
    frames(2);
    const int calm = plays("heartbeat");
    seconds(2);
    EXPECT_FALSE(shown("HUD/TopPanel/HurtEdge"));
    EXPECT_FALSE(shown("HUD/NoticeStack/NeedHint"));
    EXPECT_EQ(plays("heartbeat"), calm);

    // A blow at full health flashes the edge once, silently, and it passes.
    touch(player->position() + cw::Vec3{0, 0.9f, 0}, "Enemy");
    EXPECT_LT(s::PlayerController::healthCount, 0.9f);
    EXPECT_TRUE(shown("HUD/TopPanel/HurtEdge"));
    seconds(0.5);
    EXPECT_FALSE(shown("HUD/TopPanel/HurtEdge"));
    EXPECT_EQ(plays("heartbeat"), calm);
}

TEST_F(LightHintsTest, DeathScreenNamesWhatKilled) {
    struct Case {
        const char* tag; // "" for no blow
        float food;
        const char* starts;
    } cases[] = {
        {"Enemy", 1, "Killed by a native"},
        {"CrocodileTrigger", 1, "Killed by the crocodile"},
        {"", 0.3f, "Died of hunger."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts);
        s::PlayerController::healthCount = 0.05f;
        s::PlayerController::foodCount = c.food;
        if (*c.tag) touch(player->position() + cw::Vec3{0, 0.9f, 0}, c.tag);
        else seconds(5);
        ASSERT_LE(s::PlayerController::healthCount, 0);
        EXPECT_TRUE(shown("DieCanvas/DeathCauseText"));
        EXPECT_EQ(text("DieCanvas/DeathCauseText").rfind(c.starts, 0), 0u) << text("DieCanvas/DeathCauseText");
        // Revived, as the advert reward does; the next death is judged afresh.
        s::PlayerController::healthCount = s::PlayerController::foodCount = s::PlayerController::waterCount = 1;
        seconds(5); // the blow is long past
    }
}

TEST_F(LightHintsTest, StruckNativeFlashesFlinchesAndShowsItsBar) {
    cw::GameObject* guard = object("Guard1");
    ASSERT_NE(guard, nullptr);
    auto* native = guard->getComponent<game::Aborigine>();
    auto* fb = guard->getComponent<game::HurtFeedback>();
    ASSERT_TRUE(native && fb);
    EXPECT_FALSE(shown("Guard1/HurtBar"));
    cw::MeshRenderer* skin = object("Guard1/Model/Body")->getComponent<cw::MeshRenderer>();
    const cw::Color base = skin->color;
    const int hits = world->audio().plays("hit");
    touch(guard->position() + cw::Vec3{0, 0.9f, 0}, "Hand");
    EXPECT_FLOAT_EQ(native->HP, 0.9f);
    EXPECT_EQ(fb->hitsSeen(), 1);
    EXPECT_TRUE(shown("Guard1/HurtBar"));
    EXPECT_FLOAT_EQ(object("Guard1/HurtBar/Back/Fill")->getComponent<cw::Image>()->fillAmount, 0.9f);
    EXPECT_EQ(guard->getComponent<cw::Animator>()->triggerCount("Hurt"), 1);
    EXPECT_GT(plays("hit"), hits) << "the blow is heard";
    EXPECT_NE(skin->color, base) << "the body flashes";
    seconds(0.5);
    EXPECT_EQ(skin->color, base) << "and the flash passes";
    // An axe does nothing to a native: no flash, no flinch.
    touch(guard->position() + cw::Vec3{0, 0.9f, 0}, "Axe");
    EXPECT_EQ(fb->hitsSeen(), 1);
    native->HP = 0;
    seconds(0.5);
    EXPECT_FALSE(shown("Guard1/HurtBar")) << "no bar over the dead";
}

TEST_F(LightHintsTest, ChasingGuardIsMarkedOnItsSideAndHeardOnce) {
    cw::GameObject* guard = object("Guard1");
    const std::string marker = "HUD/ThreatArea/Marker";
    EXPECT_FALSE(shown(marker));
    // The guard 10 m to the castaway's right.
    player->setPosition(guard->position() - cw::Vec3{10, 0, 0});
    player->setEulerAngles({0, 0, 0});
    frames(3);
    ASSERT_TRUE(shown(marker));
    EXPECT_EQ(text(marker + "/Text"), "Guard!");
    EXPECT_GT(object(marker)->getComponent<cw::RectTransform>()->anchorMinX, 0.9f);
    EXPECT_EQ(plays("alert"), 1);
    // Out of reach and straight back: the marker follows, the horn does not repeat at once.
    player->setPosition(guard->position() - cw::Vec3{40, 0, 0});
    frames(2);
    EXPECT_FALSE(shown(marker));
    player->setPosition(guard->position() - cw::Vec3{10, 0, 0});
    frames(2);
    EXPECT_TRUE(shown(marker));
    EXPECT_EQ(plays("alert"), 1);
}

TEST_F(LightHintsTest, ARevivalBesideTheKillerWarnsThatItIsStillThere) {
    cw::GameObject* guard = object("Guard1");
    struct Case {
        const char* what;
        float away; // metres from the guard when the castaway falls
        const char* warning;
    } cases[] = {
        {"at the guard's fists", 1.5f, game::hints::kNativeStillNear},
        {"far from every creature", 60.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::hints::clearNotices();
        player->setPosition(guard->position() - cw::Vec3{c.away, 0, 0});
        game::shared::PlayerController::healthCount = 0;
        frames(3);
        const std::string before = notice();
        // What the revive reward does: all four vitals back to 1; nobody moves.
        game::shared::PlayerController::healthCount = 1;
        frames(30);
        if (*c.warning)
            EXPECT_EQ(notice(), c.warning);
        else
            EXPECT_EQ(notice(), before) << "no warning with nothing near";
        game::shared::PlayerController::healthCount = 1;
        frames(200); // the notice passes
    }
}

TEST_F(LightHintsTest, TreeInReachIsRingedNamedAndTheButtonSaysChop) {
    auto* swing = player->getComponent<game::SwingTarget>();
    ASSERT_NE(swing, nullptr);
    game::TreeRes* tree = nullptr;
    float best = 1e9f;
    for (auto* t : world->findAll<game::TreeRes>())
        if (float d = cw::distance(t->gameObject().position(), player->position()); d < best) best = d, tree = t;
    ASSERT_NE(tree, nullptr);
    standAt(tree->gameObject(), 0.7f);
    EXPECT_EQ(swing->target(), tree->gameObject().id());
    EXPECT_TRUE(shown("SwingRing"));
    EXPECT_LT(cw::distance(object("SwingRing")->position(), tree->gameObject().position()), 1.0f);
    EXPECT_EQ(text("SwingLabel/Back/Text"), "In reach: Tree");
    EXPECT_EQ(text("HUD/WorkingPanel/AttackButton/AttackLabel"), "Chop");
    EXPECT_GT(find<cw::Camera>()->focusWeight, 0) << "the view turns to keep the trunk in sight";

    // A swing that lands is no miss.
    cw::Button* attack = object("HUD/WorkingPanel/AttackButton")->getComponent<cw::Button>();
    attack->press();
    frames(2);
    attack->release();
    seconds(1);
    EXPECT_LT(tree->HP, 1);
    EXPECT_EQ(swing->misses(), 0);

    // Turned away: nothing in reach, the button's own word, the way back to the
    // trunk, and a swing is heard to miss.
    player->rotate({0, 1, 0}, 150);
    frames(2);
    EXPECT_TRUE(swing->target().isNull());
    EXPECT_FALSE(shown("SwingRing"));
    EXPECT_EQ(text("SwingLabel/Back/Text"), "Tree: turn left");
    EXPECT_EQ(text("HUD/WorkingPanel/AttackButton/AttackLabel"), "Hit");
    EXPECT_EQ(find<cw::Camera>()->focusWeight, 0);
    const int misses = plays("miss");
    attack->press();
    frames(2);
    attack->release();
    seconds(1);
    EXPECT_EQ(swing->misses(), 1);
    EXPECT_EQ(plays("miss"), misses + 1);
    EXPECT_EQ(notice(), "Tree: turn left");
}

TEST_F(LightHintsTest, RefusedTapsSayWhyAndDoneActionsSayWhat) {
    struct Case {
        const char* action;
        const char* line;
    } refused[] = {
        {"Buildings.Shelter1Build", "Not enough materials: needs 4 wood, 2 stone"},
        {"FoodButtons.ButtonBobbies", "No berries: pick them at a berry bush"},
        {"ToolsChoys.Axe", "Not enough wood: 2 needed, you have 0"}, // a workbench entry, not yet open
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.action);
        cw::Button* b = buttonFor(c.action);
        ASSERT_NE(b, nullptr);
        frames(1);
        ASSERT_FALSE(b->interactable);
        const int buzz = plays("deny");
        EXPECT_FALSE(b->press()) << "the rule's gate holds";
        frames(2);
        EXPECT_EQ(notice(), c.line);
        EXPECT_EQ(plays("deny"), buzz + 1);
        seconds(3); // read, and gone
        EXPECT_EQ(notice(), "");
    }

    // The shelter, built: the answer names it.
    s::Resources::woodResource = 6;
    s::Resources::stoneResource = 2;
    ASSERT_TRUE(buttonFor("CanvasContoller.BuildCanvasOn")->click());
    frames(2);
    ASSERT_TRUE(buttonFor("Buildings.Shelter1Build")->click());
    frames(2);
    ASSERT_TRUE(buttonFor("Buildings.BuildOK")->click());
    frames(2);
    EXPECT_EQ(notice(), "Built: Shelter");
    EXPECT_EQ(game::hints::builtThisRun(), 1);
    seconds(3);

    // An axe, crafted at the workbench: the answer names it; taking it from the bag says nothing.
    s::OnVerstackEnter::onVerstackEnter = true;
    frames(2);
    ASSERT_TRUE(buttonFor("CanvasContoller.CraftInstrumentsButton")->click());
    frames(2);
    cw::Button* craft = buttonFor("ToolsChoys.Axe");
    ASSERT_TRUE(craft->interactable);
    const int chimes = plays("notice");
    ASSERT_TRUE(craft->click());
    frames(2);
    EXPECT_EQ(notice(), "Crafted: Axe, now in your hand");
    EXPECT_EQ(plays("notice"), chimes + 1);
    seconds(3);

    // A second axe, the same tool in hand already, is still a craft; closing the
    // workbench by hand is not.
    s::Resources::woodResource = 2;
    s::OnVerstackEnter::onVerstackEnter = true;
    frames(2);
    ASSERT_TRUE(craft->click());
    frames(2);
    EXPECT_EQ(notice(), "Crafted: Axe, now in your hand");
    seconds(3);
    s::OnVerstackEnter::onVerstackEnter = true;
    frames(2);
    ASSERT_TRUE(buttonFor("CanvasContoller.CloseICraftCanvas")->click());
    frames(2);
    EXPECT_EQ(notice(), "");
}

TEST_F(LightHintsTest, AnswerIsDrawnOverTheOpenScreenAndTheTargetsNameUnderIt) {
    game::TreeRes* tree = world->findFirst<game::TreeRes>();
    ASSERT_NE(tree, nullptr);
    standAt(tree->gameObject(), 0.7f);
    ASSERT_TRUE(buttonFor("CanvasContoller.BuildCanvasOn")->click());
    frames(2);
    EXPECT_FALSE(buttonFor("Buildings.Shelter1Build")->press());
    frames(2);
    ASSERT_FALSE(notice().empty());
    cw::RenderList list;
    cw::CameraState cam;
    cw::buildRenderList(*world, list, 1280, 720, cam);
    auto indexOf = [&](const std::string& text) {
        for (size_t i = 0; i < list.ui.size(); ++i)
            if (list.ui[i].kind == cw::UiItem::Kind::Label && list.ui[i].label.text == text) return int(i);
        return -1;
    };
    const int title = indexOf(text("HUD/BuildCanvas/Entries/BuildHouse1/BuildHouse1Title"));
    const int answer = indexOf(notice());
    const int name = indexOf("In reach: Tree");
    ASSERT_GE(title, 0);
    ASSERT_GE(answer, 0);
    EXPECT_GT(answer, title) << "the answer is on top of the build menu";
    // Under the open menu the world's label gives way (-1: not drawn at all).
    EXPECT_LT(name, title) << "the world's label is under it";
}

TEST_F(LightHintsTest, GhostIsRedOverTheBoulderToItsDrawnEdge) {
    cw::GameObject* rock = object("LandingRock");
    ASSERT_NE(rock, nullptr);
    s::Resources::woodResource = 5;
    s::Resources::stoneResource = 5;
    // The build point stands 4 m ahead: at the boulder's centre, then at the edge of its drawn body.
    for (float side : {0.0f, 0.7f}) {
        SCOPED_TRACE(side);
        cw::Vec3 p = rock->position() + cw::Vec3{side, 0, -4};
        p.y = world->physics().groundHeight(p.x, p.z);
        player->setPosition(p);
        player->setEulerAngles({0, 0, 0});
        frames(2);
        ASSERT_TRUE(buttonFor("CanvasContoller.BuildCanvasOn")->click());
        frames(2);
        ASSERT_TRUE(buttonFor("Buildings.KosterBuild")->click());
        frames(3);
        EXPECT_TRUE(s::CanBuild::onTrigger);
        bool red = false;
        world->forEachObject([&](cw::GameObject& o) {
            if (o.name == "Hearth")
                if (auto* m = o.getComponent<cw::MeshRenderer>()) red = m->color.r > m->color.g;
        });
        EXPECT_TRUE(red) << "the ghost is tinted red";
        EXPECT_FALSE(object("HUD/BuildPanel/OK")->getComponent<cw::Button>()->interactable);
        ASSERT_TRUE(buttonFor("Buildings.BuildCancel")->click());
        frames(2);
    }
}

TEST_F(LightHintsTest, SleepIsANightThatDarkensAndPasses) {
    auto* cc = find<game::CanvasContoller>();
    ASSERT_NE(cc, nullptr);
    s::PlayerController::energyCount = 0.3f;
    cc->Sleep();
    frames(2);
    ASSERT_TRUE(shown("NightCanvas/Night"));
    EXPECT_EQ(text("NightCanvas/Night/Clock"), "22:00");
    seconds(6);
    EXPECT_GT(object("NightCanvas/Night")->getComponent<cw::Image>()->color.a, 0.7f) << "deep in the night";
    EXPECT_NE(text("NightCanvas/Night/Clock"), "22:00");
    EXPECT_FALSE(shown("HUD/NoticeStack/TipPanel")) << "no tips over the night";
    seconds(7.5);
    EXPECT_FALSE(shown("NightCanvas/Night"));
    EXPECT_GE(s::PlayerController::energyCount, 0.99f) << "the rule's reward, as before";
}

TEST_F(LightHintsTest, ATipShowsWhenItFirstMattersAndOnlyOnce) {
    auto* tips = find<game::Tips>();
    auto* cc = find<game::CanvasContoller>();
    ASSERT_NE(tips, nullptr);
    ASSERT_NE(cc, nullptr);
    seconds(1);
    EXPECT_FALSE(shown("HUD/NoticeStack/TipPanel"));
    // At the workbench its screen covers the tip's place: the tip waits for it.
    s::OnVerstackEnter::onVerstackEnter = true;
    frames(2);
    ASSERT_TRUE(shown("HUD/CraftCanvas"));
    EXPECT_FALSE(shown("HUD/NoticeStack/TipPanel")) << "not under the workbench's screen";
    EXPECT_FALSE(game::hints::tipsSeen().seen("workbench"));
    cc->CloseICraftCanvas();
    frames(2);
    ASSERT_TRUE(shown("HUD/NoticeStack/TipPanel"));
    EXPECT_EQ(text("HUD/NoticeStack/TipPanel/Text").rfind("The workbench makes tools", 0), 0u);
    // A screen opened over a showing tip holds it until it closes.
    cc->InventoryCanvasOn();
    seconds(8);
    EXPECT_FALSE(shown("HUD/NoticeStack/TipPanel")) << "not under the Bag";
    cc->CloseIventoryCanvas();
    frames(2);
    EXPECT_TRUE(shown("HUD/NoticeStack/TipPanel")) << "held, not lost, behind the Bag";
    EXPECT_EQ(text("HUD/NoticeStack/TipPanel/Text").rfind("The workbench makes tools", 0), 0u);
    seconds(8);
    EXPECT_FALSE(shown("HUD/NoticeStack/TipPanel"));
    s::OnVerstackEnter::onVerstackEnter = true;
    frames(2);
    cc->CloseICraftCanvas();
    seconds(1);
    EXPECT_FALSE(shown("HUD/NoticeStack/TipPanel")) << "seen once is enough";
    EXPECT_TRUE(game::hints::tipsSeen().seen("workbench"));
}

} // namespace

namespace {

using Felt = std::vector<cw::Haptic>;

class LightHapticsTest : public LightHintsTest {};

TEST_F(LightHapticsTest, ABlowTakenABlowLandedAndARefusedTapAreEachFeltOnce) {
    cw::GameObject* guard = object("Guard1");
    ASSERT_NE(guard, nullptr);
    frames(2);
    (void)world->haptics().take();
    seconds(1);
    EXPECT_EQ(world->haptics().take(), Felt{}) << "hunger's drain is not a blow";

    touch(player->position() + cw::Vec3{0, 0.9f, 0}, "Enemy");
    frames(2);
    EXPECT_EQ(world->haptics().take(), Felt{cw::Haptic::HitTaken});

    touch(guard->position() + cw::Vec3{0, 0.9f, 0}, "Hand");
    frames(2);
    EXPECT_EQ(world->haptics().take(), Felt{cw::Haptic::HitLanded});
    touch(guard->position() + cw::Vec3{0, 0.9f, 0}, "Axe");
    frames(2);
    EXPECT_EQ(world->haptics().take(), Felt{}) << "a swing that does nothing is not felt";

    ASSERT_TRUE(buttonFor("CanvasContoller.BuildCanvasOn")->click());
    frames(2);
    (void)world->haptics().take();
    EXPECT_FALSE(buttonFor("Buildings.Shelter1Build")->press());
    EXPECT_EQ(world->haptics().take(), Felt{cw::Haptic::Refused});
}

} // namespace

namespace {

TEST_F(LightHintsTest, TheSameRefusalTappedAgainIsSaidOnceAndStaysUp) {
    cw::Button* b = buttonFor("FoodButtons.ButtonBobbies");
    ASSERT_NE(b, nullptr);
    frames(1);
    const int buzz = plays("deny");
    EXPECT_FALSE(b->press());
    frames(2);
    const std::string line = notice();
    ASSERT_FALSE(line.empty());
    for (int i = 0; i < 3; ++i) {
        seconds(1.5); // read, and tapped again before it goes
        EXPECT_FALSE(b->press());
        frames(2);
        EXPECT_EQ(notice(), line);
    }
    EXPECT_EQ(plays("deny"), buzz + 1) << "heard once, not at every tap";
    seconds(3);
    EXPECT_EQ(notice(), "") << "and it goes once the taps stop";
}

} // namespace
