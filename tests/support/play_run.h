// play_run.h — one whole run of the game on a store file, for tests that play
// several runs in a row (what a second start finds of the first).
//
//   playRun(diag, scene, store, script)   opens a headless session on the
//                                          store, plays the runner script from
//                                          the scene, closes; the runner's output
#pragma once

#include "runner/script.h"
#include "runner/session.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

namespace cw::testing {

inline std::string playRun(std::ostream& diag, const std::string& scene, const std::string& store,
                           const std::string& script) {
    GameSession s(&diag);
    AppOptions o;
    o.headless = true;
    o.scene = scene;
    o.storePath = store;
    std::string err;
    EXPECT_TRUE(s.open(o, &err)) << err;
    std::ostringstream out;
    ScriptRunner r(s, out);
    std::istringstream in(script);
    r.run(in);
    r.finish();
    return out.str();
}

} // namespace cw::testing
