// building_record.h — the recording components of finished buildings.
//
//   BuildingRecord          the family: writes its object's place into the slot
//                           its kind's count key names when the building starts
//   BuildingRecorder<K>     the member of the family for building kind K
//   BuildPositions, Platform, House1, House2, House3, House4, Workshop,
//   WaterCollector, Tower, WoodWall, WoodWall2, StoneWall, StoneWall2,
//   BigWoodWall, BigWoodWall1
//                           the fifteen members, one per kind (BuildPositions
//                           records the campfire, BigWoodWall1 the BigWoodWall2)
//
// Every finished building carries the member of its kind; build mode raised the
// count key before the building was placed, so the n-th build of a kind lands in
// slot n. The count key, key stem and suffixes come from building_kinds.h.
#pragma once

#include "persistence/building_kinds.h"
#include "engine/component.h"

#include <cstdint>

namespace game {

class BuildingRecord : public cw::Component {
public:
    // The place as last taken by NewPos: world position and Euler degrees.
    float xPos = 0, yPos = 0, zPos = 0;
    float xRot = 0, yRot = 0, zRot = 0;
    /// Mirror of the kind's count key, for inspection only.
    int32_t Buildings = 0;

    /// Takes the object's world position and Euler angles into the six fields.
    void NewPos();

    void start() override;
    void update() override;

    [[nodiscard]] const BuildingKind& kind() const { return kind_; }
    /// How many buildings have started since the program began: what watches the
    /// camp (the map) looks again when it changes, not at every object each time.
    [[nodiscard]] static uint64_t startedCount() { return started_; }

protected:
    explicit BuildingRecord(BuildKind k) : kind_(buildingKind(k)) {}

private:
    const BuildingKind& kind_;
    static inline uint64_t started_ = 0;
};

template <BuildKind K> class BuildingRecorder final : public BuildingRecord {
public:
    static constexpr BuildKind kKind = K;
    BuildingRecorder() : BuildingRecord(K) {}
};

using BuildPositions = BuildingRecorder<BuildKind::Koster>;
using Platform = BuildingRecorder<BuildKind::Platform>;
using House1 = BuildingRecorder<BuildKind::House1>;
using House2 = BuildingRecorder<BuildKind::House2>;
using House3 = BuildingRecorder<BuildKind::House3>;
using House4 = BuildingRecorder<BuildKind::House4>;
using Workshop = BuildingRecorder<BuildKind::Workshop>;
using WaterCollector = BuildingRecorder<BuildKind::WaterCollector>;
using Tower = BuildingRecorder<BuildKind::Tower>;
using WoodWall = BuildingRecorder<BuildKind::WoodWall>;
using WoodWall2 = BuildingRecorder<BuildKind::WoodWall2>;
using StoneWall = BuildingRecorder<BuildKind::StoneWall>;
using StoneWall2 = BuildingRecorder<BuildKind::StoneWall2>;
using BigWoodWall = BuildingRecorder<BuildKind::BigWoodWall>;
using BigWoodWall1 = BuildingRecorder<BuildKind::BigWoodWall2>;

} // namespace game
