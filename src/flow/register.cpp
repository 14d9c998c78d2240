// register.cpp — scene flow, the free camera and the tutorial.
#include "core/game_registry.h"
#include "flow/intro_done.h"
#include "flow/move_camera.h"
#include "flow/satrt_canv.h"
#include "flow/storm_scene.h"
#include "flow/tutorial.h"
#include "platform/registry.h"

namespace game {

void registerFlow(cw::Registry& reg) {
    reg.type<SatrtCanv>("SatrtCanv").frameHook()
        .field("startButton", &SatrtCanv::startButton)
        .field("buttPanel", &SatrtCanv::buttPanel)
        .field("loadButton", &SatrtCanv::loadButton)
        .field("continueButton", &SatrtCanv::continueButton)
        .action("StartGame", &SatrtCanv::StartGame)
        .action("NewGame", &SatrtCanv::NewGame)
        .action("LoadGame", &SatrtCanv::LoadGame)
        .action("ContinueGame", &SatrtCanv::ContinueGame);
    reg.type<StormScene>("StormScene");
    reg.type<IntroDone>("IntroDone")
        .field("cannvases", &IntroDone::cannvases)
        .field("player", &IntroDone::player)
        .field("tutorialCanvas", &IntroDone::tutorialCanvas);
    reg.type<MoveCamera>("MoveCamera").frameHook()
        .field("speed", &MoveCamera::speed)
        .field("rotateSpeed", &MoveCamera::rotateSpeed)
        .field("instantietObject", &MoveCamera::instantietObject)
        .field("cubePlays", &MoveCamera::cubePlays);
    reg.type<Tutorial>("Tutorial").frameHook()
        .field("woodNeedTxt", &Tutorial::woodNeedTxt)
        .field("woodFixText", &Tutorial::woodFixText)
        .field("stoneNeedTxt", &Tutorial::stoneNeedTxt)
        .field("stoneFixTxt", &Tutorial::stoneFixTxt)
        .field("woodNeedInt", &Tutorial::woodNeedInt)
        .field("woodFixInt", &Tutorial::woodFixInt)
        .field("stoneNeedInt", &Tutorial::stoneNeedInt)
        .field("stoneFixInt", &Tutorial::stoneFixInt)
        .field("woodPanel", &Tutorial::woodPanel)
        .field("stonePanel", &Tutorial::stonePanel)
        .field("buildPanel", &Tutorial::buildPanel)
        .field("goodPanel", &Tutorial::goodPanel)
        .field("button", &Tutorial::button);
}

} // namespace game
