// dump.cpp — one sorted JSON line of the game's state.
#include "runner/dump.h"

#include "engine/registry.h"
#include "runner/script_text.h"
#include "runner/session.h"

#include <nlohmann/json.hpp>

#include <string>

namespace cw::qa {

std::string dumpLine(GameSession& s) {
    nlohmann::json fields = nlohmann::json::object(); // std::map underneath: sorted keys
    for (const StaticField& f : Registry::global().staticFields()) {
        std::string key = f.owner + "." + f.name;
        switch (f.kind) {
        case FieldKind::Int: fields[key] = int64_t(f.read()); break;
        case FieldKind::Bool: fields[key] = f.read() != 0 ? 1 : 0; break;
        default:
            // The float's own shortest text, read back as a double, prints the same.
            fields[key] = parseNumber(f.format()).value_or(f.read());
            break;
        }
    }
    nlohmann::json j = nlohmann::json::object();
    j["fields"] = std::move(fields);
    j["frame"] = s.world().frameCount();
    j["log"] = s.world().logLines();
    j["scene"] = s.world().sceneName();
    j["time"] = s.world().time();
    // Replace invalid UTF-8 in log lines rather than throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace cw::qa
