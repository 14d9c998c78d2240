// satrt_canv.cpp — start menu, ship scene and the island's opening.
#include "flow/satrt_canv.h"

#include "platform/world.h"

namespace game {

namespace {
void setActive(const cw::ObjRef& r, bool on) {
    if (cw::GameObject* o = r.get()) o->setActive(on);
}
} // namespace

void SatrtCanv::update() {
    if (cw::Button* b = loadButton.get()) b->interactable = world().store().getInt("Done") > 0;
}

void SatrtCanv::StartGame() {
    setActive(startButton, false);
    setActive(buttPanel, true);
}

// A new game does not clear the store: a saved camp comes back on the island.
void SatrtCanv::NewGame() { world().loadScene("ShipScene"); }

void SatrtCanv::LoadGame() { world().loadScene("Light"); }

void StormScene::start() { startRoutine(NextScene()); }

cw::Routine StormScene::NextScene() {
    co_await cw::wait(10.2f);
    world().loadScene("Light");
}

void IntroDone::start() {
    setActive(tutorialCanvas, false);
    if (world().store().getInt("Done") > 0) {
        setActive(cannvases, true);
        setActive(player, true);
        world().destroy(&gameObject());
        return;
    }
    setActive(cannvases, false);
    setActive(player, false);
    startRoutine(Done());
}

cw::Routine IntroDone::Done() {
    co_await cw::wait(11.12f);
    setActive(cannvases, true);
    setActive(player, true);
    setActive(tutorialCanvas, true);
    world().destroy(&gameObject());
}

} // namespace game
