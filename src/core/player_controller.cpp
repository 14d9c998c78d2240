// player_controller.cpp — the survival clock, death, level-up and contact damage.
#include "core/player_controller.h"

#include "core/advert_request.h"
#include "core/destroy_blood_fx.h"
#include "core/shared_state.h"
#include "core/stored_key_names.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/terrain.h"
#include "engine/world.h"

#include <array>
#include <cmath>

namespace game {

namespace {

using Vitals = shared::PlayerController;

// Tested top to bottom; the first exact, case-sensitive match wins. The player's
// own hand models carry some of these tags too, but colliders of one body never
// touch each other, so only creatures' hands, clubs and jaws reach this table.
constexpr std::array<PlayerController::Contact, 7> kContacts{{
    {"Hand", 0.1f, true, false},
    {"Dubina", 0.15f, false, true},
    {"Dubina2", 0.2f, true, false},
    {"Dubina3", 0.25f, true, false},
    {"Dubina4", 0.35f, true, false},
    {"CrocodileTrigger", 0.15f, false, true},
    {"Enemy", 0.15f, false, true},
}};

constexpr int kAdvertEvery = 8;
constexpr int kAdvertStart = 3; // the first interstitial comes after five counted actions

void clamp01(float& v) {
    if (v <= 0) v = 0;
    if (v >= 1) v = 1;
}

// How far a saved place may lie from the ground and still be one the castaway
// stood on (the top of a tower on a hill, a swim over the deep sea floor).
constexpr float kAboveGround = 500;
constexpr float kBelowSeaFloor = 10;
// A scene without ground of its own (tests, small scenes): only absurd places go.
constexpr float kFarOff = 10000;

// A stored place that is not finite or lies far off the island (a damaged or
// hand-edited settings file) would drop the castaway into the void: it counts
// as no saved place, and the player starts where the scene puts it.
bool usableSavedPlace(const cw::World& world, cw::Vec3 pos, cw::Vec3 euler) {
    for (float v : {pos.x, pos.y, pos.z, euler.x, euler.y, euler.z})
        if (!std::isfinite(v)) return false;
    if (const cw::Terrain* ground = world.findFirst<cw::Terrain>()) {
        const cw::Vec3 c = ground->gameObject().position();
        const float half = ground->size * 0.5f;
        return std::fabs(pos.x - c.x) <= half && std::fabs(pos.z - c.z) <= half &&
               pos.y >= c.y + ground->seaFloor - kBelowSeaFloor && pos.y <= c.y + kAboveGround;
    }
    return std::fabs(pos.x) <= kFarOff && std::fabs(pos.y) <= kFarOff &&
           std::fabs(pos.z) <= kFarOff;
}

} // namespace

const PlayerController::Contact* PlayerController::contactFor(std::string_view tag) {
    for (const Contact& c : kContacts)
        if (c.tag == tag) return &c;
    return nullptr;
}

void PlayerController::setAnimBool(std::string_view param, bool value) const {
    if (animator) animator->setBool(param, value);
}

void PlayerController::start() {
    Vitals::reclamInt = kAdvertStart;
    animator = getComponent<cw::Animator>();
    audioSource = getComponent<cw::AudioSource>();
    collider = getComponent<cw::CapsuleCollider>();
    rigidbody = getComponent<cw::RigidBody>();

    // The save component has copied the stored mark before this start hook runs.
    if (shared::SaveLoad::isPlayerSavedInt >= 1) {
        if (cw::GameObject* p = player.get()) {
            const cw::Store& s = world().store();
            const cw::Vec3 pos{s.getFloat(keys::PlayerPosX), s.getFloat(keys::PlayerPosY),
                               s.getFloat(keys::PlayerPosZ)};
            const cw::Vec3 euler{s.getFloat(keys::PlayerRotX), s.getFloat(keys::PlayerRotY),
                                 s.getFloat(keys::PlayerRotZ)};
            if (usableSavedPlace(world(), pos, euler)) {
                p->setPosition(pos);
                p->setRotation(cw::Quat::euler(euler));
            } else {
                world().log("PlayerController: the saved place is off the island; starting where "
                            "the scene puts the player");
            }
        }
    }
}

void PlayerController::update() {
    const float dt = world().deltaTime();

    // The counter goes back to 0 whether or not an advert was ready.
    if (Vitals::reclamInt >= kAdvertEvery) {
        showAdvert(placements::Interstitial);
        Vitals::reclamInt = 0;
    }
    if (world().input().keyDown(cw::key::E)) showAdvert(placements::Interstitial);
    // The load happens at the end of the frame; the clock still runs this frame.
    if (world().input().key(cw::key::Escape)) world().loadScene("StartScene");

    if (cw::GameObject* bp = buildPoint.get()) bp->setActive(Vitals::buildingMode);
    if (Vitals::takeCocos) {
        if (animator) animator->setTrigger("Take");
        Vitals::takeCocos = false;
    }
    setAnimBool("Fishing", Vitals::fishing);

    if (Vitals::healthCount >= 1) Vitals::healthCount = 1;
    if (Vitals::healthCount > 0) {
        if (collider) collider->enabled = true;
        if (rigidbody) rigidbody->useGravity = true;
        setAnimBool("Die", false);
        applyHealthRules(dt);
    } else {
        setAnimBool("Fishing", false);
        setAnimBool("Die", true);
        if (rigidbody) rigidbody->useGravity = false;
        if (collider) collider->enabled = false;
        // Only the first dead frame is above -1: later frames find -2 and stay silent.
        if (Vitals::healthCount > -1 && audioSource) audioSource->playOneShot(dieAudio);
        Vitals::healthCount = -2;
    }

    // Relaxed play (the player's choice) lets the needs run down at half speed;
    // otherwise the clock is exactly the game's own, to the bit.
    const float needs = world().prefs().relaxed ? dt * 0.5f : dt;
    Vitals::foodCount += needs / -320.0f;
    clamp01(Vitals::foodCount);
    Vitals::waterCount += needs / -340.0f;
    clamp01(Vitals::waterCount);
    Vitals::energyCount += needs / -450.0f;
    clamp01(Vitals::energyCount);

    // Experience beyond a level is dropped: at most one level per frame.
    if (Vitals::xpCount >= 1) {
        shared::LvlCount::newLvl = true;
        Vitals::xpCount = 0;
        Vitals::playerLVL += 1;
    }
}

void PlayerController::applyHealthRules(float dt) {
    if (Vitals::foodCount <= 0.4f || Vitals::waterCount <= 0.4f)
        Vitals::healthCount += dt / -80.0f;
    else
        Vitals::healthCount += dt / 40.0f;
    // Widened on purpose: an energy of exactly 0.05f is just above the double 0.05.
    if (double(Vitals::energyCount) <= 0.05) Vitals::healthCount += dt / -40.0f;
}

void PlayerController::onTriggerEnter(cw::Collider& other) {
    const Contact* c = contactFor(other.gameObject().tag);
    if (!c) return;
    // No lower bound: a dead player goes below -2 and the next frame puts it back.
    Vitals::healthCount -= c->damage;
    cw::GameObject& self = gameObject();
    cw::Vec3 place = self.position();
    if (c->lift) {
        place = place + cw::Vec3{0, 1, 0};
        self.setPosition(place);
    }
    spillBlood(world(), bloodFX, place);
    if (c->sound && audioSource) audioSource->play();
}

void PlayerController::OnAttackDown() { setAnimBool("attack", true); }
void PlayerController::OnAttackUp() { setAnimBool("attack", false); }
void PlayerController::OnWoodAttackDown() { setAnimBool("woodAttack", true); }
void PlayerController::OnWoodAttackUp() { setAnimBool("woodAttack", false); }
void PlayerController::OnIronStoneAttackDown() { setAnimBool("ironStoneAttack", true); }
void PlayerController::OnIronStoneAttackUp() { setAnimBool("ironStoneAttack", false); }

} // namespace game
