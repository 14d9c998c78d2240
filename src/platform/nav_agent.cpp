// nav_agent.cpp — following a path on the navigation mesh (or a straight line).
#include "platform/nav_agent.h"

#include "platform/navmesh.h"
#include "platform/object.h"
#include "platform/world.h"

#include <cmath>

namespace cw {

// Agents register with the world, take a goal through setDestination, and walk toward it in step,
// which plans corners when needed and then spends the frame's distance along them. setDestination
// only flags a new path, so the search runs in the next step.
void NavMeshAgent::awake() { world().registerAgent(this); }

NavMeshAgent::~NavMeshAgent() {
    if (World* w = World::current()) w->unregisterAgent(this);
}

// The move is measured from the last planned goal, not the last call, so slow drift adds up until
// it passes 0.5 m (0.25 squared).
void NavMeshAgent::setDestination(Vec3 d) {
    // Chasers set the destination every frame: only a real move asks for a new path.
    if (!hasDestination_ || (d - pathGoal_).lengthSq() > 0.25f) needPath_ = true;
    destination_ = d;
    hasDestination_ = true;
}

void NavMeshAgent::step(float dt) {
    if (!hasDestination_) return;
    GameObject& o = gameObject();
    Vec3 pos = o.position();
    repathTimer_ -= dt;
    // Once the corners are used up, this replans at most every half second, which picks up smaller
    // drifts.
    if (needPath_ || (repathTimer_ <= 0 && corner_ >= corners_.size())) {
        needPath_ = false;
        repathTimer_ = 0.5f;
        pathGoal_ = destination_;
        corners_.clear();
        corner_ = 0;
        const NavMesh* mesh = world().navMesh();
        if (!mesh || !mesh->findPath(pos, destination_, corners_)) {
            corners_.clear();
            corners_.push_back(destination_);
        }
    }
    float remaining = speed * dt;
    while (remaining > 0 && corner_ < corners_.size()) {
        Vec3 target = corners_[corner_];
        Vec3 d = target - pos;
        d.y = 0;
        float len = d.length();
        bool last = corner_ + 1 == corners_.size();
        if (len <= (last ? stoppingDistance : 0.05f)) {
            ++corner_;
            continue;
        }
        float stepLen = std::min(remaining, len);
        Vec3 dir = d / len;
        pos += dir * stepLen;
        remaining -= stepLen;
        // Face where it walks, turning at angularSpeed.
        float want = yawOf(dir);
        float have = o.eulerAngles().y;
        // Wraps to the shorter turn: from 10 to 350 degrees gives 880 mod 360 - 180 = -20.
        float diff = std::fmod(want - have + 540.0f, 360.0f) - 180.0f;
        float maxTurn = angularSpeed * dt;
        if (diff > maxTurn) diff = maxTurn;
        if (diff < -maxTurn) diff = -maxTurn;
        o.setRotation(Quat::euler(0, have + diff, 0));
    }
    // Keeps the height above ground; o.position() is still the old place here, so setPosition must
    // come last.
    pos.y = world().physics().groundHeight(pos.x, pos.z) + (o.position().y - world().physics().groundHeight(o.position().x, o.position().z));
    o.setPosition(pos);
}

} // namespace cw
