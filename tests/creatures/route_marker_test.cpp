// route_marker_test.cpp — the three patrol route markers.
//
//   Visiting order of each table (PointWolk: 0, 1, 2, 3, 4, 0, 1, 3, 0), the frame
//   at the reset value standing still, only "Oboregen" counting, and two natives
//   on one marker each moving it on by one.
#include "creatures/point_wolk.h"
#include "creatures/point_wolk2.h"
#include "creatures/point_wolk3.h"
#include "support/game_fixture.h"

#include <vector>

namespace {

class RouteMarkerTest : public test::GameFixture {
protected:
    game::RouteMarker* loadMarker(const std::string& type) {
        loadSceneText(R"({"objects": [{"name": "Marker", "position": [5, 5, 5], "components": [
            {"type": ")" + type + R"(", "wolkNumber": 3},
            {"type": "BoxCollider", "isTrigger": true, "size": [3, 10, 3]}]}]})");
        return object("Marker")->getComponent<game::RouteMarker>();
    }
    cw::Collider& toucher(const std::string& tag) {
        cw::GameObject* h = world->create("Toucher " + tag);
        h->tag = tag;
        h->setPosition({0, -80, 0});
        auto* c = h->addComponent<cw::SphereCollider>();
        c->enabled = false;
        return *c;
    }
    // Index of the table row the marker stands on (-1: none).
    int standingOn(const game::RouteMarker& m) {
        const cw::Vec3 p = m.gameObject().position();
        const auto table = m.waypoints();
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i] == p) return int(i);
        return -1;
    }
};

TEST_F(RouteMarkerTest, VisitsItsWaypointsInTableOrderAndLoops) {
    struct Case {
        const char* type;
        std::vector<int> visits; // rows stood on, one touch between each
    } cases[] = {
        {"PointWolk", {0, 1, 2, 3, 4, 0, 1, 3, 0}}, // rows 5, 6, 7 repeat waypoints 0, 1, 3
        {"PointWolk2", {0, 1, 2, 3, 4, 0, 1}},
        {"PointWolk3", {0, 1, 2, 3, 4, 0, 1}},
    };
    for (const Case& c : cases) {
        game::RouteMarker* m = loadMarker(c.type);
        ASSERT_NE(m, nullptr) << c.type;
        cw::Collider& native = toucher("Oboregen");
        frames(1);
        EXPECT_EQ(m->wolkNumber, 0) << c.type << ": the start hook sets 0";
        const auto table = m->waypoints();
        std::vector<cw::Vec3> seen;
        for (size_t i = 0; i < c.visits.size(); ++i) {
            seen.push_back(m->gameObject().position());
            cw::Physics::deliverEnter(*m->gameObject().getComponent<cw::Collider>(), native);
            frames(1);
            if (m->wolkNumber == 0) frames(1); // the reset frame stands still
        }
        ASSERT_EQ(seen.size(), c.visits.size());
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], table[size_t(c.visits[i])]) << c.type << " visit " << i;
    }
}

TEST_F(RouteMarkerTest, AtTheResetValueItGoesBackToZeroAndStaysThatFrame) {
    struct Case {
        const char* type;
        int reset;
    } cases[] = {{"PointWolk", 8}, {"PointWolk2", 5}, {"PointWolk3", 5}};
    for (const Case& c : cases) {
        game::RouteMarker* m = loadMarker(c.type);
        frames(1);
        m->wolkNumber = c.reset - 1;
        frames(1);
        const cw::Vec3 last = m->gameObject().position();
        EXPECT_EQ(last, m->waypoints()[size_t(c.reset - 1)]) << c.type;
        m->wolkNumber = c.reset;
        frames(1);
        EXPECT_EQ(m->wolkNumber, 0) << c.type;
        EXPECT_EQ(m->gameObject().position(), last) << c.type << ": no move in the reset frame";
        frames(1);
        EXPECT_EQ(m->gameObject().position(), m->waypoints()[0]) << c.type;
    }
}

TEST_F(RouteMarkerTest, OnlyNativesMoveItOn) {
    game::RouteMarker* m = loadMarker("PointWolk");
    frames(1);
    cw::Collider& marker = *m->gameObject().getComponent<cw::Collider>();
    for (const char* tag : {"Player", "Enemy", "oboregen", "Hand", "Crocodile"})
        cw::Physics::deliverEnter(marker, toucher(tag));
    EXPECT_EQ(m->wolkNumber, 0);
    cw::Physics::deliverEnter(marker, toucher("Oboregen"));
    EXPECT_EQ(m->wolkNumber, 1);
}

TEST_F(RouteMarkerTest, IndexPastTheTableRestartsTheLoop) {
    game::RouteMarker* m = loadMarker("PointWolk2");
    frames(1);
    const cw::Vec3 at = m->gameObject().position();
    m->wolkNumber = 7; // two natives in one step past the reset value
    frames(1);
    EXPECT_EQ(m->wolkNumber, 0);
    EXPECT_EQ(m->gameObject().position(), at);
}

// Real natives walking into a real marker through the physics step.
class SharedMarkerTest : public test::GameFixture {};

TEST_F(SharedMarkerTest, TwoNativesEachMoveTheMarkerOnByOne) {
    const cw::Vec3 w0 = game::PointWolk::kWaypoints[0], w1 = game::PointWolk::kWaypoints[1];
    auto native = [](const char* name, cw::Vec3 at) {
        return std::string(R"({"template": "Native", "name": ")") + name + R"(", "position": [)" +
               std::to_string(at.x) + ", 0, " + std::to_string(at.z) +
               R"(], "set": {"OboregWalk": {"player": "P", "pointWolk": "Route"}}})";
    };
    // A waits on waypoint 0, B on waypoint 1: the marker reaches A, jumps on to
    // B, and B sends it on to waypoint 2.
    loadSceneText(R"({"objects": [
        {"name": "P", "position": [0, 0, 500]},
        {"name": "Route", "position": [0, 0, 0], "components": [
            {"type": "PointWolk"}, {"type": "BoxCollider", "isTrigger": true, "size": [3, 10, 3]}]},
        )" + native("A", w0) + ",\n" + native("B", w1) + "]}");
    auto* m = object("Route")->getComponent<game::PointWolk>();
    frames(6);
    EXPECT_EQ(m->wolkNumber, 2);
    EXPECT_EQ(m->gameObject().position(), game::PointWolk::kWaypoints[2]);

    // Both natives standing on the marker's spot in the same step count twice.
    loadSceneText(R"({"objects": [
        {"name": "P", "position": [0, 0, 500]},
        {"name": "Route", "position": [0, 0, 0], "components": [
            {"type": "PointWolk"}, {"type": "BoxCollider", "isTrigger": true, "size": [3, 10, 3]}]},
        )" + native("A", w0) + ",\n" + native("B", w0 + cw::Vec3{0.5f, 0, 0}) + "]}");
    m = object("Route")->getComponent<game::PointWolk>();
    frames(3);
    EXPECT_EQ(m->wolkNumber, 2);
}

} // namespace
