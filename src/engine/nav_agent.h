// nav_agent.h — navigation agents: walk to a destination along the mesh.
//
//   NavMeshAgent   enabled (Component::enabled), speed, destination
//
// Agents move in the navigation phase of the frame. With a navigation mesh in
// the world they follow a path around obstacles; without one they walk
// straight. A destination off the mesh is replaced by the nearest point on it.
//
// What creatures rely on:
//   * a disabled agent (or one on an inactive object) stands still, and speed 0
//     (or less) stops it at once, in the frame it is set;
//   * setting the same destination every frame is cheap: a new path is planned
//     only when it moves by more than half a metre, when the agent was moved by
//     something else (a hit, a teleport), after a pause while disabled, or every
//     half second once the last path is walked or could not be planned;
//   * paths are planned from the ground below the agent, so an agent knocked
//     into the air keeps its way;
//   * the agent keeps its height above the ground as it walks (a rigid body's
//     gravity brings a lifted one down) and turns to face where it walks at
//     angularSpeed; standing still it does not turn.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

#include <cstdint>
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
    /// True while the current path is the straight-line stand-in used when no
    /// path could be planned (no mesh, or the agent far off it).
    [[nodiscard]] bool walkingStraight() const { return straight_; }

    void awake() override;
    ~NavMeshAgent() override;
    /// Walks this frame's distance (navigation phase).
    void step(float dt);

private:
    void plan(Vec3 from);

    Vec3 destination_;
    Vec3 pathGoal_;
    bool hasDestination_ = false;
    bool needPath_ = false;
    bool straight_ = false;
    std::vector<Vec3> corners_;
    size_t corner_ = 0;
    float repathTimer_ = 0;
    Vec3 lastPos_;
    uint64_t lastFrame_ = 0;
};

} // namespace cw
