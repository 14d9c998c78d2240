// store_transfer.h — the settings file carried as one file: out, and back in.
//
//   exportStore(store, to)   a whole, checked copy of the store at `to` (a new
//                            file: nothing there is written over)
//   importStore(from, store) `from` checked as strictly as the store's own open
//                            checks it and copied in whole beside the store; only
//                            then the store steps aside (kept as
//                            `.before-import-<time>`) and the copy takes its place
//
// Both refuse while a copy of the game has the store open (its lock is held),
// and answer with one line for the player, empty when done.
#pragma once

#include <string>

namespace cw {

[[nodiscard]] std::string exportStore(const std::string& storePath, const std::string& to);
[[nodiscard]] std::string importStore(const std::string& from, const std::string& storePath);

} // namespace cw
