// animator.h — animation controllers: named boolean and trigger parameters that
// drive a few procedural clips on the object or its children.
//
//   Animator::setBool / getBool      boolean parameters ("run", "attack", "Die")
//   Animator::setTrigger             one-shot parameters ("Take", "Hit", "Exit");
//                                    triggerCount() tells how often one fired
//   AnimClip                         what a parameter does to a target object:
//     swing  while the bool holds, rotate the target out by `angle` about `axis`
//            and back, once per `period`; a started swing finishes after release
//     pose   while the bool holds (or from a trigger until `resetParam` fires),
//            ease the target towards base + `offset` turned by `angle`; back after
//     pulse  while the bool holds (or for `period` after a trigger), scale the
//            target by up to 1 + `amount`
//     bob    while the bool holds, bounce the target by `amount` each `period`
//   A clip with `always` plays as if its parameter were held.
//
// A swinging tool is a child object: its collider moves with the clip, so the
// swing really enters a tree's trigger volume once per swing.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cw {

struct AnimClip {
    enum class Kind : uint8_t { Swing, Pose, Pulse, Bob } kind = Kind::Swing;
    std::string param;
    std::string resetParam; // pose from a trigger: the trigger that ends it
    std::string target;     // child path below the animator's object; empty: the object itself
    Vec3 axis{1, 0, 0};
    float angle = 0;
    Vec3 offset;
    float period = 0.5f;
    float amount = 0.1f;
    bool always = false; // plays without a parameter (a rocking ship, an opening camera move)

    // runtime
    ObjectId targetId;
    Vec3 basePos;
    Quat baseRot;
    Vec3 baseScale{1, 1, 1};
    float phase = 0;   // swing / bob: 0..1 through the cycle; pose: 0..1 towards the pose
    bool latched = false;
    bool bound = false;
    // The animator's parameters `param` and `resetParam` name, once found,
    // and how many of its parameters were looked through for them.
    int paramAt = -1, resetAt = -1;
    uint32_t paramSeen = 0, resetSeen = 0;

    /// `from` turned by `degrees` about the axis (not at all when `!turns`),
    /// normalised; the last answer is kept, as a clip at rest asks the same
    /// every frame.
    Quat turned(Quat from, bool turns, float degrees);

private:
    struct TurnKey { // compared as bytes: no padding
        Quat from;
        Vec3 axis;
        float degrees = 0;
        uint32_t turns = 2; // 2: nothing kept yet
    };
    TurnKey turnKey_;
    Quat turnedTo_;
};

class Animator final : public Component {
public:
    std::vector<AnimClip> clips;
    /// Animation speed factor (1 = as authored).
    float speed = 1;

    void setBool(std::string_view name, bool value);
    [[nodiscard]] bool getBool(std::string_view name) const;
    void setTrigger(std::string_view name);
    [[nodiscard]] int triggerCount(std::string_view name) const;
    /// Value for the runner: a bool as 0/1, a trigger as its count, 0 when unknown.
    [[nodiscard]] double paramValue(std::string_view name) const;
    [[nodiscard]] bool hasParam(std::string_view name) const;

    void awake() override;
    ~Animator() override;
    /// Advances the clips (the animation phase of the frame).
    void animate(float dt);

private:
    struct Param {
        std::string name;
        bool value = false;
        bool pending = false; // trigger fired and not yet seen by a clip
        int count = 0;
        bool isTrigger = false;
    };
    Param& param(std::string_view name);
    [[nodiscard]] const Param* findParam(std::string_view name) const;
    Param* clipParam(const std::string& name, int& at, uint32_t& seen);
    void bind(AnimClip& clip);
    std::vector<Param> params_;
};

} // namespace cw
