// fuzz_inputs.h — what each fuzz target does with one input; shared by the
// libFuzzer targets (fuzz/*_fuzz.cpp) and the regression test that plays every
// kept input again (tests/reliability/fuzz_corpus_test.cpp).
//
//   fuzzing::scene     the text as a scene file: parsed and validated; a scene that
//                      loads is built into a world (objects, references, awake)
//   fuzzing::templ     the text as a template file: parsed, validated, cloned
//   fuzzing::script    the text as a runner script: every line split into words,
//                      each word read as a number and a comparison, and every line
//                      played against a fresh session of the runner's test scene
//   fuzzing::prefs     the text as the player's settings file: read, and when it
//                      reads, written and read back to the same settings
//
// Inputs may fail to load or give error lines: only crashes, sanitizer reports
// and hangs are findings. Scenes with a terrain are parsed but not built (their
// navigation mesh makes one input take a second), and long `frames`/`seconds`/
// `monkey` lines are skipped, so one input stays fast.
#pragma once

#include "core/game_registry.h"
#include "engine/ads.h"
#include "engine/assets.h"
#include "platform/player_prefs.h"
#include "engine/registry.h"
#include "platform/store.h"
#include "engine/terrain.h"
#include "engine/world.h"
#include "runner/script.h"
#include "runner/script_text.h"
#include "runner/session.h"

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <typeindex>

namespace fuzzing {

struct Loader {
    cw::MemoryStore store;
    cw::LocalAdService ads{false};
    cw::AssetLibrary assets{CASTAWAY_ASSETS_DIR};
    cw::World world;
    Loader() {
        world.setSceneProvider(&assets);
        world.setStore(&store);
        world.setAds(&ads);
    }
};

inline Loader& loader() {
    static Loader* l = [] {
        game::registerGame(cw::Registry::global());
        cw::Registry::global().resetStatics();
        return new Loader();
    }();
    l->world.makeCurrent();
    return *l;
}

inline bool hasTerrain(const cw::PreparedTree& tree) {
    for (const auto& o : tree.objects)
        for (const auto& c : o.components)
            if (c.type && c.type->type == std::type_index(typeid(cw::Terrain))) return true;
    return false;
}

inline void scene(std::string_view text) {
    Loader& l = loader();
    std::string err;
    const cw::SceneAsset* s = l.assets.sceneFromText("FuzzScene", std::string(text), "fuzz.json", &err);
    if (!s || hasTerrain(s->tree)) return;
    l.assets.build(l.world, *s);
    l.world.clearScene();
}

inline void templ(std::string_view text) {
    Loader& l = loader();
    std::string err;
    const cw::TemplateAsset* t = l.assets.templateFromText("FuzzTemplate", std::string(text), "fuzz.json", &err);
    if (!t || hasTerrain(t->tree)) return;
    l.world.clone(cw::TemplateRef(t), {1, 2, 3}, cw::Quat::euler(0, 30, 0));
    l.world.clearScene();
}

// A line that would run for long: a big frame count or many seconds.
inline bool tooLong(const std::vector<cw::qa::Token>& w) {
    if (w.empty() || w[0].quoted) return false;
    const std::string& c = w[0].text;
    if (c != "frames" && c != "seconds" && c != "monkey") return false;
    if (w.size() < 2) return false;
    auto n = cw::qa::parseNumber(w[1].text);
    return !n || *n > 30 || *n < 0 || c == "monkey";
}

/// A settings file the game reads must survive its own writing: what is read,
/// written and read again is the same, and a second writing changes nothing
/// (the first may round a value to the file's two decimals).
inline void prefs(std::string_view text) {
    cw::PlayerPrefs read;
    std::string why;
    if (!cw::parsePrefs(text, read, &why)) return;
    const std::string once = cw::formatPrefs(read);
    cw::PlayerPrefs again;
    if (!cw::parsePrefs(once, again, &why)) std::abort();
    if (cw::formatPrefs(again) != once) std::abort();
}

/// Returns what the runner printed (empty when the session did not open).
inline std::string script(std::string_view text) {
    // The words, numbers and comparisons on their own.
    std::vector<std::vector<cw::qa::Token>> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        try {
            auto words = cw::qa::tokenize(line);
            for (size_t i = 0; i < words.size(); ++i) {
                const std::string& t = words[i].text;
                if (auto n = cw::qa::parseNumber(t)) (void)cw::qa::formatDouble(*n);
                (void)cw::qa::parseInteger(t);
                if (auto op = cw::qa::parseCompareOp(t); op && i > 0 && i + 1 < words.size())
                    (void)cw::qa::compareValues(words[i - 1].text, *op, words[i + 1].text);
            }
            lines.push_back(std::move(words));
        } catch (const cw::qa::ScriptError&) {
            lines.emplace_back();
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Every line played against a fresh session of the runner's small test scene.
    std::ostringstream diag, out;
    cw::GameSession session(&diag);
    cw::AppOptions o;
    o.headless = true;
    o.assetsDir = std::string(CASTAWAY_TEST_DATA) + "/runner/assets";
    o.storePath = ":memory:";
    std::string err;
    if (!session.open(o, &err)) return {};
    cw::ScriptRunner runner(session, out);
    start = 0;
    int n = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (size_t(n) < lines.size() && !tooLong(lines[size_t(n)])) runner.runLine(line, n + 1);
        ++n;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    runner.finish();
    return out.str();
}

} // namespace fuzzing
