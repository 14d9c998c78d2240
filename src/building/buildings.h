// buildings.h — build mode: the entry operations, the placement ghost, OK and Cancel.
//
//   Buildings::KosterBuild ... BigWoodWall2   enter build mode for one kind
//   Buildings::BuildOK      place the finished building where the ghost stands
//   Buildings::BuildCancel  discard the ghost (the raised counts stay)
//
// Entering build mode clones the kind's ghost at the build point (TargetPos),
// attaches it there so it travels with the player, and raises "Buildings" and
// the kind's count key at once; the finished building records its own place
// when it starts. Nothing here checks materials, energy or level: the build
// menu's entries and the OK button's state do that.
#pragma once

#include "building/build_catalogue.h"
#include "engine/component.h"
#include "engine/handle.h"

#include <array>
#include <cstdint>

namespace game {

/// Element 0 is the kind's placement ghost, element 1 the finished building.
using TemplatePair = std::array<cw::TemplateRef, 2>;

class Buildings : public cw::Component {
public:
    cw::ObjRef TargetPos;

    TemplatePair Koster, Platform, Shelter1, Shelter2, workshop, waterCollector, woodWall,
        woodWall2, house, stoneWall, stoneWall2, woodTower, bigHouse, bigWoodWall, bigWoodWall2;

    int32_t rotateNum = 0;
    int32_t wood = 0;
    int32_t stone = 0;
    float xp = 0;     // one scene value for every kind
    float energy = 0;

    void KosterBuild();
    void PlatformBuild();
    void Shelter1Build();
    void Shelter2Build();
    void Workshop();
    void WaterCollectorr();
    void WoodWall();
    void WoodWall2();
    void House();
    void StoneWall();
    void StoneWall2();
    void WoodTower();
    void BigHouse();
    void BigWoodWall();
    void BigWoodWall2();

    void BuildOK();
    void BuildCancel();

    /// The template pair field of a kind.
    [[nodiscard]] TemplatePair& pair(BuildKind kind);
    /// The current ghost (nullptr while idle).
    [[nodiscard]] cw::GameObject* ghost() const { return Building.get(); }

private:
    void enter(BuildKind kind);
    void leaveBuildMode();

    cw::ObjRef Building;         // the current ghost
    cw::TemplateRef setBuilding; // what OK clones
};

/// The template pair field of each catalogue row, in catalogue order.
inline constexpr std::array<TemplatePair Buildings::*, kCatalogueSize> kTemplatePairs{
    &Buildings::Koster,    &Buildings::Platform,     &Buildings::Shelter1,  &Buildings::Shelter2,
    &Buildings::workshop,  &Buildings::waterCollector, &Buildings::woodWall, &Buildings::woodWall2,
    &Buildings::house,     &Buildings::stoneWall,    &Buildings::stoneWall2, &Buildings::woodTower,
    &Buildings::bigHouse,  &Buildings::bigWoodWall,  &Buildings::bigWoodWall2,
};

} // namespace game
