// math_test.cpp — the Euler convention (z, then x, then y) and reported angles.
#include "engine/math.h"

#include <gtest/gtest.h>

namespace {

using cw::Quat;
using cw::Vec3;

struct EulerCase {
    Vec3 euler;
    Quat q;
    Vec3 forward;
};

class EulerTable : public ::testing::TestWithParam<EulerCase> {};

// Components are compared one by one, so the sign counts too: -q is the same turn but would fail.
TEST_P(EulerTable, QuaternionAndForward) {
    const auto& c = GetParam();
    Quat q = Quat::euler(c.euler);
    EXPECT_NEAR(q.x, c.q.x, 1e-5);
    EXPECT_NEAR(q.y, c.q.y, 1e-5);
    EXPECT_NEAR(q.z, c.q.z, 1e-5);
    EXPECT_NEAR(q.w, c.q.w, 1e-5);
    Vec3 f = q.forward();
    EXPECT_NEAR(f.x, c.forward.x, 1e-4);
    EXPECT_NEAR(f.y, c.forward.y, 1e-4);
    EXPECT_NEAR(f.z, c.forward.z, 1e-4);
}

// Half angles give the numbers: 90 about y puts sin 45 = cos 45 = 0.707107 in y and w. The third
// case turns about all three axes, so another order would give another quaternion.
INSTANTIATE_TEST_SUITE_P(
    Convention, EulerTable,
    ::testing::Values(EulerCase{{0, 90, 0}, {0, 0.707107f, 0, 0.707107f}, {1, 0, 0}},
                      EulerCase{{-90, 0, 0}, {-0.707107f, 0, 0, 0.707107f}, {0, 1, 0}},
                      EulerCase{{30, 45, 60}, {0.391904f, 0.200562f, 0.360423f, 0.822363f},
                                {0.6124f, -0.5f, 0.6124f}}));

TEST(Euler, ReportedBackInZeroTo360) {
    // Whole turns bring each angle into range: -82.221 + 360 = 277.779, 370 - 360 = 10.
    struct {
        Vec3 in, out;
    } cases[] = {{{-90, 0, 0}, {270, 0, 0}}, {{30, 45, 60}, {30, 45, 60}},
                 {{0, -82.221f, 0}, {0, 277.779f, 0}}, {{10, 370, -20}, {10, 10, 340}}};
    for (auto& c : cases) {
        Vec3 e = Quat::euler(c.in).toEuler();
        EXPECT_NEAR(e.x, c.out.x, 2e-3) << c.in.x << " " << c.in.y << " " << c.in.z;
        EXPECT_NEAR(e.y, c.out.y, 2e-3);
        EXPECT_NEAR(e.z, c.out.z, 2e-3);
    }
}

TEST(Euler, RoundTripsThroughAQuaternion) {
    // x stays short of 90 either way, where y and z turn about one axis and the angles stop being
    // unique.
    for (float x = -80; x <= 80; x += 20)
        for (float y = 0; y < 360; y += 45)
            for (float z = 0; z < 360; z += 60) {
                Quat a = Quat::euler(x, y, z);
                Quat b = Quat::euler(a.toEuler());
                // q and -q are the same rotation, hence the absolute dot product; 1 means equal.
                float d = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
                EXPECT_NEAR(d, 1.0f, 1e-5) << x << " " << y << " " << z;
            }
}

} // namespace
