// audio.cpp — play counting and forwarding to the backend.
#include "engine/audio.h"

#include "engine/object.h"
#include "engine/world.h"

namespace cw {

// Counts each play of a valid clip by name, then hands it to the backend if one is set; sources
// send their plays here with their object's position.
void AudioSystem::play(const ClipRef& clip, float volume, Vec3 position) {
    if (!clip) return;
    ++counts_[clip.name];
    if (backend_) backend_->play(clip.name, volume, position);
}

int AudioSystem::plays(const std::string& clip) const {
    auto it = counts_.find(clip);
    // Asking about an unplayed clip gives 0 and adds no entry.
    return it == counts_.end() ? 0 : it->second;
}

void AudioSource::play() { world().audio().play(clip, volume, gameObject().position()); }

void AudioSource::playOneShot(const ClipRef& c, float volumeScale) {
    world().audio().play(c, volume * volumeScale, gameObject().position());
}

void AudioSource::start() {
    if (playOnAwake) play();
}

} // namespace cw
