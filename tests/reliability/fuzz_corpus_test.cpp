// fuzz_corpus_test.cpp — every kept fuzz input played again: the seed corpora and
// the inputs that once crashed a target (fuzz/corpus/<target>/crash-*).
//
//   FuzzCorpusTest.EveryKeptInputLoadsOrFailsCleanly   scene, template and script
//                                                      inputs through the fuzz
//                                                      targets' own code (fuzz_inputs.h)
//
// A finding shows here as a crash or, in the sanitizer build, a sanitizer report.
#include "../../fuzz/fuzz_inputs.h"

#include "reliability/reliability_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(FuzzCorpusTest, EveryKeptInputLoadsOrFailsCleanly) {
    struct Target {
        const char* dir;
        std::function<void(std::string_view)> play;
    };
    int scriptsPlayed = 0;
    const Target targets[] = {{"scene", fuzzing::scene},
                              {"template", fuzzing::templ},
                              {"script", [&](std::string_view text) {
                                   // The closing line shows the session opened and played.
                                   scriptsPlayed += fuzzing::script(text).find(" passed, ") != std::string::npos;
                               }}};
    const fs::path corpus = fs::path(CASTAWAY_TEST_DATA).parent_path().parent_path() / "fuzz" / "corpus";
    for (const Target& t : targets) {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(corpus / t.dir))
            if (e.is_regular_file()) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        ASSERT_FALSE(files.empty()) << "no inputs in " << (corpus / t.dir);
        for (const fs::path& f : files) {
            SCOPED_TRACE(f.string());
            t.play(reliability::readAll(f.string()));
        }
    }
    EXPECT_GT(scriptsPlayed, 0) << "no script input reached a session";
}

} // namespace
