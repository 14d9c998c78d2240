// compass.cpp — the places from the scene, their spots on the dial, the markers.
#include "hints/compass.h"

#include "crafting/on_verstack_enter.h"
#include "creatures/oboreg_idle.h"
#include "creatures/oboreg_walk.h"
#include "creatures/route_marker.h"
#include "gathering/bobbies_zone.h"
#include "gathering/water_zone.h"
#include "persistence/building_record.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace hints {

// Shows nearby places around the player in three stages that run at different rates: scan walks
// every object and keeps the ids of candidates, gather turns those into places, and place sets one
// marker's anchors from the bearing and distance dialSpot works out. update drives them, and
// gather calls scan itself when the list is due or the building count has changed. start must have
// built the marker pool first, because update only reuses it. Marker i shows places_[i], so the
// nearest-first order of the places decides which ones get a marker.
std::string_view mapIcon(MapKind kind) {
    switch (kind) {
    case MapKind::Camp:
        return "Koster";
    case MapKind::Workbench:
        return "Workbench";
    case MapKind::Spring:
        return "VitalWater";
    case MapKind::Berries:
        return "ItemBerries";
    case MapKind::NativeCamp:
        return "NativeHut";
    }
    return "";
}

// Height is ignored. Seen from the origin with yaw 90 and range 60, a place at x = 30, z = 0 has
// an atan2 of 90 degrees, so its bearing is 0 and r is 0.5: the spot is (0, 0.5), straight ahead
// and halfway out.
DialSpot dialSpot(cw::Vec3 from, float yawDegrees, cw::Vec3 at, float range) {
    const float dx = at.x - from.x, dz = at.z - from.z;
    const float dist = std::sqrt(dx * dx + dz * dz);
    // A place right under the castaway has no direction, so it sits at the centre.
    if (dist < 1e-4f) return {0, 0, false};
    constexpr float kRad = cw::kPi / 180.0f;
    // With dx first, atan2 gives 0 towards +z and grows towards +x. The difference needs no
    // wrapping to one turn, since it only goes into sin and cos.
    const float bearing = (std::atan2(dx, dz) / kRad - yawDegrees) * kRad;
    // The floor on range avoids a division by zero, and the cap of 1 holds far places at the rim.
    const float r = std::min(dist / std::max(range, 1e-3f), 1.0f);
    return {r * std::sin(bearing), r * std::cos(bearing), dist >= range};
}

// Greedy and dependent on order, because a camp's centre moves as homes join it. With within = 25
// and homes at x = 0, 20 and 40, the second joins the first and moves the centre to 10; the third
// is then 30 away and starts its own camp, though it lies only 20 from the second.
std::vector<cw::Vec3> joinCamps(std::span<const cw::Vec3> homes, float within) {
    struct Camp {
        cw::Vec3 sum;
        int n;
        [[nodiscard]] cw::Vec3 centre() const { return sum * (1.0f / static_cast<float>(n)); }
    };
    std::vector<Camp> camps;
    for (const cw::Vec3& h : homes) {
        // Takes the first camp close enough, not the closest one, and measures on the ground
        // plane.
        auto near = std::find_if(camps.begin(), camps.end(), [&](const Camp& c) {
            const cw::Vec3 d = c.centre() - h;
            return std::sqrt(d.x * d.x + d.z * d.z) < within;
        });
        if (near != camps.end())
            near->sum = near->sum + h, ++near->n;
        else
            camps.push_back({h, 1});
    }
    std::vector<cw::Vec3> out;
    for (const Camp& c : camps)
        out.push_back(c.centre());
    return out;
}

} // namespace hints

namespace {

using hints::MapKind;
using hints::MapPlace;

constexpr size_t kMarkers = 24;
// Guards and patrollers of one camp stand and walk within about this of each other.
constexpr float kCampJoin = 25;

float flatDistance(cw::Vec3 a, cw::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// An empty list gives the origin instead of dividing by zero.
cw::Vec3 middleOf(std::span<const cw::Vec3> points) {
    cw::Vec3 sum{};
    for (const cw::Vec3& p : points)
        sum = sum + p;
    return points.empty() ? sum : sum * (1.0f / static_cast<float>(points.size()));
}

/// Of the many (springs, bushes) the map keeps those within range and the
/// nearest one wherever it is: the player always sees which way the next lies.
void keepNear(std::vector<MapPlace>& out, std::vector<MapPlace>& many, cw::Vec3 from, float range) {
    // Reorders the caller's list so that index 0 is the nearest, which the loop below keeps
    // whatever its distance.
    std::sort(many.begin(), many.end(), [&](const MapPlace& a, const MapPlace& b) {
        return flatDistance(a.at, from) < flatDistance(b.at, from);
    });
    // With range 60, distances 10, 50 and 70 keep the first two, while 80 and 90 keep only the 80.
    for (size_t i = 0; i < many.size(); ++i)
        if (i == 0 || flatDistance(many[i].at, from) < range) out.push_back(many[i]);
}

} // namespace

void Compass::start() {
    cw::GameObject* f = face.get();
    if (!f) return;
    for (size_t i = 0; i < kMarkers; ++i) {
        cw::GameObject* m = world().create("Marker" + std::to_string(i), f);
        auto* rt = m->addComponent<cw::RectTransform>();
        // Offsets of half a size on either side make a square centred on the anchor point, so
        // place only has to move the anchors.
        rt->offsetMinX = rt->offsetMinY = -markerSize * 0.5f;
        rt->offsetMaxX = rt->offsetMaxY = markerSize * 0.5f;
        m->addComponent<cw::Image>();
        m->setActive(false);
        markers_.push_back(m->id());
    }
}

// Null past the end of the pool; update skips a marker that comes back null.
cw::GameObject* Compass::marker(size_t i) {
    return i < markers_.size() ? world().get(markers_[i]) : nullptr;
}

// Checks only which components an object has. Whether it is active is left to gather, so a
// candidate that is switched on or off shows correctly without a new scan.
void Compass::scan() {
    candidates_.clear();
    world().forEachObject([&](cw::GameObject& o) {
        if (o.getComponent<BuildingRecord>() || o.getComponent<OnVerstackEnter>() ||
            o.getComponent<WaterZone>() || o.getComponent<BobbiesZone>() ||
            o.getComponent<OboregIdle>() || o.getComponent<OboregWalk>())
            candidates_.push_back(o.id());
    });
    // Both conditions that gather tests are reset here together; otherwise it would scan again at
    // each refresh.
    nextScan_ = world().time() + rescanEvery;
    scannedBuildings_ = BuildingRecord::startedCount();
}

void Compass::gather(cw::Vec3 from) {
    if (world().time() >= nextScan_ || BuildingRecord::startedCount() != scannedBuildings_) scan();
    places_.clear();
    std::vector<MapPlace> springs, bushes;
    std::vector<cw::Vec3> homes;
    const cw::GameObject* camp = nullptr;
    for (const cw::ObjectId id : candidates_) {
        cw::GameObject* found = world().get(id);
        // The ids may be several seconds old, so each is looked up and checked again.
        if (!found || !found->activeInHierarchy()) continue;
        cw::GameObject& o = *found;
        const cw::Vec3 at = o.position();
        // The chain gives an object one kind at most, with a building tested first.
        if (o.getComponent<BuildingRecord>()) {
            // The camp is where the castaway built: the building nearest them.
            if (!camp || flatDistance(at, from) < flatDistance(camp->position(), from)) camp = &o;
        } else if (o.getComponent<OnVerstackEnter>()) {
            places_.push_back({MapKind::Workbench, at});
        } else if (o.getComponent<WaterZone>()) {
            springs.push_back({MapKind::Spring, at});
        } else if (const auto* bush = o.getComponent<BobbiesZone>()) {
            const cw::GameObject* berries = bush->bobbies.get();
            // A bush counts only while its berries object is active.
            if (berries && berries->activeInHierarchy()) bushes.push_back({MapKind::Berries, at});
        } else if (const auto* guard = o.getComponent<OboregIdle>()) {
            // The post stands for the guard and the middle of the route for the walker, so a
            // camp's marker does not wander with its natives.
            if (const cw::GameObject* post = guard->pointIdle.get())
                homes.push_back(post->position());
        } else if (const auto* walker = o.getComponent<OboregWalk>()) {
            const cw::GameObject* m = walker->pointWolk.get();
            const auto* route = m ? m->getComponent<RouteMarker>() : nullptr;
            if (route) homes.push_back(middleOf(route->waypoints()));
        }
    }
    if (camp) places_.push_back({MapKind::Camp, camp->position()});
    for (const cw::Vec3& c : hints::joinCamps(homes, kCampJoin))
        places_.push_back({MapKind::NativeCamp, c});
    // Only springs and bushes are thinned by distance; the camp, workbenches and native camps stay
    // in the list however far away they are.
    keepNear(places_, springs, from, range);
    keepNear(places_, bushes, from, range);
    // The nearest first, so the pool's end drops only far places.
    std::stable_sort(places_.begin(), places_.end(), [&](const MapPlace& a, const MapPlace& b) {
        return flatDistance(a.at, from) < flatDistance(b.at, from);
    });
}

void Compass::place(cw::GameObject& m, const MapPlace& p, cw::Vec3 from, float yaw) {
    const hints::DialSpot s = hints::dialSpot(from, yaw, p.at, range);
    // The marker's centre stays inside the face by half a marker.
    constexpr float kInside = 0.42f;
    if (auto* rt = m.getComponent<cw::RectTransform>()) {
        // Equal min and max anchors pin the marker to a point. A spot at x = 1 gives 0.92, and a
        // spot straight ahead at y = 1 gives 0.08, as y is subtracted.
        rt->anchorMinX = rt->anchorMaxX = 0.5f + s.x * kInside;
        rt->anchorMinY = rt->anchorMaxY = 0.5f - s.y * kInside;
    }
    if (auto* img = m.getComponent<cw::Image>()) {
        // Set only when it changes: a marker keeps its kind from frame to frame.
        if (img->icon != hints::mapIcon(p.kind)) img->icon = std::string(hints::mapIcon(p.kind));
        // Places past the rim are a way to go, not a spot: drawn fainter.
        img->color = s.onRim ? cw::Color{1, 1, 1, 0.7f} : cw::Color::white();
    }
    m.setActive(true);
}

void Compass::update() {
    cw::GameObject* f = face.get();
    const cw::GameObject* p = player.get();
    if (!f || !p) return;
    const bool away = giveWayTo.get() && giveWayTo.get()->activeInHierarchy();
    f->setActive(!away);
    if (cw::GameObject* n = north.get()) n->setActive(!away);
    // Leaving before the refresh saves the work while hidden; nextLook_ passes meanwhile, so a
    // longer absence ends with a fresh gather.
    if (away) return;
    const cw::Vec3 from = p->position();
    const float yaw = cw::yawOf(p->forward());
    bool moved = from != placedFrom_ || yaw != placedYaw_;
    if (world().time() >= nextLook_) {
        nextLook_ = world().time() + refreshEvery;
        gather(from);
        // New places need laying out even if the castaway has not moved.
        moved = true;
    }
    // A castaway standing still sees the same dial: the markers stay where they are.
    if (!moved) return;
    // Stored only when the markers are really laid out, so the comparison above is with what the
    // dial shows.
    placedFrom_ = from, placedYaw_ = yaw;
    shown_ = 0;
    for (size_t i = 0; i < markers_.size(); ++i) {
        cw::GameObject* m = marker(i);
        if (!m) continue;
        if (i < places_.size()) {
            place(*m, places_[i], from, yaw);
            ++shown_;
        } else {
            // Hides markers left over from a longer list.
            m->setActive(false);
        }
    }
    if (cw::GameObject* n = north.get()) {
        // A point one metre towards +z with range 1 lies at full radius, so only its bearing
        // counts. At yaw 90 the spot is (-1, 0) and the mark sits at the left edge, anchor (0,
        // 0.5).
        const hints::DialSpot s = hints::dialSpot(from, yaw, from + cw::Vec3{0, 0, 1}, 1);
        if (auto* rt = n->getComponent<cw::RectTransform>()) {
            rt->anchorMinX = rt->anchorMaxX = 0.5f + s.x * 0.5f;
            rt->anchorMinY = rt->anchorMaxY = 0.5f - s.y * 0.5f;
        }
    }
}

} // namespace game
