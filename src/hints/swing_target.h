// swing_target.h — what a swing would reach, shown before the swing.
//
//   hints::SwingKind      tree, stone, iron ore, native, crocodile
//   hints::tagInHand      the tag of the tool in hand ("Hand" with none)
//   hints::swingWorks     whether that tool does anything to that kind
//   hints::swingVerb      the attack button's word for a swing at that kind
//   hints::targetName     the name shown over it, with a word on a tool that
//                         does nothing there
//   SwingTarget           on the player: picks the node or live creature in
//                         reach and in front, rings it (`ring`), names it
//                         (`label` / `labelText`), words the attack buttons,
//                         draws the camera's look towards it, and plays `miss`
//                         when a whole swing touched nothing
#pragma once

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/ui.h"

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
inline constexpr std::string_view kNothingInReach = "Nothing in reach: walk up to a tree, stone or native";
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
    float reach = 1.2f;    // metres from the player's centre to the target's volume
    float halfArc = 55;    // degrees either side of the heading a swing covers
    float lookWeight = 0.35f;

    void start() override;
    void update() override;

    /// The object a swing would reach now (none: an empty handle).
    [[nodiscard]] cw::ObjectId target() const { return target_; }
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
    void gather();
    void watchSwing(float dt);

    std::vector<Candidate> candidates_;
    bool gathered_ = false;
    cw::ObjectId target_;
    std::string defaults_[3];
    // The swing under way: the hit points it could have changed, and its time.
    std::vector<std::pair<const Candidate*, float>> before_;
    float swingAge_ = -1;
    int misses_ = 0;
};

} // namespace game
