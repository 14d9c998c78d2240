// point_wolk3.h — route marker PointWolk3: a five-stop loop in the north-west, south of PointWolk2's.
//
//   PointWolk3::kWaypoints   world positions by wolkNumber; reset value 5
#pragma once

#include "creatures/route_marker.h"

#include <array>

namespace game {

class PointWolk3 final : public RouteMarker {
public:
    static const std::array<cw::Vec3, 5> kWaypoints;
    [[nodiscard]] std::span<const cw::Vec3> waypoints() const override { return kWaypoints; }
};

} // namespace game
