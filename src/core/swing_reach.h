// swing_reach.h — whether a swing of the castaway's arm would land on a volume.
//
//   SwingReach          bound to the player: its swing clip, the arm it turns and
//                       the colliders in hand
//   SwingReach::plan    plays one swing from the arm's rest, frame by frame as
//                       the animator will, and keeps where the colliders in
//                       hand are on each frame
//   SwingReach::lands   whether one of them starts touching a volume on one of
//                       those frames (with the castaway turned, if asked)
//
// A blow is a trigger enter of the hand or tool model's collider into a node's or
// creature's volume, found by the physics between two frames of the swing. This
// asks the physics' own question (the same collider shapes, the same overlap
// test, the same poses of the arm, enter meaning "apart on the frame before"),
// so whatever says "in reach" says so exactly where a swing lands.
#pragma once

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/physics.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cw {
struct AnimClip;
class Animator;
class Collider;
class GameObject;
} // namespace cw

namespace game {

class SwingReach {
  public:
    /// Finds the swing of `player` (its animator's "attack" clip and the arm it
    /// turns). False when it has none; lands() is then always false.
    bool bind(cw::GameObject& player);
    /// Works out a swing started now, in frames `dt` seconds long, from where
    /// the castaway stands; lands() answers for this plan until the next.
    void plan(float dt);
    /// Whether the planned swing lands on `volume` with the castaway turned
    /// `turn` degrees more about the vertical (positive: right).
    [[nodiscard]] bool lands(const cw::WorldShape& volume, float turn = 0) const;
    /// Moves on whenever plan() worked the swing out afresh (the castaway moved
    /// or turned, or took up another tool): answers kept from lands() hold until then.
    [[nodiscard]] uint64_t version() const { return version_; }

  private:
    /// The arm's rotation in the world at `degrees` into the swing.
    [[nodiscard]] cw::Quat armAt(float degrees) const;

    cw::GameObject* player_ = nullptr;
    // The plan: the shapes in hand at rest and then on each frame of the swing.
    std::vector<cw::WorldShape> shapes_;
    // What the plan was made for: the colliders in hand and the castaway's pose.
    struct Key { // compared as bytes: no padding
        cw::Vec3 position;
        cw::Quat rotation;
        float step = -1;
    };
    std::vector<const cw::Collider*> held_, planned_;
    std::vector<cw::WorldShape> heldShapes_; // scratch: their shapes where the arm is now
    Key key_;
    uint64_t version_ = 0;
    size_t perFrame_ = 0;
    cw::Vec3 about_; // the castaway's place, what a turn turns about
    cw::ObjectId arm_;
    const cw::Animator* animator_ = nullptr;
    const cw::AnimClip* clip_ = nullptr;
};

} // namespace game
