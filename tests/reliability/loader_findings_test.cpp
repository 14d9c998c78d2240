// loader_findings_test.cpp — inputs the fuzzers found that once broke the scene
// and template loader or the runner's line parser, each with the clear answer
// it gives now (the raw inputs also sit in fuzz/corpus/<target>/crash-*).
//
//   LoaderFindingsTest.NumberTooBigForADouble   "1e400"-like numbers: the JSON
//                                               library's overflow error became an
//                                               escaping exception (the program
//                                               aborted while validating assets)
#include "core/game_registry.h"
#include "platform/assets.h"
#include "platform/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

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

} // namespace
