// browser.cpp — the page bridge on a native host: there is no page, so every call
// into it does nothing (the store is a plain file, Export and Import are command
// line options, and nothing paces or sizes a canvas).
#include "app/frontend/browser.h"

namespace cw::desktop::browser {

void attach(Lifecycle*, GameSession*, const std::vector<UiTarget>*) {}

StoreFlusher* storeFlusher() { return nullptr; }
void frameShown() {}
void setPlaying(bool) {}
void setRenderScale(float) {}
bool carriesSaves() { return false; }
void exportSave() {}
void importSave() {}
std::string storageLine() { return {}; }

} // namespace cw::desktop::browser
