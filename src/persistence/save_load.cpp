// save_load.cpp — restore at start, save, load and new game.
#include "persistence/save_load.h"

#include "core/shared_state.h"
#include "persistence/load_progress.h"
#include "persistence/resume_point.h"
#include "persistence/stored_keys.h"
#include "engine/object.h"
#include "engine/world.h"

#include <array>

namespace game {

namespace {

constexpr int kCampfireCap = 3;
constexpr float kSavedNoticeSeconds = 3.0f;
// A retried save lands with some frame's commit; asking a little later than
// that is soon enough for the player and spares the disk a sync every frame.
constexpr float kRetrySeconds = 2.0f;

// Indexed by BuildKind (catalogue order).
constexpr std::array<cw::TemplateRef SaveLoad::*, kBuildKindCount> kTemplateMembers = {
    &SaveLoad::Fire,       &SaveLoad::platform,       &SaveLoad::House1,
    &SaveLoad::House2,     &SaveLoad::House3,         &SaveLoad::House4,
    &SaveLoad::Worksop,    &SaveLoad::WaterCollector, &SaveLoad::tower,
    &SaveLoad::woodWall,   &SaveLoad::woodWall2,      &SaveLoad::stoneWall,
    &SaveLoad::stoneWall2, &SaveLoad::bigWoodWall,    &SaveLoad::bigWoodWall2,
};

} // namespace

// The result is a pointer to member, so a caller applies it to its own instance. The enum value is
// the array index: Koster is 0 and gives Fire, so the array must keep the order of BuildKind.
cw::TemplateRef SaveLoad::*SaveLoad::templateMember(BuildKind k) {
    return kTemplateMembers[static_cast<size_t>(k)];
}

void SaveLoad::start() {
    cw::Store& store = world().store();
    shared::SaveLoad::isPlayerSavedInt = store.getInt(keys::IsPlayerSaved);

    for (const BuildingKind* kind : kindsInRestoreOrder()) {
        restoreKind(*kind);
        // The cap comes before any later kind and before the cloned campfires
        // start, so their recording compares against the capped count.
        if (kind->id == BuildKind::Koster && store.getInt(kind->countKey) > kCampfireCap) {
            // Field and key are lowered together so they agree: a stored 5 becomes 3 in both. A
            // count of 3 or less leaves both untouched.
            shared::SaveLoad::kosterBuildNum = kCampfireCap;
            store.setInt(kind->countKey, kCampfireCap);
        }
    }
}

void SaveLoad::restoreKind(const BuildingKind& kind) {
    cw::Store& store = world().store();
    const cw::TemplateRef& tmpl = this->*templateMember(kind.id);
    for (int slot = 1; slot <= kind.slots; ++slot) {
        // Slot n is filled once the count has reached n. A count of 2 restores slots 1 and 2 and
        // skips slot 3, since 2 <= 2.
        if (store.getInt(kind.countKey) <= slot - 1) continue;
        // Indexes 0 to 2 are the position and 3 to 5 the angles, as in kPositionPrefixes. The
        // local name hides the keys namespace inside this loop.
        const auto keys = slotKeys(kind, slot);
        const cw::Vec3 pos{store.getFloat(keys[0]), store.getFloat(keys[1]),
                           store.getFloat(keys[2])};
        const cw::Vec3 euler{store.getFloat(keys[3]), store.getFloat(keys[4]),
                             store.getFloat(keys[5])};
        gameObject().setPosition(pos);
        world().clone(tmpl, pos, cw::Quat::euler(euler));
    }
}

void SaveLoad::update() {
    // Continuing where the game was left: after every start hook, the player's included.
    applyPendingResume(world());
    numberKosters = shared::SaveLoad::kosterBuildNum;
    numberBuildings = shared::SaveLoad::buildingsNumber;
    static const std::array<std::string, kPositionKeysPerSlot> firstCampfire =
        slotKeys(buildingKind(BuildKind::Koster), 1);
    const cw::Store& store = world().store();
    position = {store.getFloat(firstCampfire[0]), store.getFloat(firstCampfire[1]),
                store.getFloat(firstCampfire[2])};
}

void SaveLoad::SaveGame() {
    cw::Store& store = world().store();
    for (const FloatKey& k : kVitalKeys) store.setFloat(k.key, *k.field);
    store.setInt(kLevelKey.key, *kLevelKey.field);
    for (const IntKey& k : kInventoryKeys) store.setInt(k.key, *k.field);
    PlayerPosition();
    ++doneInt;
    store.setInt(keys::Done, doneInt);
    // The player's own save is newer than any point kept when the game left the screen.
    retireResumePoint(store);

    // The saved notice promises the save survives a crash or a killed browser
    // from here on, so it waits for the store's word (a while, where the
    // platform still writes the file out); anything else tells the player why not.
    askDurable(&SaveLoad::saveAnswered);
}

void SaveLoad::askDurable(void (SaveLoad::*answer)(const cw::DurableResult&)) {
    // By the time the answer comes a scene change may have taken this
    // component away, which its object's handle tells.
    world().store().commitDurableThen([self = cw::ObjRef(&gameObject()), answer](const cw::DurableResult& r) {
        if (cw::GameObject* o = self.get())
            if (SaveLoad* s = o->getComponent<SaveLoad>()) (s->*answer)(r);
    });
}

void SaveLoad::saveAnswered(const cw::DurableResult& result) {
    if (result.onDisk()) {
        showSaved();
        return;
    }
    const bool retried = result.state == cw::DurableResult::State::WillRetry;
    world().log("SaveLoad: the save is not on disk (" + result.why + "); " +
                (retried ? "it will be retried" : "it will not be kept"));
    showNotSaved(result);
    if (retried && !retrying_) {
        retrying_ = true;
        startRoutine(RetrySave());
    }
}

std::string SaveLoad::notSavedMessage(const cw::DurableResult& result) {
    const std::string why = result.why.empty() ? "the settings file cannot be written" : result.why;
    if (result.state == cw::DurableResult::State::WillRetry)
        return "Not saved yet: " + why + "\nThe game keeps trying";
    return "Not saved: " + why + "\nChanges this session will not be kept";
}

void SaveLoad::showSaved() {
    if (cw::GameObject* other = notSavedCanvas.get()) other->setActive(false);
    if (cw::GameObject* notice = savedCanvas.get()) notice->setActive(true);
    startRoutine(Saving());
}

void SaveLoad::showNotSaved(const cw::DurableResult& result) {
    // An earlier save's "Game saved" is no longer the news.
    if (cw::GameObject* other = savedCanvas.get()) other->setActive(false);
    if (cw::Text* label = notSavedText.get()) label->text = notSavedMessage(result);
    cw::GameObject* notice = notSavedCanvas.get();
    if (!notice) return;
    notice->setActive(true);
    startRoutine(HideNotSaved(++notSavedShown_));
}

cw::Routine SaveLoad::HideNotSaved(int shown) {
    co_await cw::wait(kSavedNoticeSeconds);
    // A later showing keeps the notice up for its own full time.
    if (shown != notSavedShown_) co_return;
    if (cw::GameObject* notice = notSavedCanvas.get()) notice->setActive(false);
}

cw::Routine SaveLoad::RetrySave() {
    while (retrying_) {
        co_await cw::wait(kRetrySeconds);
        if (retryAsked_) continue; // the last ask's answer is still on its way
        retryAsked_ = true;
        askDurable(&SaveLoad::retryAnswered);
    }
}

void SaveLoad::retryAnswered(const cw::DurableResult& result) {
    retryAsked_ = false;
    if (result.state == cw::DurableResult::State::WillRetry) return;
    retrying_ = false;
    if (result.onDisk()) {
        world().log("SaveLoad: the save is on disk now");
        showSaved();
    } else {
        showNotSaved(result);
    }
}

void SaveLoad::PlayerPosition() {
    cw::GameObject* p = player.get();
    // Without a player the stored place and mark stay as they were, and SaveGame carries on with
    // the rest.
    if (!p) {
        world().log("SaveLoad: no player to save the place of");
        return;
    }
    const cw::GameObject::Pose pose = p->worldPose();
    const cw::Vec3 euler = pose.rotation.toEuler();
    posX = pose.position.x;
    posY = pose.position.y;
    posZ = pose.position.z;
    rotX = euler.x;
    rotY = euler.y;
    rotZ = euler.z;
    const std::array<float, 6> values = {posX, posY, posZ, rotX, rotY, rotZ};
    cw::Store& store = world().store();
    for (size_t i = 0; i < values.size(); ++i) store.setFloat(kPlayerPlaceKeys[i], values[i]);
    // Set after the six values, so the mark is not raised by a call that found no player.
    store.setInt(keys::IsPlayerSaved, 1);
}

cw::Routine SaveLoad::Saving() {
    co_await cw::wait(kSavedNoticeSeconds);
    // The reference is resolved again after the wait, since the notice may have gone in the
    // meantime.
    if (cw::GameObject* notice = savedCanvas.get()) notice->setActive(false);
}

void SaveLoad::LoadGame() { loadProgress(world().store()); }

void SaveLoad::NewGame() { world().store().clearAll(); }

} // namespace game
