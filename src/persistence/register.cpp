// register.cpp — describes the persistence components to the engine: the
// fifteen building recorders, the save component and the in-game menu.
#include "core/game_registry.h"

#include "persistence/building_record.h"
#include "persistence/game_menu.h"
#include "persistence/save_load.h"
#include "engine/registry.h"

#include <string>

namespace game {

namespace {

// Registers one recorder instantiation, with its fields and NewPos action all inherited from
// BuildingRecord. Only the registered name differs between kinds.
template <class R> void registerRecorder(cw::Registry& reg) {
    // The name comes from the kind's table row, not from the C++ alias:
    // BuildingRecorder<BuildKind::Koster> is registered under that row's recorder text. Two rows
    // with the same text would register two types under one name.
    reg.type<R>(std::string(buildingKind(R::kKind).recorder))
        .frameHook()
        .field("xPos", &R::xPos)
        .field("yPos", &R::yPos)
        .field("zPos", &R::zPos)
        .field("xRot", &R::xRot)
        .field("yRot", &R::yRot)
        .field("zRot", &R::zRot)
        .field("Buildings", &R::Buildings)
        .action("NewPos", &R::NewPos);
}

// The fold over the comma operator calls registerRecorder once per kind, left to right in the
// order of the argument list.
template <BuildKind... Ks> void registerRecorders(cw::Registry& reg) {
    (registerRecorder<BuildingRecorder<Ks>>(reg), ...);
}

void registerSaveLoad(cw::Registry& reg) {
    // Before the player: its start hook reads the saved-place mark copied here.
    auto t = reg.type<SaveLoad>("SaveLoad").frameHook().order(-100);
    // The field name comes from the table row and the member pointer from templateMember, which
    // indexes its own array by k.id. The two tables must agree on the kind order: if they slipped
    // by one, a scene's template would land in the neighbouring kind's member, and restoreKind
    // would clone the wrong building.
    for (const BuildingKind& k : buildingKinds())
        t.field(std::string(k.templateField), SaveLoad::templateMember(k.id));
    // `rotation` (a rotation, unused) has no field kind in the scene format.
    t.field("savedCanvas", &SaveLoad::savedCanvas)
        .field("notSavedCanvas", &SaveLoad::notSavedCanvas)
        .field("notSavedText", &SaveLoad::notSavedText)
        .field("player", &SaveLoad::player)
        .field("numberKosters", &SaveLoad::numberKosters)
        .field("numberBuildings", &SaveLoad::numberBuildings)
        .field("position", &SaveLoad::position)
        .field("posX", &SaveLoad::posX)
        .field("posY", &SaveLoad::posY)
        .field("posZ", &SaveLoad::posZ)
        .field("rotX", &SaveLoad::rotX)
        .field("rotY", &SaveLoad::rotY)
        .field("rotZ", &SaveLoad::rotZ)
        .field("type", &SaveLoad::type)
        .field("numberHouse1", &SaveLoad::numberHouse1)
        .field("HealtCount", &SaveLoad::HealtCount)
        .field("FoodCount", &SaveLoad::FoodCount)
        .field("WaterCount", &SaveLoad::WaterCount)
        .field("EnergyCount", &SaveLoad::EnergyCount)
        .field("WoodCount", &SaveLoad::WoodCount)
        .field("StoneCaunt", &SaveLoad::StoneCaunt)
        .field("IronCount", &SaveLoad::IronCount)
        .action("SaveGame", &SaveLoad::SaveGame)
        .action("LoadGame", &SaveLoad::LoadGame)
        .action("NewGame", &SaveLoad::NewGame)
        .action("PlayerPosition", &SaveLoad::PlayerPosition);
}

// The menu holds no pointer to SaveLoad. loadAction and newGameAction are bindings filled from
// scene data, so the action names registered for SaveLoad and the ones a scene binds have to stay
// in step.
void registerGameMenu(cw::Registry& reg) {
    // The frame hook matters here because GameMenu::update re-reads the store each frame to enable
    // or disable the load button.
    reg.type<GameMenu>("GameMenu").frameHook()
        .field("menuPanel", &GameMenu::menuPanel)
        .field("confirmPanel", &GameMenu::confirmPanel)
        .field("loadButton", &GameMenu::loadButton)
        .field("loadAction", &GameMenu::loadAction)
        .field("newGameAction", &GameMenu::newGameAction)
        .field("loadScene", &GameMenu::loadScene)
        .field("newGameScene", &GameMenu::newGameScene)
        .action("Open", &GameMenu::Open)
        .action("Close", &GameMenu::Close)
        .action("Load", &GameMenu::Load)
        .action("AskNewGame", &GameMenu::AskNewGame)
        .action("ConfirmNewGame", &GameMenu::ConfirmNewGame)
        .action("CancelNewGame", &GameMenu::CancelNewGame);
}

} // namespace

void registerPersistence(cw::Registry& reg) {
    using K = BuildKind;
    // The list is written out because the kinds are template arguments, which a loop over
    // buildingKinds() cannot supply at run time. A kind added to the enum and the table also has
    // to be added here, or its recorder is never registered.
    registerRecorders<K::Koster, K::Platform, K::House1, K::House2, K::House3, K::House4,
                      K::Workshop, K::WaterCollector, K::Tower, K::WoodWall, K::WoodWall2,
                      K::StoneWall, K::StoneWall2, K::BigWoodWall, K::BigWoodWall2>(reg);
    registerSaveLoad(reg);
    registerGameMenu(reg);
}

} // namespace game
