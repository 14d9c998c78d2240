// notices.cpp — showing the queued answers one after another.
#include "hints/notices.h"

#include "hints/notice_board.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

void Notices::start() {
    hints::clearNotices();
    if (cw::GameObject* p = panel.get()) p->setActive(false);
}

void Notices::update() {
    age_ += world().deltaTime();
    if (shown_.empty() || age_ >= readAtLeast) {
        if (auto n = hints::take()) {
            // The same answer again while it is up is said once: it stays up longer.
            const bool again = n->text == shown_;
            shown_ = n->text;
            age_ = 0;
            if (cw::Text* t = text.get()) t->text = shown_;
            const cw::ClipRef& clip = n->tone == hints::Tone::Done      ? doneClip
                                      : n->tone == hints::Tone::Refused ? refusedClip
                                                                        : warningClip;
            if (auto* src = getComponent<cw::AudioSource>(); src && clip && !again) src->playOneShot(clip);
        }
    }
    if (!shown_.empty() && age_ >= showFor) shown_.clear();
    if (cw::GameObject* p = panel.get()) p->setActive(!shown_.empty());
}

} // namespace game
