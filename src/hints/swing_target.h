// swing_target.h — what a swing would reach, shown before the swing.
//
//   hints::SwingKind      tree, stone, iron ore, native, crocodile
//   hints::tagInHand      the tag of the tool in hand ("Hand" with none)
//   hints::swingWorks     whether that tool does anything to that kind
//   hints::swingVerb      the attack button's word for a swing at that kind
//   hints::targetName     the name shown over it, with a word on a tool that
//                         does nothing there
//   hints::Aim / aimHint  what a near target out of reach needs: a turn to
//                         the left or right, or a step closer, and its words
//   SwingTarget           on the player: picks the node or live creature a
//                         swing now would land on (SwingReach, the physics'
//                         own test), rings it (`ring`), names it (`label` /
//                         `labelText`), words the attack buttons, draws the
//                         camera's look towards it; names a near one out of
//                         reach with the way to turn; with aim assist on,
//                         turns the castaway to it while an attack is held;
//                         plays `miss` when a whole swing touched nothing
#pragma once

#include "core/swing_reach.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/ui.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cw {
class Collider;
}

namespace game {

namespace hints {
enum class SwingKind { Tree, Stone, Iron, Native, Crocodile };
[[nodiscard]] std::string_view tagInHand();
[[nodiscard]] bool swingWorks(SwingKind kind, std::string_view tag);
[[nodiscard]] std::string_view swingVerb(SwingKind kind);
[[nodiscard]] std::string targetName(SwingKind kind, std::string_view tag);
inline constexpr std::string_view kNothingInReach =
    "Nothing in reach: walk up to a tree, stone or native";
enum class Aim { InReach, TurnLeft, TurnRight, StepCloser };
/// "Tree: turn left", "Stone: step closer"; the in-reach name is targetName's.
[[nodiscard]] std::string aimHint(SwingKind kind, Aim aim);
} // namespace hints

class SwingTarget final : public cw::Component {
  public:
    cw::ObjRef ring;
    cw::ObjRef label;
    cw::Ref<cw::Text> labelText;
    cw::Ref<cw::Text> attackText;
    cw::Ref<cw::Text> woodAttackText;
    cw::Ref<cw::Text> ironStoneAttackText;
    cw::Ref<cw::Camera> camera;
    cw::ClipRef miss;
    float nearby = 2.5f; // metres to a volume out of reach that is still named, with the way to it
    float assistSpeed = 180; // degrees a second aim assist turns the castaway
    float lookWeight = 0.35f;

    void start() override;
    void update() override;

    /// The object a swing would reach now (none: an empty handle).
    [[nodiscard]] cw::ObjectId target() const { return target_; }
    /// The one named: the target, else the nearest near thing out of reach.
    [[nodiscard]] cw::ObjectId named() const { return named_; }
    /// What the named one needs (InReach when it is the target).
    [[nodiscard]] hints::Aim aim() const { return aim_; }
    [[nodiscard]] int misses() const { return misses_; }

  private:
    // What can be swung at is fixed once the scene has started (nodes and
    // creatures are never cloned later), so it is gathered once; each entry's
    // components live as long as its object, which is checked first.
    struct Candidate {
        cw::ObjectId id;
        hints::SwingKind kind;
        const float* hp;
        const cw::Collider* volume;
    };
    struct Pick {
        const Candidate* c = nullptr;
        cw::WorldShape shape;
        float distance = 0; // flat, from the castaway to the volume
    };
    void gather();
    /// The target a swing lands on (`inReach`) and the nearest near one it misses.
    void choose(Pick& inReach, Pick& near) const;
    /// Which way the castaway must turn for a swing to land on `p`, if turning does it.
    [[nodiscard]] hints::Aim adviceFor(const Pick& p) const;
    /// adviceFor, kept while nothing it depends on has moved.
    [[nodiscard]] hints::Aim cachedAdvice(const Pick& p);
    void show(const Pick& p, std::string_view tag);
    void assist(const Pick& p, float dt);
    [[nodiscard]] bool attackHeld() const;
    void watchSwing(float dt);

    std::vector<Candidate> candidates_;
    bool gathered_ = false;
    SwingReach swing_;
    bool swingBound_ = false;
    cw::ObjectId target_, named_;
    hints::Aim aim_ = hints::Aim::InReach;
    hints::SwingKind namedKind_ = hints::SwingKind::Tree;
    struct AdviceKey { // compared as bytes: no padding
        uint64_t plan = 0;
        cw::ObjectId target;
        cw::Vec3 lo, hi;
    };
    AdviceKey adviceKey_;
    hints::Aim advice_ = hints::Aim::InReach;
    std::string defaults_[3];
    // The swing under way: the hit points it could have changed, and its time.
    std::vector<std::pair<const Candidate*, float>> before_;
    float swingAge_ = -1;
    int misses_ = 0;
};

} // namespace game
