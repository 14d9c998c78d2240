// fuzz_corpus_test.cpp — every fuzz seed played again: the project's own scenes,
// templates and runner scripts, and the inputs that once crashed a target
// (fuzz/corpus/<target>/crash-*).
//
//   FuzzCorpusTest.EveryKeptInputLoadsOrFailsCleanly   scene, template, script and
//                                                      settings inputs through the
//                                                      fuzz targets' own code
//                                                      (fuzz_inputs.h, fuzz_seeds.h)
//
// A finding shows here as a crash or, in the sanitizer build, a sanitizer report.
#include "../../fuzz/fuzz_inputs.h"
#include "../../fuzz/fuzz_seeds.h"

#include "reliability/reliability_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(FuzzCorpusTest, EveryKeptInputLoadsOrFailsCleanly) {
    struct Target {
        const char* name;
        std::function<void(std::string_view)> play;
    };
    int scriptsPlayed = 0;
    const Target targets[] = {{"scene", fuzzing::scene},
                              {"template", fuzzing::templ},
                              {"script", [&](std::string_view text) {
                                   // The closing line shows the session opened and played.
                                   scriptsPlayed += fuzzing::script(text).find(" passed, ") != std::string::npos;
                               }},
                              {"prefs", fuzzing::prefs}};
    for (const Target& t : targets) {
        const std::vector<fs::path> files = fuzzing::seedFiles(t.name);
        ASSERT_FALSE(files.empty()) << "no seed inputs for " << t.name;
        for (const fs::path& f : files) {
            SCOPED_TRACE(f.string());
            t.play(reliability::readAll(f.string()));
        }
    }
    EXPECT_GT(scriptsPlayed, 0) << "no script input reached a session";
}

} // namespace
