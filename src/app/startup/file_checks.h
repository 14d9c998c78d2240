// file_checks.h — the files a command line names, checked before anything opens them.
//
//   checkOptionFiles   --store must be a settings file or nothing yet, and is
//                      not for --replay; --record must not be the store or a
//                      file that goes with it (log, journal, shared memory,
//                      lock, the player's settings), the script or the replay,
//                      nor a file already there unless --overwrite-record says so
//   sameFile           two names for one file (device and inode), or one name
//                      twice for a file not made yet
//
// A mistyped option must never cost the player a file: the settings file is
// moved aside when damaged and a record is written from its first byte, so
// both are refused outright when they would land on something else.
#pragma once

#include "runner/options.h"

#include <string>

namespace cw {

/// Empty when the files are fine; otherwise one line ("castaway: ...") for
/// the caller to print before it exits with status 2.
[[nodiscard]] std::string checkOptionFiles(const AppOptions& options);

/// True when `a` and `b` are the same file; "-" is standard input.
[[nodiscard]] bool sameFile(const std::string& a, const std::string& b);

} // namespace cw
