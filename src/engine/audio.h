// audio.h — audio sources and the audio system behind them.
//
//   AudioSource        plays its own clip from the start, or any clip once
//   AudioBackend       what really makes sound (the desktop frontend); none headless
//   AudioSystem        counts every play by clip name, forwards to the backend
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

#include <string>
#include <unordered_map>

namespace cw {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(const std::string& clip, float volume, Vec3 position) = 0;
};

class AudioSystem {
public:
    void play(const ClipRef& clip, float volume, Vec3 position);
    [[nodiscard]] int plays(const std::string& clip) const;
    void setBackend(AudioBackend* b) { backend_ = b; }
    void setListener(Vec3 p) { listener_ = p; }
    [[nodiscard]] Vec3 listener() const { return listener_; }
    [[nodiscard]] const std::unordered_map<std::string, int>& counts() const { return counts_; }

private:
    std::unordered_map<std::string, int> counts_;
    AudioBackend* backend_ = nullptr;
    Vec3 listener_;
};

class AudioSource final : public Component {
public:
    ClipRef clip;
    float volume = 1;
    bool playOnAwake = false;
    /// Plays the source's own clip from the start.
    void play();
    /// Plays `c` once on top of whatever plays.
    void playOneShot(const ClipRef& c, float volumeScale = 1);
    void start() override;
};

} // namespace cw
