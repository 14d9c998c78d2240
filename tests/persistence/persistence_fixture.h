// persistence_fixture.h — a game with one small finished-building template per
// kind (just its recording component), build mode done by hand, and a small
// main scene holding SaveLoad, a player and the saved notice.
//
//   PersistenceTest::build(kind, pos, euler)   enter build mode and place one
//   PersistenceTest::cancelBuild(kind)         enter build mode and cancel
//   PersistenceTest::loadMainScene(extra)      the SaveLoad scene (+ extra objects)
//   PersistenceTest::live(kind)                buildings of a kind still standing
//   PersistenceTest::stored(key)               whether the store holds the key
//   BuildingStartLog::names()                  test buildings in the order they started
//   BuildingStartLog::clones()                 test buildings made (a slot that removes
//                                              itself at its start never starts its log)
#pragma once

#include "persistence/building_kinds.h"
#include "persistence/building_record.h"
#include "persistence/save_load.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "support/game_fixture.h"

#include <array>
#include <string>
#include <vector>

namespace test {

/// Notes the name of every test building that starts, in start order.
struct BuildingStartLog : cw::Component {
    static std::vector<std::string>& names() {
        static std::vector<std::string> n;
        return n;
    }
    static int& clones() {
        static int n = 0;
        return n;
    }
    void awake() override { ++clones(); }
    void start() override { names().push_back(gameObject().name); }
};

class PersistenceTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        cw::Registry::global().type<BuildingStartLog>("TestBuildingStartLog");
        BuildingStartLog::names().clear();
        BuildingStartLog::clones() = 0;
        for (const game::BuildingKind& k : game::buildingKinds()) {
            std::string text = R"({"root": {"name": ")" + std::string(k.kind) +
                               R"(", "components": [{"type": ")" + std::string(k.recorder) +
                               R"("}, {"type": "TestBuildingStartLog"}]}})";
            templates_[size_t(k.id)] = addTemplate(templateName(k), text);
        }
    }

    static std::string templateName(const game::BuildingKind& k) {
        return "TestBuilt" + std::string(k.kind);
    }
    [[nodiscard]] cw::TemplateRef tmpl(game::BuildKind k) const {
        return cw::TemplateRef(templates_[size_t(k)]);
    }

    /// Build mode as the building side runs it: the count key goes up on entry,
    /// then OK clones the finished building (which records itself at its start).
    cw::GameObject* build(game::BuildKind k, cw::Vec3 pos, cw::Vec3 euler = {}) {
        game::raiseCountKey(store, game::buildingKind(k));
        cw::GameObject* o = world->clone(tmpl(k), pos, cw::Quat::euler(euler));
        frames(1);
        return o;
    }
    void cancelBuild(game::BuildKind k) {
        game::raiseCountKey(store, game::buildingKind(k));
        frames(1);
    }

    /// The main scene's persistence objects. The SaveLoad object starts at
    /// (5, 0, 5); the player at `playerPos` facing `playerEuler`.
    std::string mainSceneText(const std::string& extraObjects = "",
                              cw::Vec3 playerPos = {1, 2, 3},
                              cw::Vec3 playerEuler = {0, 0, 0}) const {
        auto vec = [](cw::Vec3 v) {
            return "[" + std::to_string(v.x) + "," + std::to_string(v.y) + "," +
                   std::to_string(v.z) + "]";
        };
        std::string fields;
        for (const game::BuildingKind& k : game::buildingKinds())
            fields += ", \"" + std::string(k.templateField) + "\": \"" + templateName(k) + "\"";
        std::string text = R"({"objects": [)";
        if (!extraObjects.empty()) text += extraObjects + ",";
        text += R"(
            {"name": "Player", "tag": "Player", "position": )" + vec(playerPos) +
                R"(, "rotation": )" + vec(playerEuler) + R"(},
            {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
                {"name": "SavedCanvas", "active": false, "components": [
                    {"type": "RectTransform"}, {"type": "Text", "text": "Game saved"}]},
                {"name": "NotSavedCanvas", "active": false, "components": [
                    {"type": "RectTransform"}, {"type": "Text"}]}]},
            {"name": "SaveLoad", "position": [5, 0, 5], "components": [
                {"type": "SaveLoad", "savedCanvas": "HUD/SavedCanvas", "player": "Player",
                 "notSavedCanvas": "HUD/NotSavedCanvas", "notSavedText": "HUD/NotSavedCanvas")" +
                fields + R"(}]}
        ]})";
        return text;
    }
    void loadMainScene(const std::string& extraObjects = "", cw::Vec3 playerPos = {1, 2, 3},
                       cw::Vec3 playerEuler = {0, 0, 0}) {
        loadSceneText(mainSceneText(extraObjects, playerPos, playerEuler), "PersistenceMain");
    }

    /// Buildings of kind `k` that stand (not being removed), in creation order.
    [[nodiscard]] std::vector<cw::GameObject*> live(game::BuildKind k) const {
        std::vector<cw::GameObject*> out;
        world->forEachObject([&](cw::GameObject& o) {
            if (auto* r = o.getComponent<game::BuildingRecord>();
                r && r->kind().id == k && !o.pendingDestroy())
                out.push_back(&o);
        });
        return out;
    }
    [[nodiscard]] bool stored(const std::string& key) const {
        return store.snapshot().count(key) != 0;
    }
    [[nodiscard]] game::SaveLoad* saveLoad() const { return find<game::SaveLoad>(); }

private:
    std::array<const cw::TemplateAsset*, game::kBuildKindCount> templates_{};
};

/// Two rotations are the same turn (q and -q included).
inline ::testing::AssertionResult sameRotation(cw::Quat a, cw::Quat b, float tol = 1e-4f) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    if (d > 1 - tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rotations differ: (" << a.x << "," << a.y << "," << a.z << "," << a.w << ") vs ("
           << b.x << "," << b.y << "," << b.z << "," << b.w << ")";
}

} // namespace test
