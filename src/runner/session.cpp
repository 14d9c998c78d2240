// session.cpp — setting up a run of the game and keeping track of the player's start.
#include "runner/session.h"

#include "core/game_registry.h"
#include "hints/notice_board.h"
#include "persistence/resume_point.h"
#include "engine/nav_build.h"
#include "engine/registry.h"
#include "platform/sqlite_store.h"
#include "runner/record.h"
#include "runner/scene_query.h"
#include "runner/script_text.h"

#include <cassert>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace cw {

namespace {
uint64_t idKey(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }
} // namespace

GameSession::GameSession(std::ostream* diagnostics) : diag_(diagnostics ? diagnostics : &std::cerr) {}

GameSession::~GameSession() { close(); }

bool GameSession::open(const AppOptions& o, std::string* error) {
    Registry& reg = Registry::global();
    game::registerGame(reg);
    reg.resetStatics();
    // A session is one run of the game: what the hints remember of a run starts afresh.
    game::hints::startRun();
    game::startResumeRun();
    dt_ = o.dt;

    // The advert listeners read the identifier in force for this run.
    adGameIdSetting() = o.adGameId;

    const std::string storePath = o.storePath.empty() ? defaultStorePath() : o.storePath;
    StoreOpenResult opened = openStore(storePath);
    // The island's navigation mesh is kept beside the settings for the next start.
    const std::filesystem::path storeFolder = std::filesystem::path(storePath).parent_path();
    setNavMeshFolder(storeFolder.empty() ? std::string(".") : storeFolder.string());
    // The build bakes each scene's mesh beside the program, so a first start loads it too.
    const std::string shipped = o.shippedNavDir.empty() ? defaultShippedNavDir() : o.shippedNavDir;
    setShippedNavMeshFolder(shipped);
    // Both name the store's path, which came from outside: escaped as every error line is.
    if (!opened.message.empty()) *diag_ << qa::escapeBytes(opened.message) << "\n";
    // A store that is not on its file said so in that line: its changes are not
    // kept, and close() need not say it again.
    auto* sql = dynamic_cast<SqliteStore*>(opened.store.get());
    storeNoticeGiven_ = !opened.message.empty() && sql && sql->backing() != SqliteStore::Backing::File;
    store_ = std::move(opened.store);
    prefs_.open(prefsPathFor(o.storePath.empty() ? defaultStorePath() : o.storePath));
    if (!prefs_.message().empty()) *diag_ << qa::escapeBytes(prefs_.message()) << "\n";

    assets_ = std::make_unique<AssetLibrary>(resolveAssetsDir(o.assetsDir));
    // The scenes and templates the build baked, when they were baked from these
    // very files: the start reads their trees instead of checking the JSON again.
    if (!shipped.empty()) {
        std::string why;
        if (assets_->useBaked(bakedAssetsFile(shipped), &why) == AssetLibrary::Baked::Damaged)
            *diag_ << "castaway: " << qa::escapeBytes(why) << "\n";
    }
    std::string err;
    if (!assets_->validateAll(&err)) {
        if (error) *error = err;
        return false;
    }
    assets_->onSceneBuilt = [this](World& w) { sceneBuilt(w); };

    // Only a person at the window ends adverts; headless and screenshot runs
    // end them between frames with the outcome their script chose.
    ads_ = std::make_unique<LocalAdService>(!o.headless && o.screenshotPath.empty());
    world_ = std::make_unique<World>();
    world_->setStore(store_.get());
    world_->setAds(ads_.get());
    world_->setPrefs(&prefs_.get());
    world_->setSceneProvider(assets_.get());
    world_->random().seed(o.seed);
    if (o.headless) world_->logSink = nullptr; // kept in memory only (dumps, `log`)
    else world_->logSink = [this](const std::string& line) { *diag_ << line << "\n"; };
    world_->onFrameEnd = [this] { store_->commitFrame(); };

    if (!world_->loadSceneNow(o.scene, &err)) {
        if (error) *error = "scene " + o.scene + ": " + err;
        world_.reset();
        return false;
    }
    return true;
}

bool GameSession::changePrefs(const PlayerPrefs& p, std::string* error) {
    if (recorder_)
        for (const GameSwitch& g : kGameSwitches)
            if (p.*g.member != prefs_.get().*g.member)
                recorder_->command(std::string("setting ") + g.name +
                                   (p.*g.member ? " on" : " off"));
    return prefs_.set(p, error);
}

void GameSession::close() {
    if (closed_ || !store_) return;
    closed_ = true;
    const DurableResult last = store_->commitDurable();
    if (!last && !storeNoticeGiven_)
        *diag_ << "castaway: the settings could not be saved (" << last.why << ")\n";
}

bool GameSession::enterBackground() {
    bool saved = false;
    if (world_ && prefs_.get().saveOnBackground) {
        const Registry& reg = Registry::global();
        const TypeInfo* type = reg.find("SaveLoad");
        const ActionInfo* save = type ? type->action("SaveGame") : nullptr;
        const StaticField* health = reg.findStatic("PlayerController.healthCount");
        // A dead castaway is not saved: loading it would end the game at once.
        const bool alive = health && health->read() > 0 && player();
        if (save && alive) {
            world_->forEachObject([&](GameObject& o) {
                if (saved || !o.activeInHierarchy()) return;
                if (Component* c = qa::componentOf(o, *type)) {
                    save->invoke(*c);
                    saved = true;
                }
            });
        }
    }
    // What a phone may take away once the game is out of sight: kept apart from
    // the player's save, for the start menu to offer after a closed game.
    if (world_ && !saved) (void)game::keepResumePoint(*world_);
    commitForLeaving();
    return saved;
}

bool GameSession::keepResumePoint(bool durable) {
    if (!world_) return false;
    const bool kept = game::keepResumePoint(*world_);
    if (durable)
        commitForLeaving();
    else if (store_)
        store_->commitFrame();
    return kept;
}

void GameSession::commitForLeaving() {
    if (store_ && !store_->commitDurable() && !storeNoticeGiven_) {
        *diag_ << "castaway: the settings could not be saved\n";
        storeNoticeGiven_ = true;
    }
}

void GameSession::frame() { frame(dt_); }

void GameSession::frame(float dt) {
    assert(world_ && "open() the session before running frames");
    world_->frame(dt);
    if (startRecordedFor_ != sceneLoads_) notePlayerStart();
    if (recorder_) recorder_->frameDone(*this, dt);
}

GameObject* GameSession::player() const {
    if (!world_) return nullptr;
    GameObject* found = nullptr;
    world_->forEachObject([&](GameObject& o) {
        if (!found && o.tag == "Player" && !isHelper(o.id())) found = &o;
    });
    return found;
}

void GameSession::sceneBuilt(World& w) {
    ++sceneLoads_;
    playerStart_.reset();
    notePlayerStart();
    if (afterSceneBuilt) afterSceneBuilt(w);
}

void GameSession::notePlayerStart() {
    // Right after a build the player stands where the scene put it; a player
    // that appears later is taken where it is first seen.
    if (GameObject* p = player()) {
        playerStart_ = Pose{p->position(), p->rotation()};
        startRecordedFor_ = sceneLoads_;
    }
}

bool GameSession::isHelper(ObjectId id) const { return helpers_.count(idKey(id)) != 0; }
void GameSession::addHelper(ObjectId id) { helpers_.insert(idKey(id)); }

} // namespace cw
