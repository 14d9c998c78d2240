// nav_agent.cpp — following a path on the navigation mesh (or a straight line).
#include "engine/nav_agent.h"

#include "engine/navmesh.h"
#include "engine/object.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>

namespace cw {

namespace {
constexpr float kRepathMove = 0.5f;     // destination moves that ask for a new path
constexpr float kRepathEvery = 0.5f;    // seconds between re-plans of a finished or failed path
constexpr float kDisplaced = 0.5f;      // moved this far by others since the last step: re-plan
constexpr float kCornerReached = 0.05f; // passing a corner that is not the last one

float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
} // namespace

void NavMeshAgent::awake() { world().registerAgent(this); }

NavMeshAgent::~NavMeshAgent() {
    if (World* w = World::current()) w->unregisterAgent(this);
}

void NavMeshAgent::setDestination(Vec3 d) {
    // Chasers set the destination every frame: only a real move asks for a new path.
    if (!hasDestination_ || (d - pathGoal_).lengthSq() > kRepathMove * kRepathMove) needPath_ = true;
    destination_ = d;
    hasDestination_ = true;
}

void NavMeshAgent::plan(Vec3 from) {
    needPath_ = false;
    repathTimer_ = kRepathEvery;
    pathGoal_ = destination_;
    corners_.clear();
    corner_ = 0;
    const NavMesh* mesh = world().navMesh();
    straight_ = !mesh || !mesh->findPath(from, destination_, corners_);
    if (straight_) {
        corners_.clear();
        corners_.push_back(destination_);
    }
}

void NavMeshAgent::step(float dt) {
    GameObject& o = gameObject();
    Vec3 pos = o.position();
    const Physics& physics = world().physics();
    // A gap in the steps (disabled, inactive) or a move by something else
    // leaves the old path behind: plan again from where the agent now is.
    const uint64_t frame = world().frameCount();
    if (frame != lastFrame_ + 1 || flatDistance(pos, lastPos_) > kDisplaced) needPath_ = true;
    lastFrame_ = frame;
    if (!hasDestination_) {
        lastPos_ = pos;
        return;
    }
    const Vec3 start = pos;
    const float groundHere = physics.groundHeight(pos.x, pos.z);
    repathTimer_ -= dt;
    if (needPath_ || (repathTimer_ <= 0 && (straight_ || corner_ >= corners_.size())))
        plan({pos.x, groundHere, pos.z});

    float remaining = std::max(speed, 0.0f) * dt;
    while (remaining > 0 && corner_ < corners_.size()) {
        Vec3 target = corners_[corner_];
        Vec3 d = target - pos;
        d.y = 0;
        float len = d.length();
        bool last = corner_ + 1 == corners_.size();
        if (len <= (last ? stoppingDistance : kCornerReached)) {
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
        float diff = std::fmod(want - have + 540.0f, 360.0f) - 180.0f;
        float maxTurn = angularSpeed * dt;
        diff = std::clamp(diff, -maxTurn, maxTurn);
        o.setRotation(Quat::euler(0, have + diff, 0));
    }
    // Keep the height above the ground that the agent had where it stood.
    // Standing still (most agents at their destination) the ground is the same.
    // (Bit for bit: the height of -0 is not always that of 0.)
    const bool moved = !sameBits(pos.x, start.x) || !sameBits(pos.z, start.z);
    pos.y = (moved ? physics.groundHeight(pos.x, pos.z) : groundHere) + (o.position().y - groundHere);
    o.setPosition(pos);
    lastPos_ = pos;
}

} // namespace cw
