// resume_point.cpp — keeping, offering and applying the resume point.
#include "persistence/resume_point.h"

#include "core/shared_state.h"
#include "persistence/load_progress.h"
#include "persistence/save_load.h"
#include "persistence/stored_keys.h"
#include "engine/object.h"
#include "platform/store.h"
#include "engine/world.h"

#include <array>
#include <string>

namespace game {

namespace {

// Holds 1 while a point is kept; 0 or an absent key means there is none. own() would build this
// same text from a save key called "Mark", so no such key may join the copied lists.
constexpr std::string_view kMark = "ResumeMark";
// Both the scene a point may be taken in and the one continuing loads.
constexpr std::string_view kMainScene = "Light";

// The point's own key for one of the save's keys.
std::string own(std::string_view saveKey) {
    // A save key "Abc" becomes "ResumeAbc", so keeping a point never overwrites the value the
    // player saved under "Abc".
    return "Resume" + std::string(saveKey);
}

// Both flags live in memory only, so a restarted program begins with the offer open and nothing
// pending.
bool gOfferOpen = true;      // this run is still at its first start menu
bool gResumePending = false; // the island was asked for to continue

// Finds the first SaveLoad on an object active in the hierarchy, or returns null. Once one is
// found, the remaining visits do nothing.
SaveLoad* saveComponent(cw::World& world) {
    SaveLoad* found = nullptr;
    world.forEachObject([&](cw::GameObject& o) {
        if (!found && o.activeInHierarchy()) found = o.getComponent<SaveLoad>();
    });
    return found;
}

} // namespace

// The checks come before the first write, so a call from another scene, or without a player,
// returns false and leaves an earlier point as it was.
bool keepResumePoint(cw::World& world) {
    cw::Store& store = world.store();
    if (world.sceneName() != kMainScene) return false;
    SaveLoad* save = saveComponent(world);
    cw::GameObject* player = save ? save->player.get() : nullptr;
    if (!player) return false;
    // A dead castaway is not a game to go back to: loading it ends at once.
    if (shared::PlayerController::healthCount <= 0) {
        retireResumePoint(store);
        return false;
    }
    for (const FloatKey& k : kVitalKeys)
        store.setFloat(own(k.key), *k.field);
    store.setInt(own(kLevelKey.key), *kLevelKey.field);
    for (const IntKey& k : kInventoryKeys)
        store.setInt(own(k.key), *k.field);
    const cw::GameObject::Pose pose = player->worldPose();
    const cw::Vec3 euler = pose.rotation.toEuler();
    const std::array<float, 6> place = {pose.position.x, pose.position.y, pose.position.z,
                                        euler.x,         euler.y,         euler.z};
    // Position fills indices 0 to 2 and the Euler angles 3 to 5; applyPendingResume reads them
    // back by the same indices.
    for (size_t i = 0; i < place.size(); ++i)
        store.setFloat(own(kPlayerPlaceKeys[i]), place[i]);
    // Set after the values, so a first point is not marked as kept before its vitals, inventory
    // and place are in the store.
    store.setInt(kMark, 1);
    return true;
}

void retireResumePoint(cw::Store& store) {
    // Clears only the mark and skips the write when it is already 0. The copied values stay in the
    // store, unread until a new point overwrites them.
    if (store.getInt(kMark) != 0) store.setInt(kMark, 0);
}

bool hasResumePoint(const cw::Store& store) {
    return store.getInt(kMark) > 0;
}

bool offersToContinue(const cw::Store& store) {
    return gOfferOpen && hasResumePoint(store);
}

void endContinueOffer() {
    gOfferOpen = false;
}

void startResumeRun() {
    gOfferOpen = true;
    gResumePending = false;
}

// Only requests the resume: the pending flag outlives the scene change, and SaveLoad::update
// applies the point once the main scene runs.
void continueFromResumePoint(cw::World& world) {
    endContinueOffer();
    gResumePending = true;
    world.loadScene(std::string(kMainScene));
}

void applyPendingResume(cw::World& world) {
    // Called every frame, so the usual case leaves at once. In any other scene the request stays
    // pending.
    if (!gResumePending || world.sceneName() != kMainScene) return;
    // Cleared before the point is read, so it is applied at most once per request; otherwise each
    // frame would put the player back at the kept place.
    gResumePending = false;
    const cw::Store& store = world.store();
    if (!hasResumePoint(store)) return;
    for (const FloatKey& k : kVitalKeys)
        *k.field = store.getFloat(own(k.key));
    *kLevelKey.field = store.getInt(own(kLevelKey.key));
    for (const IntKey& k : kInventoryKeys)
        *k.field = store.getInt(own(k.key));
    // Reads the tools' ordinary keys, without the "Resume" prefix, because the point holds no copy
    // of them.
    loadTools(store);
    SaveLoad* save = saveComponent(world);
    cw::GameObject* player = save ? save->player.get() : nullptr;
    // Without a player the vitals, level, inventory and tools have still been applied; only the
    // place is skipped.
    if (!player) return;
    std::array<float, 6> place{};
    for (size_t i = 0; i < place.size(); ++i)
        place[i] = store.getFloat(own(kPlayerPlaceKeys[i]));
    player->setPosition({place[0], place[1], place[2]});
    player->setRotation(cw::Quat::euler({place[3], place[4], place[5]}));
}

} // namespace game
