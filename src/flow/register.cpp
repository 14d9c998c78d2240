// register.cpp — scene flow, the screen controller with its sleeping places, the
// free camera and the tutorial.
#include "core/game_registry.h"
#include "flow/canvas_contoller.h"
#include "flow/intro_done.h"
#include "flow/move_camera.h"
#include "flow/satrt_canv.h"
#include "flow/sleep_save.h"
#include "flow/storm_scene.h"
#include "flow/tutorial.h"
#include "engine/registry.h"

namespace game {

namespace {

// Binds the flow components to the names under which the registry knows them, together with their
// fields and actions. registerFlow is the entry point; it registers the menu, opening, camera and
// tutorial types itself and leaves the screen controller and sleeping places to the helper. The
// types marked with frameHook are the ones that override update, so a component that gains an
// update needs the mark added here too. Each name is a string separate from the C++ member beside
// it, so renaming a member does not rename what the registry sees.
void registerScreenController(cw::Registry& reg) {
    using C = CanvasContoller;
    // The name strings repeat the members' spelling exactly, as in "CloseIventoryCanvas";
    // correcting one changes the registered name. audioS is left out because start looks it up,
    // and Sleeping because Sleep starts it.
    reg.type<C>("CanvasContoller")
        .frameHook()
        .field("topPanel", &C::topPanel)
        .field("workingPanel", &C::workingPanel)
        .field("buildPanel", &C::buildPanel)
        .field("buildCanvas", &C::buildCanvas)
        .field("inventoryCanvas", &C::inventoryCanvas)
        .field("interfaceCanvas", &C::interfaceCanvas)
        .field("craftCanvas", &C::craftCanvas)
        .field("instrumentsPanel", &C::instrumentsPanel)
        .field("weaponsPanel", &C::weaponsPanel)
        .field("dieCanvas", &C::dieCanvas)
        .field("okBuildButton", &C::okBuildButton)
        .field("attackButton", &C::attackButton)
        .field("woodAttackButton", &C::woodAttackButton)
        .field("ironStonAttackButton", &C::ironStonAttackButton)
        .field("sleepCanvasAnimator", &C::sleepCanvasAnimator)
        .field("sleepCanvas", &C::sleepCanvas)
        .field("craftWeapBut", &C::craftWeapBut)
        .field("craftInstrumBut", &C::craftInstrumBut)
        .action("BuildCanvasOn", &C::BuildCanvasOn)
        .action("CloseBuildCanvas", &C::CloseBuildCanvas)
        .action("InventoryCanvasOn", &C::InventoryCanvasOn)
        .action("CloseIventoryCanvas", &C::CloseIventoryCanvas)
        .action("CloseICraftCanvas", &C::CloseICraftCanvas)
        .action("Sleep", &C::Sleep)
        .action("Save", &C::Save)
        .action("Restart", &C::Restart)
        .action("Resume", &C::Resume)
        .action("BoostVideo", &C::BoostVideo)
        .action("Dubina", &C::Dubina)
        .action("Dubina2", &C::Dubina2)
        .action("Dubina3", &C::Dubina3)
        .action("Dubina4", &C::Dubina4)
        .action("Axe", &C::Axe)
        .action("Axe2", &C::Axe2)
        .action("Kirka", &C::Kirka)
        .action("Kirka2", &C::Kirka2)
        .action("CraftWeaponsButton", &C::CraftWeaponsButton)
        .action("CraftInstrumentsButton", &C::CraftInstrumentsButton);
    // This is the component with the trigger callbacks, not shared::SleepSave, which holds the
    // flag they set. It works from trigger events alone, hence no frame hook and no fields.
    reg.type<SleepSave>("SleepSave");
}

} // namespace

void registerFlow(cw::Registry& reg) {
    // The hook is what keeps loadButton and continueButton in step with the store, since update
    // checks both on each frame.
    reg.type<SatrtCanv>("SatrtCanv").frameHook()
        .field("startButton", &SatrtCanv::startButton)
        .field("buttPanel", &SatrtCanv::buttPanel)
        .field("loadButton", &SatrtCanv::loadButton)
        .field("continueButton", &SatrtCanv::continueButton)
        .action("StartGame", &SatrtCanv::StartGame)
        .action("NewGame", &SatrtCanv::NewGame)
        .action("LoadGame", &SatrtCanv::LoadGame)
        .action("ContinueGame", &SatrtCanv::ContinueGame);
    // Has nothing to configure: start launches a routine whose delay and target scene are fixed in
    // the code.
    reg.type<StormScene>("StormScene");
    // No frame hook, because start and the routine it launches do all the work.
    reg.type<IntroDone>("IntroDone")
        .field("cannvases", &IntroDone::cannvases)
        .field("player", &IntroDone::player)
        .field("tutorialCanvas", &IntroDone::tutorialCanvas);
    // The Animator member is not registered, as start fetches it from the component's own object.
    reg.type<MoveCamera>("MoveCamera").frameHook()
        .field("speed", &MoveCamera::speed)
        .field("rotateSpeed", &MoveCamera::rotateSpeed)
        .field("instantietObject", &MoveCamera::instantietObject)
        .field("cubePlays", &MoveCamera::cubePlays);
    // Values given to woodFixInt and stoneFixInt do not last, as start sets them to 4 and 2. The
    // two Need counts are likewise overwritten from the shared resources on each update.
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
    registerScreenController(reg);
}

} // namespace game
