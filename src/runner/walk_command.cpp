// walk_command.cpp — the `walkto` command: the castaway walked by the joystick
// to the nearest thing of a kind (or back to the start), frame by frame.
//
// The way is the navigation mesh's straight path, so the walk goes round rocks
// and huts as a player would; each frame pushes the stick as steer() says. The
// walk ends standing where `goto` would stand the player (at swing reach and
// facing the thing, or inside its volume), and fails with the place it got to
// when the castaway makes no headway or the time runs out.
#include "runner/placement.h"
#include "runner/record.h"
#include "runner/scene_query.h"
#include "runner/script.h"
#include "runner/session.h"
#include "runner/walk_to.h"

#include "engine/navmesh.h"
#include "engine/world.h"

#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

namespace cw {

using namespace qa;

namespace {

constexpr double kDefaultLimit = 120; // seconds of game time
constexpr double kNoHeadway = 4;      // seconds without getting 0.2 m nearer
constexpr float kAtStand = 0.12f;     // metres from a stand point counts as there
constexpr float kFacing = 3;          // degrees off the target counts as facing it
constexpr int kRepathFrames = 20;

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

std::string place(Vec3 p) {
    std::ostringstream s;
    s.precision(1);
    s << std::fixed << "(" << p.x << ", " << p.z << ")";
    return s.str();
}

// The nearest active carrier of `type` whose reference `field` (when named)
// still holds an object that is staying: a picked bush has lost its berries.
Carrier walkTarget(const GameSession& s, const TypeInfo& type, const std::string& field) {
    if (field.empty()) return nearestCarrier(s, type, true);
    const FieldInfo* f = type.field(field);
    if (!f || (f->kind != FieldKind::Object && f->kind != FieldKind::Component))
        fail(type.name + " has no object reference field '" + field + "'");
    Vec3 from = s.player()->position();
    Carrier best;
    float bestD = INFINITY;
    s.world().forEachObject([&](GameObject& o) {
        if (s.isHelper(o.id()) || !o.activeInHierarchy()) return;
        Component* c = componentOf(o, type);
        if (!c) return;
        FieldValue v = f->get(*c);
        ObjectId held = f->kind == FieldKind::Object ? std::get<ObjectId>(v)
                                                     : std::get<ComponentHandle>(v).owner;
        GameObject* h = held.isNull() ? nullptr : resolveObject(held);
        if (!h || h->pendingDestroy()) return; // taken this frame: gone at its end
        float d = (o.position() - from).lengthSq();
        if (d < bestD) bestD = d, best = {&o, c};
    });
    if (!best.object) fail("no active " + type.name + " still holds its " + field);
    return best;
}

// Where a walk ends, asked again every frame (the thing may move): the stand
// point, what to face there, and how near the stand point counts as there.
struct Goal {
    std::function<bool(Vec3& stand, Vec3& face, float& near)> where;
    // A volume's centre and facing, for the way in from the front (inside kinds).
    std::function<std::optional<std::pair<Vec3, Vec3>>()> front;
};

Goal startGoal(const GameSession& s, GameObject& player) {
    auto start = s.playerStart();
    if (!start) fail("the scene's start of the player is not known");
    Vec3 ahead = start->rotation.forward() * 10.0f;
    return {[start, ahead, &player](Vec3& stand, Vec3& face, float& near) {
                stand = start->position, face = player.position() + ahead, near = kAtStand;
                return true;
            },
            {}};
}

// Inside its trigger volume, 0.2 m past the edge on the way in from `from`.
bool insideGoal(const GameObject& o, Vec3 from, Vec3& stand, Vec3& face, float& near) {
    Collider* vol = volumeOf(o, true);
    if (!vol) return false;
    WorldShape sh = vol->worldShape();
    stand = shapeCentre(sh), face = stand;
    Vec3 out{from.x - stand.x, 0, from.z - stand.z};
    float depth = out.length() > 1e-3f ? surfaceDistance(sh, out.normalized()) : 1.0f;
    near = std::max(kAtStand, depth - 0.2f);
    return true;
}

// At swing reach, facing the volume's centre, as `goto` stands the player.
void reachGoal(const GameObject& o, Vec3 from, Vec3& stand, Vec3& face, float& near) {
    WorldShape sh;
    if (Collider* vol = volumeOf(o, false))
        sh = vol->worldShape();
    else
        sh.kind = WorldShape::Kind::Sphere, sh.center = o.position(), sh.radius = 0;
    Stand st = reachStand(sh, from, o.forward());
    stand = st.position, face = shapeCentre(sh), near = kAtStand;
}

Goal thingGoal(const GameSession& s, GameObject& player, const std::string& what) {
    size_t dot = what.find('.');
    const TypeInfo& type = componentType(what.substr(0, dot));
    Carrier c = walkTarget(s, type, dot == std::string::npos ? "" : what.substr(dot + 1));
    if (c.object == &player) fail("the player itself carries " + type.name);
    ObjectId id = c.object->id();
    const World& world = s.world();
    Goal g;
    bool inside = type.gotoMode == GotoMode::Inside;
    g.where = [&world, id, inside, &player](Vec3& stand, Vec3& face, float& near) {
        GameObject* o = world.get(id);
        if (!o || !o->activeInHierarchy()) return false;
        if (inside && insideGoal(*o, player.position(), stand, face, near)) return true;
        reachGoal(*o, player.position(), stand, face, near);
        return true;
    };
    if (inside)
        g.front = [&world, id]() -> std::optional<std::pair<Vec3, Vec3>> {
            GameObject* o = world.get(id);
            Collider* vol = o ? volumeOf(*o, true) : nullptr;
            if (!vol) return std::nullopt;
            return std::pair{shapeCentre(vol->worldShape()), vol->gameObject().forward()};
        };
    return g;
}

// Round the side and in from the front of a volume that faces `fwd`.
std::vector<Vec3> wayInFromTheFront(Vec3 centre, Vec3 fwd, Vec3 from) {
    Vec3 right{fwd.z, 0, -fwd.x};
    Vec3 side = centre + right * (turnTo(centre, yawOf(fwd), from) > 0 ? 3.0f : -3.0f);
    return {side + fwd * 3.0f, centre + fwd * 3.0f};
}

// The next point to head for: a detour's, else the first corner of the path
// that is ahead and nearer the stand point, else the stand point itself.
Vec3 nextPoint(Vec3 pos, Vec3 stand, std::vector<Vec3>& detour, const std::vector<Vec3>& path) {
    while (!detour.empty() && flatDistance(pos, detour.front()) < 0.5f)
        detour.erase(detour.begin());
    if (!detour.empty()) return detour.front();
    const float left = flatDistance(pos, stand);
    for (Vec3 c : path)
        if (flatDistance(pos, c) > 0.5f && flatDistance(c, stand) < left) return c;
    return stand;
}

} // namespace

void ScriptRunner::walkCommand(const Words& w, std::string_view) {
    double limit = w.size() == 3 ? numberArg(w[2].text) : kDefaultLimit;
    if (!(limit > 0)) fail("bad number '" + w[2].text + "' (seconds must be above 0)");
    GameObject& player = requirePlayer();
    const std::string& what = w[1].text;
    Goal goal = what == "start" ? startGoal(s_, player) : thingGoal(s_, player, what);

    World& world = s_.world();
    std::vector<Vec3> path, detour;
    bool detoured = false;
    const double began = world.time();
    double lastHeadway = began;
    float best = INFINITY;
    for (int frame = 0;; ++frame) {
        Vec3 stand, face;
        float near = kAtStand;
        if (!goal.where(stand, face, near)) walkFailed("walkto " + what + ": it is gone");
        Vec3 pos = player.position();
        float yaw = player.eulerAngles().y, left = flatDistance(pos, stand);
        Stick push;
        if (left <= near) {
            push = faceTowards(pos, yaw, face, kFacing);
            if (push.h == 0) break;
        } else {
            if (frame % kRepathFrames == 0) {
                path.clear();
                if (NavMesh* nav = world.navMesh()) (void)nav->findPath(pos, stand, path);
            }
            push = steer(pos, yaw, nextPoint(pos, stand, detour, path));
        }
        const double now = world.time();
        if (left < best - 0.2f || !detour.empty()) best = std::min(best, left), lastHeadway = now;
        // A way in that is blocked (the back wall of a lean-to) is tried again
        // round the side and in from the front, the way the volume opens.
        if (now - lastHeadway > kNoHeadway / 2 && !detoured && goal.front)
            if (auto f = goal.front()) {
                detour = wayInFromTheFront(f->first, f->second, pos);
                detoured = true, lastHeadway = now, best = INFINITY;
            }
        if (now - lastHeadway > kNoHeadway || now - began > limit) {
            std::ostringstream why;
            why.precision(1);
            why << std::fixed << "walkto " << what << ": "
                << (now - began > limit ? "not there in " + std::to_string(int(limit)) + " s"
                                        : std::string("no headway"))
                << ", stopped at " << place(pos) << ", " << left << " m short of " << place(stand);
            walkFailed(why.str());
        }
        pushStick(push);
        frameOnce(s_.dt());
    }
    pushStick({});
}

void ScriptRunner::pushStick(qa::Stick push) {
    Input& in = s_.world().input();
    if (push.h == in.joystickH && push.v == in.joystickV) return;
    // A record holds the pushes themselves, so a replay walks the same way.
    if (InputRecorder* r = s_.recorder())
        r->command("joystick " + formatFloat(push.h) + " " + formatFloat(push.v));
    in.joystickH = push.h, in.joystickV = push.v;
}

void ScriptRunner::walkFailed(const std::string& why) {
    pushStick({}); // let go of the stick, whatever comes next
    fail(why);
}

} // namespace cw
