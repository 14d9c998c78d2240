// matrix_test.cpp — the camera matrices put things where the eye expects them.
#include "app/frontend/matrix.h"

#include <gtest/gtest.h>

namespace cw::desktop {
namespace {

// Checks the projection, the view matrix and the camera basis against each other by sending points
// through them. Points beside the look target are built from cameraBasis and projected with
// perspective * lookAt, so a flipped axis in either one shows as a wrong sign.
TEST(DesktopMatrixTest, ProjectsAroundTheLookTarget) {
    const Vec3 eye{3, 4, -10}, target{3, 2, 5};
    // The view is applied first, then the projection.
    const Mat4 vp = perspective(60, 16.0f / 9.0f, 0.1f, 500) * lookAt(eye, target);
    const CameraBasis b = cameraBasis(eye, target);
    struct Case {
        Vec3 point;
        float x, y; // expected sign of the screen position (0: centre)
    } cases[] = {
        {target, 0, 0},
        {target + b.right * 2, 1, 0},
        {target - b.right * 2, -1, 0},
        {target + b.up * 2, 0, 1},
        {target - b.up * 2, 0, -1},
    };
    for (const Case& c : cases) {
        const Vec3 ndc = transform(vp, c.point);
        auto check = [](float v, float sign) {
            if (sign == 0) {
                EXPECT_NEAR(v, 0, 1e-4f);
            } else {
                // Asks for the right side and a visible distance, not an exact position.
                EXPECT_GT(v * sign, 0.01f);
            }
        };
        check(ndc.x, c.x);
        check(ndc.y, c.y);
        EXPECT_GT(ndc.z, -1);
        EXPECT_LT(ndc.z, 1);
    }
    EXPECT_GT(b.right.x, 0.9f) << "looking along +z, right is +x";
}

TEST(DesktopMatrixTest, NearAndFarMapToTheDepthRange) {
    const Mat4 p = perspective(90, 1, 1, 100);
    // The camera looks along -z, so the near plane lies at z = -1.
    EXPECT_NEAR(transform(p, {0, 0, -1}).z, -1, 1e-5f);
    EXPECT_NEAR(transform(p, {0, 0, -100}).z, 1, 1e-4f);
    EXPECT_NEAR(transform(p, {1, 0, -1}).x, 1, 1e-5f) << "90 degrees: the edge at x = depth";
}

TEST(DesktopMatrixTest, LookingStraightDownStillHasABasis) {
    // The view direction is parallel to the world's up axis here, so their cross product has no
    // length to normalise.
    const CameraBasis b = cameraBasis({0, 10, 0}, {0, 0, 0});
    EXPECT_NEAR(b.forward.y, -1, 1e-6f);
    EXPECT_NEAR(b.right.length(), 1, 1e-5f);
    EXPECT_NEAR(dot(b.right, b.forward), 0, 1e-5f);
}

} // namespace
} // namespace cw::desktop
