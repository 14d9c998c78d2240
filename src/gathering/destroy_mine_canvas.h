// destroy_mine_canvas.h — a short-lived popup ("+1 wood") that sounds once and goes.
//
//   DestroyMineCanvas::start     play the popup's own sound, start Destroy
//   DestroyMineCanvas::Destroy   after 1.5 s mark the popup as done
//   DestroyMineCanvas::update    a done popup removes its own object
#pragma once

#include "engine/component.h"

namespace cw {
class AudioSource;
}

namespace game {

class DestroyMineCanvas final : public cw::Component {
public:
    /// Seconds a popup stays.
    static constexpr float kLifetime = 1.5f;

    void start() override;
    void update() override;

    cw::Routine Destroy();

private:
    cw::AudioSource* audioS = nullptr;
    bool destroy = false;
};

} // namespace game
