// notices.h — the notice line: one short answer at a time, with its sound.
//
//   Notices::start    empties what an earlier scene left in the queue
//   Notices::update   takes the next notice once the current one has been
//                     read, shows it in `panel` / `text` and plays the tone's
//                     clip on its own audio source; hides the line when done;
//                     the same notice again while it is up keeps it up, silently
#pragma once

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

#include <string>

namespace game {

class Notices final : public cw::Component {
public:
    cw::ObjRef panel;
    cw::Ref<cw::Text> text;
    cw::ClipRef doneClip;
    cw::ClipRef refusedClip;
    cw::ClipRef warningClip;
    float showFor = 2.6f;   // seconds a notice stays up when nothing follows it
    float readAtLeast = 0.9f; // seconds before a newer notice may replace it

    void start() override;
    void update() override;

    [[nodiscard]] const std::string& shown() const { return shown_; }

private:
    std::string shown_;
    float age_ = 0;
};

} // namespace game
