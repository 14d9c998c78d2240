// point_wolk3.cpp — the waypoints of PointWolk3: a five-stop loop.
#include "creatures/point_wolk3.h"

namespace game {

const std::array<cw::Vec3, 5> PointWolk3::kWaypoints{{
    {-117.81f, 2.54f, 144.05f},
    {-81.34f, 3.04f, 94.16f},
    {-121.88f, 3.04f, 75.53f},
    {-168.17f, 1.68f, 124.94f},
    {-142.49f, 1.1f, 110.23f},
}};

} // namespace game
