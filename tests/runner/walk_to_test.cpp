// walk_to_test.cpp — the joystick pushes `walkto` gives, frame by frame: turning
// on the spot when far off course, a half push while a little off, straight on
// when on course, and close aim near the stand point so the walk never circles;
// then the command on the shipped island: game time passes, the stick is let
// go, and a walk that cannot be made says why and where it stopped.
#include "qa_probe.h"
#include "runner/walk_to.h"

#include <gtest/gtest.h>

namespace {

using cw::Vec3;
using cw::qa::faceTowards;
using cw::qa::steer;
using cw::qa::turnTo;

TEST(WalkToSteer, PushesAsAPlayerWouldForEachCourse) {
    // The castaway at the origin facing +z (yaw 0); positive yaw turns right, towards +x.
    struct Case {
        const char* what;
        Vec3 to;
        float h, v;
    } cases[] = {
        {"straight ahead, far: walk", {0, 0, 20}, 0, 1},
        {"1 degree off, far: walk on", {0.35f, 0, 20}, 0, 1},
        {"5 degrees right: half push right while walking", {1.75f, 0, 20}, 0.45f, 1},
        {"5 degrees left: half push left while walking", {-1.75f, 0, 20}, -0.45f, 1},
        {"behind, to the right: full turn on the spot", {1, 0, -20}, 1, 0},
        {"square to the left: full turn on the spot", {-20, 0, 0}, -1, 0},
        {"close and 5 degrees off: turn first, then walk", {0.087f, 0, 1}, 0.45f, 0},
        {"close and on course: walk in", {0.01f, 0, 1}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cw::qa::Stick s = steer({0, 0, 0}, 0, c.to);
        EXPECT_FLOAT_EQ(s.h, c.h);
        EXPECT_FLOAT_EQ(s.v, c.v);
    }
}

TEST(WalkToSteer, TurnsTheShortWayRoundAcrossNorth) {
    // Facing 350 degrees, a target at 10 degrees is 20 degrees to the right, not 340 to the left.
    EXPECT_NEAR(turnTo({0, 0, 0}, 350, {0.1736f, 0, 0.9848f}), 20, 0.05f);
    EXPECT_NEAR(turnTo({0, 0, 0}, 10, {-0.1736f, 0, 0.9848f}), -20, 0.05f);
    EXPECT_EQ(turnTo({3, 0, 3}, 123, {3, 0, 3}), 0) << "standing on it: nothing to turn";
}

TEST(WalkToSteer, FacingOnlyTurnsAndStopsWithinTheTolerance) {
    cw::qa::Stick s = faceTowards({0, 0, 0}, 0, {0, 0, 5}, 3);
    EXPECT_EQ(s.h, 0);
    EXPECT_EQ(s.v, 0);
    s = faceTowards({0, 0, 0}, 0, {5, 0, 0}, 3);
    EXPECT_FLOAT_EQ(s.h, 1) << "a quarter turn right: full push";
    EXPECT_EQ(s.v, 0) << "never walks";
    s = faceTowards({0, 0, 0}, 0, {-0.35f, 0, 5}, 3);
    EXPECT_FLOAT_EQ(s.h, -0.45f) << "4 degrees left: a half push";
}

} // namespace

// --- the command on the shipped island ---------------------------------------------------

namespace qa_test {
namespace {

using ::testing::HasSubstr;

class WalkToCommand : public RunnerTest {
  protected:
    cw::AppOptions island() {
        cw::AppOptions o = options("Light");
        o.assetsDir = CASTAWAY_ASSETS_DIR;
        return o;
    }
};

TEST_F(WalkToCommand, WalksInGameTimeAndLetsGoOfTheStick) {
    std::string out = play("seconds 12\nwalkto TreeRes\nexpect distance TreeRes < 1.5\n", island());
    EXPECT_THAT(out, HasSubstr("1 passed, 0 failed")) << out;
    EXPECT_EQ(status, 0) << out;
    EXPECT_GT(session->world().time(), 13.0) << "the walk took frames, not a jump";
    EXPECT_EQ(session->world().input().joystickH, 0);
    EXPECT_EQ(session->world().input().joystickV, 0);
}

TEST_F(WalkToCommand, SaysWhyAndWhereWhenItCannot) {
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"walkto Croco_Idle 3", "walkto Croco_Idle: not there in 3 s, stopped at ("},
        {"walkto BobbiesZone.bobs", "BobbiesZone has no object reference field 'bobs'"},
        {"walkto Nope", "no component class 'Nope'"},
        {"walkto TreeRes 0", "bad number '0' (seconds must be above 0)"},
        {"walkto", "usage: walkto Component[.field] [SECONDS]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string out = play(std::string("seconds 12\n") + c.line + "\n", island());
        EXPECT_THAT(out, HasSubstr(std::string("error: line 2: ") + c.says)) << out;
        EXPECT_EQ(status, 1);
        EXPECT_EQ(session->world().input().joystickV, 0) << "the stick is let go";
    }
}

} // namespace
} // namespace qa_test
