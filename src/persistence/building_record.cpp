// building_record.cpp — recording a building's place when it starts.
#include "persistence/building_record.h"

#include "engine/object.h"
#include "engine/world.h"

namespace game {

void BuildingRecord::NewPos() {
    const cw::GameObject::Pose pose = gameObject().worldPose();
    const cw::Vec3 euler = pose.rotation.toEuler();
    xPos = pose.position.x;
    yPos = pose.position.y;
    zPos = pose.position.z;
    xRot = euler.x;
    yRot = euler.y;
    zRot = euler.z;
}

void BuildingRecord::start() {
    ++started_;
    NewPos();
    // A restored slot that was never written comes back at the origin: remove it
    // so no stray building stands there. The slot is still written below, which
    // keeps its zeros.
    if (xPos == 0.0f && yPos == 0.0f && zPos == 0.0f) world().destroy(&gameObject());

    cw::Store& store = world().store();
    for (int slot = 1; slot <= kind_.slots; ++slot) {
        if (store.getInt(kind_.countKey) != slot) continue;
        NewPos();
        const float values[kPositionKeysPerSlot] = {xPos, yPos, zPos, xRot, yRot, zRot};
        for (size_t i = 0; i < kPositionKeysPerSlot; ++i)
            store.setFloat(positionKey(kPositionPrefixes[i], kind_, slot), values[i]);
        break;
    }
}

void BuildingRecord::update() { Buildings = world().store().getInt(kind_.countKey); }

} // namespace game
