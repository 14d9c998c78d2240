// game_fixture.h — a fresh game for each test: world, registry, shared state,
// in-memory store, headless adverts, and the asset library.
//
//   GameFixture::loadScene("Light")     the shipped scene (assets/)
//   GameFixture::loadSceneText(json)    a small scene written in the test
//   GameFixture::addTemplate(name, json) a template written in the test
//   GameFixture::frames(n) / seconds(s) run the frame loop at 1/60 s
//   GameFixture::untilActive(obj)       plays on until the object shows (an opening hides the
//   player) GameFixture::playOnIsland()         "Light" loaded and played on until the castaway is
//   in play
#pragma once

#include "core/game_registry.h"
#include "engine/ads.h"
#include "engine/assets.h"
#include "engine/registry.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace test {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game::registerGame(cw::Registry::global());
        cw::Registry::global().resetStatics();
        world = std::make_unique<cw::World>();
        assets = std::make_unique<cw::AssetLibrary>(CASTAWAY_ASSETS_DIR);
        world->setSceneProvider(assets.get());
        world->setStore(&store);
        world->setAds(&ads);
        world->random().seed(1);
    }
    void TearDown() override {
        world.reset();
        cw::Registry::global().resetStatics();
    }

    void loadScene(const std::string& name) {
        std::string err;
        ASSERT_TRUE(world->loadSceneNow(name, &err)) << err;
    }
    void loadSceneText(const std::string& text, const std::string& name = "Test") {
        std::string err;
        const cw::SceneAsset* s = assets->sceneFromText(name, text, name + ".json", &err);
        ASSERT_NE(s, nullptr) << err;
        assets->build(*world, *s);
    }
    const cw::TemplateAsset* addTemplate(const std::string& name, const std::string& text) {
        std::string err;
        const cw::TemplateAsset* t = assets->templateFromText(name, text, name + ".json", &err);
        EXPECT_NE(t, nullptr) << err;
        return t;
    }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world->frame(dt);
    }
    void seconds(double s, float dt = 1.0f / 60) {
        double end = world->time() + s - 1e-9;
        while (world->time() < end) world->frame(dt);
    }
    /// Plays on (at most 15 s) until `obj` is active in the scene, then one frame more.
    void untilActive(const cw::GameObject* obj) {
        ASSERT_NE(obj, nullptr);
        frames(1); // start hooks: a first visit's opening hides the player first
        for (int i = 0; i < 60 * 15 && !obj->activeInHierarchy(); ++i) frames(1);
        ASSERT_TRUE(obj->activeInHierarchy());
        frames(1);
    }
    /// Loads the shipped island and plays on past its opening until the Player
    /// shows: the castaway, or nullptr (with the failure reported) when it never does.
    [[nodiscard]] cw::GameObject* playOnIsland() {
        loadScene("Light");
        if (HasFatalFailure()) return nullptr;
        cw::GameObject* player = object("Player");
        untilActive(player);
        return HasFatalFailure() ? nullptr : player;
    }
    template <class T> T* find() const { return world->findFirst<T>(); }
    cw::GameObject* object(const std::string& nameOrPath) const { return world->find(nameOrPath); }

    cw::MemoryStore store;
    cw::LocalAdService ads;
    std::unique_ptr<cw::World> world;
    std::unique_ptr<cw::AssetLibrary> assets;
};

} // namespace test
