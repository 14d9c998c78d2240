// dump.h — the runner's `dump`: the game's state as one line of JSON.
//
//   {"fields":{"Owner.field":V,...},"frame":N,"log":["..."],"scene":"S","time":T}
//
// Keys are sorted and numbers are written in their shortest form, so the same
// script, seed and store give the same line byte for byte.
#pragma once

#include <string>

namespace cw {
class GameSession;
}

namespace cw::qa {

[[nodiscard]] std::string dumpLine(GameSession& s);

} // namespace cw::qa
