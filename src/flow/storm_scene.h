// storm_scene.h — the opening aboard the ship in the storm.
//
//   StormScene::start       starts NextScene
//   StormScene::NextScene   the island 10.2 s after the ship scene starts
#pragma once

#include "engine/component.h"

namespace game {

class StormScene final : public cw::Component {
public:
    void start() override;

private:
    cw::Routine NextScene();
};

} // namespace game
