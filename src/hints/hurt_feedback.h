// hurt_feedback.h — a creature that shows and tells that it was hit.
//
//   creatureHP       the hit points of the native or crocodile component on an
//                    object (nullptr when it carries neither)
//   HurtFeedback     on a native or the crocodile: when its hit points drop it
//                    flashes (every mesh below it tinted towards `flashColor`
//                    for `flashFor` seconds) and fires the animator's "Hurt"
//                    trigger (a flinch clip in the template) and asks for a
//                    short vibration (a hit landed); while hurt and
//                    alive its bar (`bar`, filled by `barFill`) shows
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/ui.h"

#include <vector>

namespace game {

namespace hints {
[[nodiscard]] const float* creatureHP(const cw::GameObject& obj);
} // namespace hints

class HurtFeedback final : public cw::Component {
public:
    cw::ObjRef bar;
    cw::Ref<cw::Image> barFill;
    cw::Color flashColor{1, 0.25f, 0.2f, 1};
    float flashFor = 0.2f;

    void start() override;
    void update() override;

    [[nodiscard]] int hitsSeen() const { return hits_; }
    [[nodiscard]] bool flashing() const { return flash_ > 0; }

private:
    struct Tinted {
        cw::ObjectId object;
        size_t index; // which mesh of that object
        cw::Color base;
    };
    void tint(float k);

    std::vector<Tinted> meshes_;
    float lastHP_ = 1;
    float flash_ = 0;
    int hits_ = 0;
};

} // namespace game
