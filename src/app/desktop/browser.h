// browser.h — what the desktop frontend needs from the page when it runs in a
// browser; nothing natively.
//
//   browser::storeFlusher     writes the browser's in-memory files out to
//                             IndexedDB (the page's shell.js does the writing)
//   browser::setLifecycle     where the page's background and back-gesture calls go
//   browser::firstFrameShown  tells the page the game is on screen (the loading
//                             screen goes, the time to the first frame is taken)
//
// The page calls in through _castaway_background(hidden), _castaway_back() and
// _castaway_store_flushed(id, ok); shell.js documents its side.
#pragma once

#include "platform/store.h"

namespace cw::desktop {
class Lifecycle;
}

namespace cw::desktop::browser {

/// nullptr natively: there a synced file is already durable.
[[nodiscard]] StoreFlusher* storeFlusher();
/// The lifecycle the page's calls reach (nullptr: none running).
void setLifecycle(Lifecycle* lifecycle);
void firstFrameShown();

} // namespace cw::desktop::browser
