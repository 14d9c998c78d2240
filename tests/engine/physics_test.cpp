// physics_test.cpp — trigger contacts, bodies, ground and push-out.
#include "engine/physics.h"
#include "engine/terrain.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

namespace {

using namespace cw;

// One log line names the hearer, the event and the other object, in that order. A contact heard on
// both sides therefore leaves two lines, and their sequence shows who was told first.
struct Recorder : Component {
    // Points at the fixture's log and has no default, so it must be set before any step that can
    // deliver a contact.
    std::vector<std::string>* log;
    void onTriggerEnter(Collider& o) override { log->push_back(gameObject().name + " enter " + o.gameObject().name); }
    void onTriggerStay(Collider& o) override { log->push_back(gameObject().name + " stay " + o.gameObject().name); }
    void onTriggerExit(Collider& o) override { log->push_back(gameObject().name + " exit " + o.gameObject().name); }
};

// Each TEST_F gets a fresh world and log. The tests that loop over a table stay in one fixture, so
// they must empty both themselves between cases.
struct PhysicsTest : ::testing::Test {
    World world;
    std::vector<std::string> log;

    // Every sphere starts with radius 0.5, so two of them touch when their centres are less than 1
    // m apart; the positions in the tests are chosen around that. p is local to the parent, so a
    // child's world place adds the parent's.
    GameObject* sphere(const std::string& name, Vec3 p, bool trigger, bool body, GameObject* parent = nullptr) {
        GameObject* o = world.create(name, parent);
        o->setLocalPosition(p);
        auto* c = o->addComponent<SphereCollider>();
        c->isTrigger = trigger;
        c->setRadius(0.5f);
        if (body) {
            auto* rb = o->addComponent<RigidBody>();
            // Without this the body would fall between steps and the distances picked by the tests
            // would no longer hold.
            rb->useGravity = false;
        }
        o->addComponent<Recorder>()->log = &log;
        return o;
    }
    void step() { world.frame(1.0f / 60); }
};

// Colliders' own objects hear first, then the bodies.
TEST_F(PhysicsTest, EnterStayExitWithABody) {
    // A solid body against a bodiless trigger: the pair can report because one side has a body and
    // one side is a trigger. At 5 m apart the first step must stay silent.
    GameObject* mover = sphere("mover", {0, 0, 0}, false, true);
    sphere("zone", {5, 0, 0}, true, false);
    step();
    EXPECT_TRUE(log.empty());
    // Now 0.5 m from the zone's centre, inside the 1 m reach of the two radii.
    mover->setLocalPosition({4.5f, 0, 0});
    step();
    // The mover carries both the collider and the body, yet it hears the contact once, not once
    // for each role.
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter mover", "mover enter zone"}));
    log.clear();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"zone stay mover", "mover stay zone"}));
    log.clear();
    mover->setLocalPosition({0, 0, 0});
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"zone exit mover", "mover exit zone"}));
}

// A static zone's world shape is kept between steps: every way the zone can
// come to the waiting body (its own place, its parent's, a new parent, its
// size) must reach the contacts.
TEST_F(PhysicsTest, KeptShapesFollowEveryChangeOfAStaticZone) {
    struct Case {
        const char* name;
        std::function<void(GameObject& zone, GameObject& holder, GameObject& near, SphereCollider&)> change;
    };
    // The zone stands at 5 + 5 = 10 on x. Most cases bring its centre to 0: moving the holder
    // gives -5 + 5, turning or mirroring it gives 5 - 5, and the new holder at -5 keeps the local
    // 5 because setParent gets false. "grown" leaves the centre at 10 but reaches 10.5 + 0.5 = 11.
    const Case cases[] = {
        {"moved", [](GameObject& z, GameObject&, GameObject&, SphereCollider&) { z.setLocalPosition({-5, 0, 0}); }},
        {"holder moved", [](GameObject&, GameObject& h, GameObject&, SphereCollider&) { h.setLocalPosition({-5, 0, 0}); }},
        {"holder turned", [](GameObject&, GameObject& h, GameObject&, SphereCollider&) { h.rotate({0, 1, 0}, 180); }},
        {"holder scaled", [](GameObject&, GameObject& h, GameObject&, SphereCollider&) { h.setLocalScale({-1, 1, 1}); }},
        {"new holder", [](GameObject& z, GameObject&, GameObject& n, SphereCollider&) { z.setParent(&n, false); }},
        {"grown", [](GameObject&, GameObject&, GameObject&, SphereCollider& c) { c.setRadius(10.5f); }},
        {"centre moved", [](GameObject&, GameObject&, GameObject&, SphereCollider& c) { c.setCenter({-10, 0, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.clearScene();
        log.clear();
        sphere("body", {0, 0, 0}, false, true);
        GameObject* holder = world.create("holder");
        holder->setLocalPosition({5, 0, 0});
        GameObject* near = world.create("near");
        near->setLocalPosition({-5, 0, 0});
        GameObject* zone = sphere("zone", {5, 0, 0}, true, false, holder); // 10 m from the body
        // Several quiet steps come first so that the change meets a shape already in use, not one
        // worked out for the first time.
        for (int i = 0; i < 3; ++i) step();
        ASSERT_TRUE(log.empty());
        c.change(*zone, *holder, *near, *zone->getComponent<SphereCollider>());
        step();
        // Looks for this one line only; order and the body's own line are covered by the enter,
        // stay and exit test.
        EXPECT_NE(std::find(log.begin(), log.end(), "zone enter body"), log.end());
    }
}

// Static colliders are kept whole from step to step while none of them
// changed: a zone the waiting body already stands in that starts taking part
// (switched on, its object activated) or becomes a trigger is heard at once.
TEST_F(PhysicsTest, AKeptStaticZoneThatStartsTakingPartIsHeardAtOnce) {
    // The same function serves both ways: with false it takes the zone out of play before the
    // first step, with true it brings it back.
    struct Case {
        const char* name;
        std::function<void(GameObject& zone, SphereCollider&, bool on)> set;
    };
    const Case cases[] = {
        {"switched on", [](GameObject&, SphereCollider& c, bool on) { c.enabled = on; }},
        {"activated", [](GameObject& z, SphereCollider&, bool on) { z.setActive(on); }},
        {"made a trigger", [](GameObject&, SphereCollider& c, bool on) { c.isTrigger = on; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.clearScene();
        log.clear();
        GameObject* body = sphere("body", {0, 0, 0}, false, true);
        body->getComponent<RigidBody>()->isKinematic = true; // not pushed out of the solid zone
        // Only 0.5 m from the body, so the two overlap from the start. Nothing moves in this test,
        // which leaves the switched flag as the only cause of an enter.
        GameObject* zone = sphere("zone", {0.5f, 0, 0}, true, false);
        auto& collider = *zone->getComponent<SphereCollider>();
        c.set(*zone, collider, false);
        for (int i = 0; i < 3; ++i) step();
        // Silence is due here for different reasons: a disabled or inactive zone takes no part,
        // while a solid zone against a solid body makes no trigger events.
        ASSERT_TRUE(log.empty());
        c.set(*zone, collider, true);
        step();
        EXPECT_NE(std::find(log.begin(), log.end(), "body enter zone"), log.end());
    }
}

// Both are triggers and overlap at 0.2 m, but neither has a body, and a contact needs at least
// one.
TEST_F(PhysicsTest, TwoStaticCollidersNeverReport) {
    sphere("a", {0, 0, 0}, true, false);
    sphere("b", {0.2f, 0, 0}, true, false);
    step();
    EXPECT_TRUE(log.empty());
}

// The opposite gap: there is a body, but neither collider is a trigger.
TEST_F(PhysicsTest, TwoSolidCollidersReportNoTriggerEvents) {
    sphere("a", {0, 0, 0}, false, true);
    sphere("b", {0.2f, 0, 0}, false, false);
    step();
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTest, CollidersOfOneBodyNeverTouchAndChildContactsReachTheBody) {
    GameObject* player = sphere("player", {0, 0, 0}, false, true);
    // Overlaps the player's sphere at 0.3 m and is a trigger, so only their shared body keeps this
    // pair quiet. It reaches the tree, 1.2 - 0.3 = 0.9 m away.
    sphere("hand", {0.3f, 0, 0}, true, false, player); // child of the body
    sphere("tree", {1.2f, 0, 0}, true, false);
    step();
    // hand touches tree; the player's own sphere touches nothing (tree is 1.2 away).
    EXPECT_EQ(log, (std::vector<std::string>{"hand enter tree", "tree enter hand", "player enter tree"}));
}

TEST_F(PhysicsTest, ABodyHearsItsCollidersAsOne) {
    GameObject* player = sphere("player", {0, 0, 0}, false, true);
    GameObject* hand = sphere("hand", {0.6f, 0, 0}, true, false, player);
    GameObject* club = sphere("club", {5, 0, 0}, true, false);
    // Kinematic, so it stays where the test puts it. The club is then a body too, not a static
    // zone.
    club->addComponent<RigidBody>()->isKinematic = true;
    step();
    log.clear();
    // 0.6 m from the hand but 1.2 m from the player's centre.
    club->setLocalPosition({1.2f, 0, 0}); // touches the hand only
    step();
    club->setLocalPosition({0.9f, 0, 0}); // now the player's own sphere too
    step();
    // The log was not cleared between the two steps, so the count spans both: the hand's touch
    // gives the enter, and the sphere's later touch must not add another.
    auto enters = std::count(log.begin(), log.end(), std::string("player enter club"));
    EXPECT_EQ(enters, 1) << "one blow, however many of the body's colliders it grazes";
    log.clear();
    club->setLocalPosition({1.2f, 0, 0}); // leaves the sphere, still on the hand
    step();
    // The body's exit waits for its last touching collider; the hand is still 0.6 m from the club.
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("player exit club")), 0);
    club->setLocalPosition({5, 0, 0});
    step();
    // Counted since the clear before the club drew back, so the single exit can only come from
    // this last step.
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("player exit club")), 1);
    (void)hand;
}

TEST_F(PhysicsTest, SwitchedOffOrInactiveTakesPartInNothingAndEndsSilently) {
    GameObject* mover = sphere("mover", {4.5f, 0, 0}, false, true);
    GameObject* zone = sphere("zone", {5, 0, 0}, true, false);
    step();
    log.clear();
    zone->getComponent<SphereCollider>()->enabled = false;
    step();
    EXPECT_TRUE(log.empty()) << "no exit for a switched-off collider";
    zone->getComponent<SphereCollider>()->enabled = true;
    step();
    // One line for each side. The old contact was dropped when the collider went off, so this is
    // an enter and not a stay.
    EXPECT_EQ(log.size(), 2u) << "enters again when switched back on";
    log.clear();
    // Switches off the whole object on the body's side this time; neither side may hear an exit.
    mover->setActive(false);
    step();
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTest, DestroyedColliderDropsItsContacts) {
    GameObject* mover = sphere("mover", {4.5f, 0, 0}, false, true);
    GameObject* zone = sphere("zone", {5, 0, 0}, true, false);
    step();
    world.destroy(zone);
    // Whatever this step logs is discarded below. The test asks only that later steps are silent
    // and that no contact is still held for the surviving mover.
    step();
    log.clear();
    step();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(world.physics().contactCount(), 0u);
    (void)mover;
}

TEST_F(PhysicsTest, GravityStandsABodyOnTheTerrain) {
    GameObject* t = world.create("terrain");
    auto* terrain = t->addComponent<Terrain>();
    terrain->noise = 0;
    GameObject* body = world.create("body");
    body->setLocalPosition({0, 10, 0});
    auto* cap = body->addComponent<CapsuleCollider>();
    // A centre at 0.9, half of the 1.8 height, puts the capsule's lower end at the object's
    // origin, so the body's y can be compared directly with the ground height.
    cap->setCenter({0, 0.9f, 0});
    cap->setHeight(1.8f);
    body->addComponent<RigidBody>();
    // 240 steps are 4 simulated seconds, time to drop from y = 10 and come to rest.
    for (int i = 0; i < 240; ++i) step();
    EXPECT_NEAR(body->position().y, terrain->heightAt(0, 0), 1e-3);
    body->getComponent<RigidBody>()->useGravity = false;
    body->setLocalPosition({body->localPosition().x, 20, body->localPosition().z});
    for (int i = 0; i < 30; ++i) step();
    // Nearly exact equality after half a second, so leftover falling speed would show up as well
    // as gravity.
    EXPECT_FLOAT_EQ(body->position().y, 20) << "gravity switched off: it stays";
}

// A waiting body's meetings with the static colliders are kept from step to
// step while neither moved; any change of its own shape is heard at once.
TEST_F(PhysicsTest, AWaitingBodysStaticMeetingsFollowItsOwnShape) {
    struct Case {
        const char* name;
        std::function<void(GameObject& body, SphereCollider&)> change;
        const char* heard;
    };
    // The radii sum to 1 and the zone is 0.8 away. Shrinking to 0.1 leaves a reach of 0.6, so the
    // contact ends without any move; a shift of 0.001 leaves 0.799, so it must go on as a stay,
    // not end or begin again.
    const Case cases[] = {
        {"moved out", [](GameObject& b, SphereCollider&) { b.setLocalPosition({-5, 0, 0}); }, "zone exit body"},
        {"shrunk", [](GameObject&, SphereCollider& c) { c.setRadius(0.1f); }, "zone exit body"},
        {"centre moved", [](GameObject&, SphereCollider& c) { c.setCenter({-8, 0, 0}); }, "zone exit body"},
        {"moved a hair", [](GameObject& b, SphereCollider&) { b.setLocalPosition({0.001f, 0, 0}); }, "zone stay body"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.clearScene();
        log.clear();
        GameObject* body = sphere("body", {0, 0, 0}, false, true);
        sphere("zone", {0.8f, 0, 0}, true, false);
        sphere("far", {40, 0, 0}, true, false);
        step();
        ASSERT_NE(std::find(log.begin(), log.end(), "zone enter body"), log.end());
        for (int i = 0; i < 3; ++i) {
            // Cleared before every step, so the stay found must come from that step and not an
            // earlier one.
            log.clear();
            step();
            ASSERT_NE(std::find(log.begin(), log.end(), "zone stay body"), log.end()) << "still inside, step " << i;
        }
        log.clear();
        c.change(*body, *body->getComponent<SphereCollider>());
        step();
        EXPECT_NE(std::find(log.begin(), log.end(), c.heard), log.end());
    }
}

// The rock's face is at x = 1 and the sphere spans 0.7 to 1.7, so it sits 0.3 deep. One step must
// bring its centre to 1 + 0.5 = 1.5, with a small allowance for rounding.
TEST_F(PhysicsTest, SolidStaticPushesABodyOut) {
    GameObject* rock = world.create("rock");
    rock->addComponent<BoxCollider>()->setSize({2, 4, 2});
    GameObject* body = world.create("body");
    body->setLocalPosition({1.2f, 0, 0});
    body->addComponent<SphereCollider>()->setRadius(0.5f);
    body->addComponent<RigidBody>()->useGravity = false;
    step();
    EXPECT_GE(body->position().x, 1.5f - 1e-4f);
}

// Shapes are filled in by hand, so overlaps is tested without a world or colliders. The bounds lo
// and hi must enclose the shape, since these helpers stand in for what a collider would supply.
TEST(Overlap, ShapesTable) {
    auto sph = [](Vec3 c, float r) {
        WorldShape s;
        s.kind = WorldShape::Kind::Sphere;
        s.center = s.a = s.b = c;
        s.radius = r;
        s.lo = c - Vec3{r, r, r};
        s.hi = c + Vec3{r, r, r};
        return s;
    };
    auto box = [](Vec3 c, Vec3 h, float yaw) {
        WorldShape s;
        s.kind = WorldShape::Kind::Box;
        s.center = c;
        s.half = h;
        s.rotation = Quat::euler(0, yaw, 0);
        // The half diagonal bounds the box at any yaw. For half sizes of 1 it is about 1.73,
        // looser than the box itself, so bounds can meet where the shapes do not.
        float e = h.length();
        s.lo = c - Vec3{e, e, e};
        s.hi = c + Vec3{e, e, e};
        return s;
    };
    EXPECT_TRUE(overlaps(sph({0, 0, 0}, 1), sph({1.9f, 0, 0}, 1)));
    EXPECT_FALSE(overlaps(sph({0, 0, 0}, 1), sph({2.1f, 0, 0}, 1)));
    EXPECT_TRUE(overlaps(box({0, 0, 0}, {1, 1, 1}, 0), sph({1.4f, 0, 0}, 0.5f)));
    // The nearest edge is 0.4 away on both x and y, about 0.57 in all, which is more than the
    // radius 0.5. The bounds do overlap here, so the shape itself has to decide.
    EXPECT_FALSE(overlaps(box({0, 0, 0}, {1, 1, 1}, 0), sph({1.4f, 1.4f, 0}, 0.5f)));
    // A box turned 45 degrees reaches sqrt(2) along x.
    EXPECT_TRUE(overlaps(box({0, 0, 0}, {1, 1, 1}, 45), box({2.3f, 0, 0}, {1, 1, 1}, 0)));
    // Unturned, the boxes reach 1 + 1 = 2, short of 2.3; with one turned the reach is about 1.41 +
    // 1 = 2.41.
    EXPECT_FALSE(overlaps(box({0, 0, 0}, {1, 1, 1}, 0), box({2.3f, 0, 0}, {1, 1, 1}, 0)));
}

// A shape carried with its parent's move is the shape the collider has once the
// parent really stands there: what the swing cue relies on to ask the physics'
// own question without moving anything.
TEST(Carried, MatchesTheColliderMovedThere) {
    World world;
    GameObject* parent = world.create("Arm");
    GameObject* box = world.create("Box", parent);
    box->setLocalPosition({0.2f, 0.5f, 0.4f});
    box->setLocalRotation(Quat::euler(10, 20, 30));
    box->addComponent<BoxCollider>()->setSize({0.3f, 0.6f, 0.2f});
    GameObject* ball = world.create("Ball", parent);
    ball->setLocalPosition({0, 0, 0.5f});
    ball->addComponent<SphereCollider>()->setRadius(0.25f);
    GameObject* rod = world.create("Rod", parent);
    rod->setLocalRotation(Quat::euler(90, 0, 0));
    rod->addComponent<CapsuleCollider>()->setHeight(1.5f);
    struct Pose {
        Vec3 at;
        Vec3 euler;
    } poses[] = {{{1, 2, 3}, {0, 0, 0}}, {{-4, 1, 0.5f}, {-60, 0, 0}}, {{0, 0, 0}, {40, 135, 0}}};
    // Runs all nine ordered pairs, including a pose to itself, where the turn is no rotation and
    // the shape must come back unchanged.
    for (const Pose& from : poses)
        for (const Pose& to : poses) {
            parent->setPosition(from.at);
            parent->setRotation(Quat::euler(from.euler));
            // Taken while the parent stands at the first pose; these are the shapes to be carried
            // after it has moved on.
            std::vector<WorldShape> before;
            for (GameObject* o : {box, ball, rod})
                before.push_back(o->getComponent<Collider>()->worldShape());
            // Undoes the first rotation, then applies the second, so the order of the product
            // matters. The conjugate serves as the inverse because these are unit rotations.
            const Quat turn = Quat::euler(to.euler) * Quat::euler(from.euler).conjugate();
            parent->setPosition(to.at);
            parent->setRotation(Quat::euler(to.euler));
            int i = 0;
            for (GameObject* o : {box, ball, rod}) {
                SCOPED_TRACE(o->name);
                const WorldShape want = o->getComponent<Collider>()->worldShape();
                // before is read by position, so this loop must visit the objects in the same
                // order as the one that filled it.
                const WorldShape got = carried(before[size_t(i++)], from.at, turn, to.at);
                // The bounds are compared as well as the points, so they too must fit the shape in
                // its new rotation. The first entry names std::pair so that the others can be
                // plain braces.
                for (auto [g, w] : {std::pair{got.lo, want.lo},
                                    {got.hi, want.hi},
                                    {got.center, want.center},
                                    {got.a, want.a},
                                    {got.b, want.b}}) {
                    // A tolerance is needed because the two results come through different chains
                    // of rotations and round differently.
                    EXPECT_NEAR(g.x, w.x, 1e-4f);
                    EXPECT_NEAR(g.y, w.y, 1e-4f);
                    EXPECT_NEAR(g.z, w.z, 1e-4f);
                }
            }
        }
}

} // namespace
