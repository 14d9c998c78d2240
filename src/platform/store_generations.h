// store_generations.h — the last good copy kept beside the settings file.
//
//   previousPath(path)       where it lives: `settings.sqlite.previous`
//   keepPrevious(db, path)   after a durable commit: the database copied beside
//                            (`.previous-new`), checked, and only then renamed
//                            over the old copy, so one good copy is always there
//   restorePrevious(path)    the file at `path` was moved aside as damaged: the
//                            copy takes its place when it checks out
//
// A file damaged on the disk, or a write cut off where the journal cannot help
// (a browser that kept only part of the file), then costs the player the time
// since the last save instead of the camp.
#pragma once

#include <string>

struct sqlite3;

namespace cw::store_generations {

[[nodiscard]] std::string previousPath(const std::string& path);
/// False when the copy could not be made or did not check out (the old one stays).
[[nodiscard]] bool keepPrevious(sqlite3* db, const std::string& path);
/// True when the copy checked out and now sits at `path` (it is moved, not copied:
/// a copy that later fails the full check is never put back twice).
[[nodiscard]] bool restorePrevious(const std::string& path);

} // namespace cw::store_generations
