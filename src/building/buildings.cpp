// buildings.cpp — build mode: entering it, placing, cancelling.
#include "building/buildings.h"

#include "core/shared_state.h"
#include "platform/object.h"
#include "platform/world.h"

#include <cassert>

namespace game {

namespace {
constexpr const char* kBuildCounterKey = "Buildings";
}

TemplatePair& Buildings::pair(BuildKindId id) {
    assert(size_t(id) < kTemplatePairs.size() && "building kind id out of the catalogue");
    return this->*kTemplatePairs[size_t(id)];
}

void Buildings::enter(BuildKindId id) {
    const BuildKind& row = buildKind(id);
    TemplatePair& templates = pair(id);

    wood = row.wood;
    stone = row.stone;
    energy = row.energy;
    rotateNum = row.rotateNum;

    shared::PlayerController::buildingMode = true;
    shared::Buildings::buildingMode = true;

    cw::GameObject* target = TargetPos.get();
    cw::Vec3 at = target ? target->position() : gameObject().position();
    cw::Quat turn = cw::Quat::identity();
    switch (row.rotation) {
    case StartRotation::Identity: break;
    case StartRotation::Fixed:
        turn = cw::Quat::euler(row.fixedEuler);
        gameObject().setRotation(turn);
        break;
    case StartRotation::TargetPos:
        if (target) turn = target->rotation();
        break;
    }
    cw::GameObject* ghost = world().clone(templates[0], at, turn);
    if (ghost && target) ghost->setParent(target, true);

    Building = ghost;
    setBuilding = templates[1];

    ++shared::SaveLoad::buildingsNumber;
    world().store().setInt(kBuildCounterKey, shared::SaveLoad::buildingsNumber);

    *row.countField = world().store().getInt(row.countKey) + 1;
    world().store().setInt(row.countKey, *row.countField);

    if (id == BuildKindId::House1) shared::Tutorial::build = 1;
}

void Buildings::leaveBuildMode() {
    shared::Buildings::buildingMode = false;
    shared::PlayerController::buildingMode = false;
}

void Buildings::BuildOK() {
    // The OK button only shows while a ghost exists; a stray call (the runner's
    // `call`) while idle has nothing to place and spends nothing.
    cw::GameObject* ghost = Building.get();
    if (!ghost) return;

    shared::Resources::woodResource -= wood;
    shared::Resources::stoneResource -= stone;
    // Neither is clamped here: the player's frame hook clamps energy.
    shared::PlayerController::xpCount += xp;
    shared::PlayerController::energyCount -= energy;

    leaveBuildMode();

    cw::Quat turn = rotateNum == 1 ? cw::Quat::euler(kUprightEuler) : ghost->rotation();
    world().clone(setBuilding, ghost->position(), turn);

    world().destroy(ghost);
    Building = cw::ObjRef();

    ++shared::PlayerController::reclamInt;
}

void Buildings::BuildCancel() {
    leaveBuildMode();
    world().destroy(Building.get());
    Building = cw::ObjRef();
}

void Buildings::KosterBuild() { enter(BuildKindId::Koster); }
void Buildings::PlatformBuild() { enter(BuildKindId::Platform); }
void Buildings::Shelter1Build() { enter(BuildKindId::House1); }
void Buildings::Shelter2Build() { enter(BuildKindId::House2); }
void Buildings::Workshop() { enter(BuildKindId::Workshop); }
void Buildings::WaterCollectorr() { enter(BuildKindId::WaterCollector); }
void Buildings::WoodWall() { enter(BuildKindId::WoodWall); }
void Buildings::WoodWall2() { enter(BuildKindId::WoodWall2); }
void Buildings::House() { enter(BuildKindId::House3); }
void Buildings::StoneWall() { enter(BuildKindId::StoneWall); }
void Buildings::StoneWall2() { enter(BuildKindId::StoneWall2); }
void Buildings::WoodTower() { enter(BuildKindId::Tower); }
void Buildings::BigHouse() { enter(BuildKindId::House4); }
void Buildings::BigWoodWall() { enter(BuildKindId::BigWoodWall); }
void Buildings::BigWoodWall2() { enter(BuildKindId::BigWoodWall2); }

} // namespace game
