// point_wolk2.cpp — the waypoints of PointWolk2: a five-stop loop.
#include "creatures/point_wolk2.h"

namespace game {

const std::array<cw::Vec3, 5> PointWolk2::kWaypoints{{
    {-142.39f, 2.54f, 180.1f},
    {-118.08f, 2.03f, 163.16f},
    {-127.7f, 2.03f, 123.6f},
    {-142.49f, 2.03f, 113.5f},
    {-177.68f, 2.03f, 159.77f},
}};

} // namespace game
