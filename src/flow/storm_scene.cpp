// storm_scene.cpp — the ship scene's timed end.
#include "flow/storm_scene.h"

#include "engine/world.h"

namespace game {

void StormScene::start() { startRoutine(NextScene()); }

cw::Routine StormScene::NextScene() {
    co_await cw::wait(10.2f);
    world().loadScene("Light");
}

} // namespace game
