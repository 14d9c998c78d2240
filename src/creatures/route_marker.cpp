// route_marker.cpp — stepping along the waypoint table.
#include "creatures/route_marker.h"

#include "engine/object.h"
#include "engine/physics.h"

namespace game {

void RouteMarker::start() { wolkNumber = 0; }

void RouteMarker::update() {
    const std::span<const cw::Vec3> table = waypoints();
    // The reset value is one past the last waypoint. Two natives touching in
    // the same step can carry the number past it; any index outside the table
    // restarts the loop the same way instead of leaving the marker stuck.
    if (wolkNumber < 0 || size_t(wolkNumber) >= table.size()) {
        wolkNumber = 0;
        return;
    }
    gameObject().setPosition(table[size_t(wolkNumber)]);
}

void RouteMarker::onTriggerEnter(cw::Collider& other) {
    if (other.gameObject().tag == "Oboregen") ++wolkNumber;
}

} // namespace game
