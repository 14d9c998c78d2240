// point_wolk2.h — route marker PointWolk2: a five-stop loop in the north-west.
//
//   PointWolk2::kWaypoints   world positions by wolkNumber; reset value 5
#pragma once

#include "creatures/route_marker.h"

#include <array>

namespace game {

class PointWolk2 final : public RouteMarker {
public:
    static const std::array<cw::Vec3, 5> kWaypoints;
    [[nodiscard]] std::span<const cw::Vec3> waypoints() const override { return kWaypoints; }
};

} // namespace game
