// route_marker.h — a patrol route marker that jumps along a fixed waypoint table.
//
//   RouteMarker          base of PointWolk, PointWolk2 and PointWolk3
//     wolkNumber         index of the current waypoint; 0 at start
//     start              wolkNumber 0
//     update             stands on the waypoint of wolkNumber; at the table's
//                        reset value it goes back to 0 and stays put that frame
//     onTriggerEnter     a collider tagged "Oboregen" (any native) moves it on by one
//
// The patroller always heads for its marker, so touching it sends the native on
// to the next waypoint.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

#include <cstdint>
#include <span>

namespace game {

class RouteMarker : public cw::Component {
public:
    int32_t wolkNumber = 0;

    void start() override;
    void update() override;
    void onTriggerEnter(cw::Collider& other) override;

    /// The route's waypoints; their count is the reset value.
    [[nodiscard]] virtual std::span<const cw::Vec3> waypoints() const = 0;
};

} // namespace game
