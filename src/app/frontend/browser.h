// browser.h — what the desktop frontend needs from the page when it runs in a
// browser; nothing natively. Implemented per host: app/browser/browser.cpp, and
// the do-nothing app/native/browser.cpp.
//
//   browser::storeFlusher     writes the browser's in-memory files out to
//                             IndexedDB (the page's shell.js does the writing)
//   browser::attach           the running game the page's calls reach: its
//                             lifecycle, its session and its touch targets
//   browser::carriesSaves     the settings screen offers Export / Import (the page
//                             downloads the store, or takes a file the player picks)
//   browser::storageLine      what the settings screen says of the browser's storage
//   browser::frameShown       after every frame drawn: the first tells the page the
//                             game is on screen (the loading screen goes, the time
//                             to the first frame is taken); a back gesture's
//                             Escape is let go after two
//   browser::setPlaying       the game is being played (the page keeps the screen
//                             on) or waits (paused, a settings screen, an advert)
//   browser::setRenderScale   the drawing buffer's share of the resolution the page
//                             started with, as the frame governor steps it
//
// The page calls in through _castaway_background(hidden), _castaway_back(),
// _castaway_store_flushed(id, how), _castaway_storage_state(persisted, bytes)
// and _castaway_check_store(path); shell.js documents its side. For QA and
// tests, _castaway_qa(EXPR) answers a runner expression ("x PlayerController")
// _castaway_qa_do(LINE) carries out a runner command ("goto BobbiesZone") and
// _castaway_ui_targets() lists what a finger can touch, as JSON.
#pragma once

#include "engine/render_build.h"
#include "platform/store.h"

#include <string>
#include <vector>

namespace cw {
class GameSession;
}

namespace cw::desktop {
class Lifecycle;
}

namespace cw::desktop::browser {

/// nullptr natively: there a synced file is already durable.
[[nodiscard]] StoreFlusher* storeFlusher();
/// The game the page's calls reach; all nullptr: none running.
void attach(Lifecycle* lifecycle, GameSession* session, const std::vector<UiTarget>* targets);
void frameShown();
void setPlaying(bool playing);
void setRenderScale(float scale);
/// False natively: there the command line carries the store (--export, --import).
[[nodiscard]] bool carriesSaves();
void exportSave();
void importSave();
/// "Storage kept by the browser: 52 kB used" (or that it may clear it); empty natively.
[[nodiscard]] std::string storageLine();

} // namespace cw::desktop::browser
