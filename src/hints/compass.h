// compass.h — a small map that turns with the castaway: what is where, nearby.
//
//   hints::MapKind      the places the map marks: camp, workbench, spring,
//                       bush with berries, natives' camp
//   hints::dialSpot     where a place stands on a dial of radius 1 seen from the
//                       castaway (0, 1 straight ahead, 1, 0 to the right); past
//                       `range` metres on the rim, so far places still show their way
//   hints::joinCamps    the natives' homes (posts, the middles of their rounds)
//                       gathered into camps: homes closer than `within` are one camp
//   Compass             on the map's dial: gathers the places from the live
//                       scene every `refreshEvery` seconds (from the objects that
//                       can be one, found again every `rescanEvery` seconds and
//                       when a building goes up),
//                       lays a marker over
//                       each, turns the north mark, and steps aside while
//                       `giveWayTo` (the tutorial's panel) shows in its place
//
// The map only reads the scene; it changes nothing the rules know of. Its places
// come from the components the scene holds at that moment, so a moved landing,
// a new camp of natives or a newly built shelter shows without any change here.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

#include <span>
#include <string_view>
#include <vector>

namespace game {

namespace hints {
enum class MapKind { Camp, Workbench, Spring, Berries, NativeCamp };
inline constexpr int kMapKinds = 5;
/// The picture a marker of that kind shows (a model's name, as the menus' icons).
[[nodiscard]] std::string_view mapIcon(MapKind kind);

struct MapPlace {
    MapKind kind;
    cw::Vec3 at;
};
struct DialSpot {
    float x, y;
    bool onRim;
};
[[nodiscard]] DialSpot dialSpot(cw::Vec3 from, float yawDegrees, cw::Vec3 at, float range);
[[nodiscard]] std::vector<cw::Vec3> joinCamps(std::span<const cw::Vec3> homes, float within);
} // namespace hints

class Compass final : public cw::Component {
  public:
    cw::ObjRef player;
    cw::ObjRef face;           // the dial's round face; markers are laid out in it
    cw::ObjRef north;          // the north mark on the rim
    cw::ObjRef giveWayTo;      // while this shows, the map is hidden
    float range = 60;          // metres from the centre to the rim
    float refreshEvery = 0.5f; // seconds between two looks at the scene
    float rescanEvery = 5.0f;  // seconds between two walks over every object
    float markerSize = 30;     // reference pixels

    void start() override;
    void update() override;

    /// The places marked at the last refresh (tests and the runner).
    [[nodiscard]] const std::vector<hints::MapPlace>& places() const { return places_; }
    [[nodiscard]] int markersShown() const { return shown_; }

  private:
    void scan();
    void gather(cw::Vec3 from);
    void place(cw::GameObject& marker, const hints::MapPlace& p, cw::Vec3 from, float yaw);
    cw::GameObject* marker(size_t i);

    std::vector<hints::MapPlace> places_;
    std::vector<cw::ObjectId> markers_;
    // The objects that can be a place on the map: the island holds thousands of
    // objects and a few dozen of these, and a phone's frame has no time for a
    // walk over all of them twice a second.
    std::vector<cw::ObjectId> candidates_;
    double nextScan_ = -1;
    uint64_t scannedBuildings_ = 0;
    cw::Vec3 placedFrom_{};
    float placedYaw_ = -1; // where the markers were laid out from
    double nextLook_ = -1;
    int shown_ = 0;
};

} // namespace game
