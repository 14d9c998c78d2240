// point_wolk.h — route marker PointWolk: the long loop: eight stops, the second lap skipping the third and fifth waypoints.
//
//   PointWolk::kWaypoints   world positions by wolkNumber; reset value 8
#pragma once

#include "creatures/route_marker.h"

#include <array>

namespace game {

class PointWolk final : public RouteMarker {
public:
    static const std::array<cw::Vec3, 8> kWaypoints;
    [[nodiscard]] std::span<const cw::Vec3> waypoints() const override { return kWaypoints; }
};

} // namespace game
