// save_load.h — the main scene's save component: restores the camp at start,
// saves, loads and clears the player's progress on request.
//
//   SaveLoad::start           restore: the saved-place mark, then every recorded
//                             building cloned back in restore order (campfires
//                             capped at three right after their slots)
//   SaveLoad::update          inspection mirrors
//   SaveLoad::SaveGame        vitals, level, inventory, the player's place, "Done";
//                             committed durably; once the store says the save is
//                             in persistent storage, the saved notice for 3 s,
//                             or the not-saved notice saying why and whether
//                             the game keeps trying
//   SaveLoad::LoadGame        vitals, level, inventory and crafted tools back
//   SaveLoad::NewGame         clears every stored key
//   SaveLoad::PlayerPosition  the player's place (part of every save)
//   SaveLoad::Saving          routine: hides the saved notice after 3 seconds
//   SaveLoad::RetrySave       routine: asks again until a save that is being
//                             retried is on disk (then the saved notice shows)
//   SaveLoad::templateMember  the template field that clones a building kind
//
// Must start before the player (registered with a low execution order): the
// player's start hook reads the saved-place mark this start copies.
#pragma once

#include "persistence/building_kinds.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "platform/store.h"
#include "engine/ui.h"

#include <cstdint>
#include <string>

namespace game {

class SaveLoad final : public cw::Component {
public:
    // Finished-building templates, one per kind (names as the scene sets them).
    cw::TemplateRef Fire;
    cw::TemplateRef House1, House2, House3, House4;
    cw::TemplateRef Worksop;
    cw::TemplateRef WaterCollector;
    cw::TemplateRef tower;
    cw::TemplateRef platform;
    cw::TemplateRef woodWall, woodWall2;
    cw::TemplateRef stoneWall, stoneWall2;
    cw::TemplateRef bigWoodWall, bigWoodWall2;

    cw::ObjRef savedCanvas; // the saved notice, inactive until a save
    cw::ObjRef player;      // whose place a save records
    // Beside the saved notice: shown instead of it when a save is not on disk,
    // with the reason and whether the game keeps trying in its label.
    cw::ObjRef notSavedCanvas;
    cw::Ref<cw::Text> notSavedText;

    // Inspection mirrors, refreshed each frame.
    int32_t numberKosters = 0;
    int32_t numberBuildings = 0;
    cw::Vec3 position; // the first campfire's stored place

    // The player's place as last saved.
    float posX = 0, posY = 0, posZ = 0;
    float rotX = 0, rotY = 0, rotZ = 0;

    // Declared by the original component; nothing reads or writes them.
    std::string type;
    int32_t numberHouse1 = 0;
    cw::Quat rotation;
    float HealtCount = 0, FoodCount = 0, WaterCount = 0, EnergyCount = 0;
    float WoodCount = 0, StoneCaunt = 0, IronCount = 0;

    void start() override;
    void update() override;

    void SaveGame();
    void LoadGame();
    void NewGame();
    void PlayerPosition();
    cw::Routine Saving();
    cw::Routine RetrySave();

    /// The template field that holds kind `k`'s finished building.
    [[nodiscard]] static cw::TemplateRef SaveLoad::*templateMember(BuildKind k);

    /// The not-saved notice's text for a save that is not on disk.
    [[nodiscard]] static std::string notSavedMessage(const cw::DurableResult& result);

private:
    void restoreKind(const BuildingKind& kind);
    // Asks the store for a durable commit; `answer` runs when it says how it went.
    void askDurable(void (SaveLoad::*answer)(const cw::DurableResult&));
    void saveAnswered(const cw::DurableResult& result);
    void retryAnswered(const cw::DurableResult& result);
    void showSaved();
    void showNotSaved(const cw::DurableResult& result);
    cw::Routine HideNotSaved(int shown);

    bool retrying_ = false;      // a RetrySave routine runs
    bool retryAsked_ = false;    // its last ask is not answered yet
    int notSavedShown_ = 0; // times the not-saved notice was shown: only the last one hides it

    int32_t doneInt = 0; // saves made by this component since the scene loaded
};

} // namespace game
