// dev_overlay.h — the developer overlay (F1): what the game is made of, live.
//
//   DevSection       one column: a title and its lines
//   collectDevInfo   the world's objects (tree order, active or not, tag), the
//                    game's shared class-wide state and the store's keys, as text
//   DevOverlay       F1 shows and hides it, Page Up / Page Down and the mouse
//                    wheel scroll the column under the pointer; drawn as
//                    interface items on top of the frame
//
// Drawn with the game's own interface renderer (a panel and lines of text),
// so it needs nothing beyond what the frontend already has and goes to the
// browser build unchanged.
#pragma once

#include "engine/render_list.h"

#include <SDL.h>

#include <array>
#include <string>
#include <vector>

namespace cw {
class World;
class Store;
} // namespace cw

namespace cw::desktop {

struct DevSection {
    std::string title;
    std::vector<std::string> lines;
    int scroll = 0; // first line shown
};

enum DevColumn { kDevObjects, kDevShared, kDevStore, kDevColumns };

/// Fills the three columns' titles and lines; `store` may be null.
void collectDevInfo(const World& world, const Store* store, std::array<DevSection, kDevColumns>& out);

class DevOverlay {
public:
    [[nodiscard]] bool visible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }
    /// F1 toggles; while shown, Page Up/Down and the wheel scroll. True when the
    /// event was the overlay's (the game does not see it then).
    bool handle(const SDL_Event& e, int viewW, int viewH);
    /// Re-reads the world, shared state and store (only while shown).
    void update(const World& world, const Store* store);
    /// The panel and its text on top of everything else in `list`.
    void append(RenderList& list) const;

    [[nodiscard]] const DevSection& section(DevColumn c) const { return sections_[c]; }
    /// Lines each column has room for in a viewport of that height.
    [[nodiscard]] static int rowsFor(int viewH);

private:
    void scroll(DevColumn c, int by, int viewH);
    [[nodiscard]] static DevColumn columnAt(float x, int viewW);

    bool visible_ = false;
    int pointerX_ = 0;
    int lastViewH_ = 720;
    std::array<DevSection, kDevColumns> sections_;
};

} // namespace cw::desktop
