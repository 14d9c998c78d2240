// world.h — the running scene and the frame loop.
//
//   World::frame(dt)   one frame, in named phases (see below)
//   World::create / clone / destroy / get
//   World::loadScene   request a scene change, carried out at the end of the frame
//   World::store / input / random / log / audio / physics / routines / ads / nav / haptics
//   World::prefs       the player's settings the game heeds (defaults until a session gives its own)
//
// Frame phases, in order:
//   1 adverts     callbacks of the advert service are delivered (between frames),
//                 then those of the store's finished durable commits
//   2 start       start hooks of components not yet started, lowest execution
//                 order first, then creation order; objects created by a start
//                 hook start in the same phase, after the current batch
//   3 physics     bodies move, contacts are found, trigger hooks are delivered
//   4 update      frame hooks in creation order
//   5 routines    timed routines whose wait is over resume, in start order
//   6 navigation  agents walk their paths
//   7 animation   animators advance their clips
//   8 flush       due delayed destroys, then every destroy of this frame is
//                 carried out (at the end of the frame so that hooks that run
//                 later in the frame still see the object and nothing is freed
//                 while a hook runs); then a requested scene load replaces
//                 every object; key edges are cleared; the store commits
//
// A routine ends with its object. From the moment an object is marked for
// destruction (destroy() without a delay, or a delayed destroy falling due) it
// and its children are dying: none of their routines runs again, not even one
// due later in the same routine phase, a routine started on them is dropped, and
// their components get no further start, frame, trigger, animation or
// navigation hooks. The objects themselves stay readable until the flush, so
// code that still holds them in this frame sees their fields and place.
//
// Only one World is current at a time (handles resolve through it).
#pragma once

#include "engine/audio.h"
#include "engine/handle.h"
#include "engine/haptics.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "platform/player_prefs.h"
#include "engine/routine.h"
#include "platform/store.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace cw {

class AdService;
class NavMesh;
class NavMeshAgent;
class Animator;
struct TemplateAsset;

/// Seeded randomness: the same seed gives the same game.
class Random {
public:
    explicit Random(uint32_t seed = 1) : rng_(seed) {}
    void seed(uint32_t s) { rng_.seed(s); }
    /// Integer in [minInclusive, maxExclusive).
    int range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);

private:
    std::mt19937 rng_;
};

/// Builds scenes and templates into a world (the asset library implements it).
class SceneProvider {
public:
    virtual ~SceneProvider() = default;
    /// Replaces the world's objects with the scene; false (world untouched) on error.
    virtual bool loadScene(World& world, const std::string& name, std::string* error) = 0;
    virtual GameObject* instantiate(World& world, const TemplateAsset& asset, Vec3 position,
                                    Quat rotation, GameObject* parent) = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world that handles resolve through; a new World makes itself current.
    static World* current();
    void makeCurrent();

    // --- frame ----------------------------------------------------------------
    void frame(float dt);
    [[nodiscard]] float deltaTime() const { return dt_; }
    [[nodiscard]] double time() const { return time_; }
    [[nodiscard]] uint64_t frameCount() const { return frameCount_; }
    /// While true (an advert is showing), frame() only delivers advert callbacks.
    bool paused = false;

    // --- objects --------------------------------------------------------------
    GameObject* create(std::string name, GameObject* parent = nullptr);
    [[nodiscard]] GameObject* get(ObjectId id) const; // inline below: every walk up the parents
    /// Clones a template at a world position and rotation (under `parent` if given).
    GameObject* clone(const TemplateRef& tmpl, Vec3 position, Quat rotation,
                      GameObject* parent = nullptr);
    /// Destroys at the end of this frame, or at the end of the frame in which
    /// `delay` seconds have passed. Children go with their parent. Without a
    /// delay the object is dying at once: its routines end and its hooks stop.
    void destroy(GameObject* obj, float delay = 0);
    void destroy(ObjRef ref, float delay = 0) { destroy(ref.get(), delay); }
    /// Every live object in creation order (also inactive ones).
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    [[nodiscard]] size_t objectCount() const { return liveCount_; }
    /// First object with this name (also inactive), or a path "Root/Child".
    [[nodiscard]] GameObject* find(std::string_view nameOrPath) const;
    template <class T> [[nodiscard]] std::vector<T*> findAll() const {
        std::vector<T*> out;
        forEachObject([&](GameObject& o) {
            for (auto& c : o.components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        });
        return out;
    }
    template <class T> [[nodiscard]] T* findFirst() const {
        T* found = nullptr;
        forEachObject([&](GameObject& o) {
            if (!found) found = o.getComponent<T>();
        });
        return found;
    }

    // --- scenes ---------------------------------------------------------------
    void setSceneProvider(SceneProvider* p) { provider_ = p; }
    [[nodiscard]] SceneProvider* sceneProvider() const { return provider_; }
    /// Requests a scene change; carried out at the end of the frame. A later
    /// request in the same frame replaces it. `beforeLoad` runs at that end,
    /// after every hook of the old scene's last frame and just before the old
    /// scene goes, so what it sets is not touched by that scene any more.
    void loadScene(std::string name, std::function<void()> beforeLoad = {}) {
        pendingScene_ = std::move(name);
        beforeSceneLoad_ = std::move(beforeLoad);
    }
    /// Loads a scene at once (program start, tests); false with a message on error.
    [[nodiscard]] bool loadSceneNow(const std::string& name, std::string* error);
    [[nodiscard]] const std::string& sceneName() const { return sceneName_; }
    void setSceneName(std::string n) { sceneName_ = std::move(n); }
    /// Removes every object at once, without hooks (scene change, tests).
    void clearScene();

    // --- services ---------------------------------------------------------------
    [[nodiscard]] Store& store() { return *store_; }
    void setStore(Store* s) { store_ = s ? s : &fallbackStore_; }
    /// The player's settings, held by whoever owns the world (the session reads
    /// them from their file); nullptr puts the defaults back. They are read as
    /// they are each time, so a change on the settings screen counts at once.
    void setPrefs(const PlayerPrefs* p) { prefs_ = p ? p : &defaultPrefs_; }
    [[nodiscard]] const PlayerPrefs& prefs() const { return *prefs_; }
    [[nodiscard]] Input& input() { return input_; }
    [[nodiscard]] Haptics& haptics() { return haptics_; }
    [[nodiscard]] Random& random() { return random_; }
    [[nodiscard]] AudioSystem& audio() { return audio_; }
    [[nodiscard]] Physics& physics() { return physics_; }
    [[nodiscard]] RoutineScheduler& routines() { return routines_; }
    [[nodiscard]] AdService* ads() const { return ads_; }
    void setAds(AdService* a) { ads_ = a; }
    [[nodiscard]] NavMesh* navMesh() const { return navMesh_.get(); }
    void setNavMesh(std::unique_ptr<NavMesh> m);
    /// Debug log: kept in order, also passed to the sink (stderr in the desktop program).
    void log(std::string line);
    [[nodiscard]] const std::vector<std::string>& logLines() const { return log_; }
    std::function<void(const std::string&)> logSink;
    /// Called at the end of every frame after the flush (the store commit).
    std::function<void()> onFrameEnd;

    // --- engine-internal ---------------------------------------------------------
    void componentAttached(GameObject& obj, Component& c);
    void registerAnimator(Animator* a);
    void unregisterAnimator(Animator* a);
    /// Components a frame's drawing reads (meshes, canvases, terrain, camera,
    /// environment), in the order of their objects' creation, then their own.
    [[nodiscard]] const std::vector<Component*>& drawables() const { return drawables_; }
    void registerAgent(NavMeshAgent* a);
    void unregisterAgent(NavMeshAgent* a);
    /// Runs awake() on the components of `obj` and its children (after the loader
    /// filled their fields).
    void awakeTree(GameObject& obj);
    [[nodiscard]] static bool hooksAllowed(const Component& c) {
        return c.enabled && c.object_ && !c.object_->pendingDestroy_ && c.object_->activeInHierarchy();
    }

private:
    struct Slot {
        std::unique_ptr<GameObject> obj;
        uint32_t generation = 1;
        uint64_t seq = 0; // creation order
    };
    void runStarts();
    void runUpdates();
    void flush();
    void markDying(GameObject* obj);
    void destroyNow(GameObject* obj);
    void collectTree(GameObject* obj, std::vector<GameObject*>& out);

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    size_t liveCount_ = 0;
    uint64_t nextSeq_ = 1;
    std::vector<Component*> pendingStart_;
    // Waiting to start on objects that were inactive at activityVersion()
    // parkedAt_: looked at again only once some activity or parent changed.
    std::vector<Component*> parkedStart_;
    uint64_t parkedAt_ = 0;
    std::vector<Component*> startBatch_, startKeep_; // scratch of runStarts, reused
    std::vector<Component*> updatables_;
    std::vector<GameObject*> toDestroy_;
    std::vector<GameObject*> dyingScratch_; // scratch of flush, reused
    std::vector<ObjectId> dyingIds_;
    struct Delayed {
        ObjectId id;
        double due;
    };
    std::vector<Delayed> delayed_;
    std::vector<Animator*> animators_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<Component*> drawables_;
    std::string pendingScene_;
    std::function<void()> beforeSceneLoad_;
    std::string sceneName_;
    SceneProvider* provider_ = nullptr;

    MemoryStore fallbackStore_;
    Store* store_ = &fallbackStore_;
    PlayerPrefs defaultPrefs_;
    const PlayerPrefs* prefs_ = &defaultPrefs_;
    Input input_;
    Haptics haptics_;
    Random random_;
    AudioSystem audio_;
    Physics physics_;
    RoutineScheduler routines_;
    AdService* ads_ = nullptr;
    std::unique_ptr<NavMesh> navMesh_;
    std::vector<std::string> log_;

    float dt_ = 1.0f / 60.0f;
    double time_ = 0;
    uint64_t frameCount_ = 0;
    bool inFrame_ = false;
};

inline GameObject* World::get(ObjectId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    if (s.generation != id.generation || !s.obj) return nullptr;
    return s.obj.get();
}

} // namespace cw
