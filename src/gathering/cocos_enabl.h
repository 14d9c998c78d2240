// cocos_enabl.h — a coconut spawner: a coconut for 40 s, then none for `time` s, again.
//
//   CocosEnabl::start    hide the place marker, draw `time` (50..499 s), start Cocos
//   CocosEnabl::Cocos    wait `time`, clone a coconut at the marker, start WCocos
//   CocosEnabl::WCocos   wait 40 s, remove the coconut if still there, start Cocos
//
// Taking a coconut does not shorten the cycle: the next one still comes 40 s
// after the last appeared, plus `time`.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"

#include <cstdint>

namespace game {

class CocosEnabl final : public cw::Component {
public:
    /// Seconds a coconut lies there before it is taken away again.
    static constexpr float kShownSeconds = 40.0f;
    /// `time` is drawn from [kMinTime, kMaxTimeExclusive).
    static constexpr int kMinTime = 50;
    static constexpr int kMaxTimeExclusive = 500;

    cw::TemplateRef cocos;
    cw::ObjRef cocosPlase;
    int32_t time = 0;
    bool isEnabled = false; // set in scenes; the spawner does not use it
    int32_t worldCocos = 0; // set in scenes; the spawner does not use it

    void start() override;

    cw::Routine Cocos();
    cw::Routine WCocos();

    /// The coconut now in the world (null when none or taken).
    [[nodiscard]] cw::GameObject* current() const { return instCocos.get(); }

private:
    cw::ObjRef instCocos;
};

} // namespace game
