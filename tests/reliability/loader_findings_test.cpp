// loader_findings_test.cpp — inputs the fuzzers found that once broke the scene
// and template loader or the runner's line parser, each with the clear answer
// it gives now (the raw inputs also sit in fuzz/corpus/<target>/crash-*).
//
//   LoaderFindingsTest.NumberTooBigForADouble   "1e400"-like numbers: the JSON
//                                               library's overflow error became an
//                                               escaping exception (the program
//                                               aborted while validating assets)
//   LoaderFindingsTest.NamesStayInTheirFolder   scene and template names from data
//                                               or a script ("../x") were joined to
//                                               the folder unchecked and read any
//                                               .json file on the machine
#include "core/game_registry.h"
#include "engine/assets.h"
#include "engine/registry.h"
#include "runner/script.h"
#include "runner/session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using ::testing::HasSubstr;

TEST(LoaderFindingsTest, NumberTooBigForADouble) {
    game::registerGame(cw::Registry::global());
    cw::AssetLibrary assets{CASTAWAY_ASSETS_DIR};
    struct Case {
        const char* text;
        bool scene;
    };
    const Case cases[] = {
        {"777E7777776", false},
        {R"({"root": {"name": "Rock", "position": [1e400, 0, 0]}})", false},
        {R"({"objects": [{"name": "Rock", "scale": [1, -1e999, 1]}]})", true},
    };
    for (const Case& c : cases) {
        std::string err;
        const bool loaded = c.scene ? assets.sceneFromText("Finding", c.text, "finding.json", &err) != nullptr
                                    : assets.templateFromText("Finding", c.text, "finding.json", &err) != nullptr;
        EXPECT_FALSE(loaded) << c.text;
        EXPECT_THAT(err, HasSubstr("finding.json: ")) << c.text;
        EXPECT_THAT(err, HasSubstr("number overflow")) << c.text;
    }
}

TEST(LoaderFindingsTest, NamesStayInTheirFolder) {
    game::registerGame(cw::Registry::global());
    // A valid scene and template file outside the assets folder.
    const std::string outside = std::filesystem::temp_directory_path().string() + "/castaway-outside-" +
                                std::to_string(getpid());
    std::ofstream(outside + ".json") << R"({"objects": [{"name": "Stray"}], "root": {"name": "Stray"}})";
    cw::AssetLibrary assets{CASTAWAY_ASSETS_DIR};
    const std::string up = "../../../../../../../../.." + outside;
    std::string err;
    EXPECT_EQ(assets.scene(up, &err), nullptr);
    EXPECT_THAT(err, HasSubstr("not a path"));
    err.clear();
    EXPECT_EQ(assets.templ(up, &err), nullptr);
    EXPECT_THAT(err, HasSubstr("not a path"));
    err.clear();
    const std::string scene = R"({"objects": [{"template": ")" + up + R"(", "name": "X"}]})";
    EXPECT_EQ(assets.sceneFromText("Finding", scene, "finding.json", &err), nullptr);
    EXPECT_THAT(err, HasSubstr("no template"));
    // The runner's `scene` command goes through the same names.
    std::ostringstream diag, out;
    cw::GameSession session(&diag);
    cw::AppOptions o;
    o.headless = true;
    o.assetsDir = std::string(CASTAWAY_TEST_DATA) + "/runner/assets";
    o.storePath = ":memory:";
    ASSERT_TRUE(session.open(o, &err)) << err;
    cw::ScriptRunner runner(session, out);
    runner.runLine("scene " + up, 1);
    EXPECT_THAT(out.str(), HasSubstr("error: line 1: cannot load scene"));
    EXPECT_THAT(out.str(), HasSubstr("not a path"));
    std::filesystem::remove(outside + ".json");
}

} // namespace
