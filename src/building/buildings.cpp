// buildings.cpp — build mode: entering it, placing, cancelling.
#include "building/buildings.h"

#include "core/shared_state.h"
#include "core/stored_key_names.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

TemplatePair& Buildings::pair(BuildKind kind) { return this->*kTemplatePairs[catalogueIndex(kind)]; }

void Buildings::enter(BuildKind kind) {
    const CatalogueRow& row = buildCatalogue()[catalogueIndex(kind)];
    TemplatePair& templates = pair(kind);

    wood = row.wood;
    stone = row.stone;
    energy = row.energy;
    rotateNum = row.rotateNum;

    shared::PlayerController::buildingMode = true;
    shared::Buildings::buildingMode = true;

    // Without a build point (a scene that lacks one) the ghost stands at this
    // object and stays put; everything else runs as usual.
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
    world().store().setInt(keys::Buildings, shared::SaveLoad::buildingsNumber);

    raiseCountKey(world().store(), row.stored());

    if (kind == BuildKind::House1) shared::Tutorial::build = 1;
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

void Buildings::KosterBuild() { enter(BuildKind::Koster); }
void Buildings::PlatformBuild() { enter(BuildKind::Platform); }
void Buildings::Shelter1Build() { enter(BuildKind::House1); }
void Buildings::Shelter2Build() { enter(BuildKind::House2); }
void Buildings::Workshop() { enter(BuildKind::Workshop); }
void Buildings::WaterCollectorr() { enter(BuildKind::WaterCollector); }
void Buildings::WoodWall() { enter(BuildKind::WoodWall); }
void Buildings::WoodWall2() { enter(BuildKind::WoodWall2); }
void Buildings::House() { enter(BuildKind::House3); }
void Buildings::StoneWall() { enter(BuildKind::StoneWall); }
void Buildings::StoneWall2() { enter(BuildKind::StoneWall2); }
void Buildings::WoodTower() { enter(BuildKind::Tower); }
void Buildings::BigHouse() { enter(BuildKind::House4); }
void Buildings::BigWoodWall() { enter(BuildKind::BigWoodWall); }
void Buildings::BigWoodWall2() { enter(BuildKind::BigWoodWall2); }

} // namespace game
