// point_wolk.cpp — the waypoints of PointWolk: the long loop.
#include "creatures/point_wolk.h"

namespace game {

// The second lap repeats waypoints 0 and 1, skips the third, goes to the
// fourth and skips the fifth: 0, 1, 2, 3, 4, 0, 1, 3.
const std::array<cw::Vec3, 8> PointWolk::kWaypoints{{
    {78.37f, 2.44f, -6.99f},
    {66.3f, 2.44f, -138.7f},
    {-37.7f, 1.87f, -146.6f},
    {-137.25f, 2.95f, -14.43f},
    {-142.2f, 2.4f, 173.9f},
    {78.37f, 2.44f, -6.99f},
    {66.3f, 2.44f, -138.7f},
    {-137.25f, 2.95f, -14.43f},
}};

} // namespace game
