// nav_agent.h — navigation agents: walk to a destination along the mesh.
//
//   NavMeshAgent   enabled (Component::enabled), speed, destination
//
// Agents move in the navigation phase of the frame. With a navigation mesh in
// the world they follow a path around obstacles (recomputed when the
// destination moves); without one they walk straight. A destination off the
// mesh is replaced by the nearest point on it. A disabled agent stands still.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

#include <vector>

namespace cw {

class NavMeshAgent final : public Component {
public:
    float speed = 3.5f;
    float angularSpeed = 360; // degrees per second when turning to the path
    float stoppingDistance = 0.1f;

    void setDestination(Vec3 d);
    [[nodiscard]] Vec3 destination() const { return destination_; }
    [[nodiscard]] bool hasPath() const { return hasDestination_; }
    [[nodiscard]] const std::vector<Vec3>& path() const { return corners_; }

    void awake() override;
    ~NavMeshAgent() override;
    /// Walks this frame's distance (navigation phase).
    void step(float dt);

private:
    Vec3 destination_;
    Vec3 pathGoal_;
    bool hasDestination_ = false;
    bool needPath_ = false;
    std::vector<Vec3> corners_;
    size_t corner_ = 0;
    float repathTimer_ = 0;
};

} // namespace cw
