// audio.h — sound effects and ambience, synthesised at start, mixed by SDL.
//
//   Audio::open      starts SDL audio; without a device everything stays silent
//   Audio::openInBackground  the same on a thread of its own, for the start
//   Audio::hasClip   whether a clip of that name exists
//   Audio::play      one shot of a clip at a volume
//   Audio::setLoop   starts or stops a looping clip (fades in and out)
//   Audio::mix       the mixer itself (the device callback calls it; tests too)
//   Audio::setPaused silence while the game is in the background
//   Audio as cw::AudioBackend  the engine's plays, quieter with distance from
//                    the listener (set each frame to the player or the camera)
//
// Clips ("hit", "chop", "stone", "metal", "death", "eat", "drink", "sleep",
// "popup", "punch", "croc", "cry", "levelup", "click", "build", "craft",
// "splash", "coin", and the loops "waves" and "storm") are made from noise,
// filters, sweeps and envelopes, so the game ships no sound files.
#pragma once

#include "engine/audio.h"

#include <cstdint>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace cw::desktop {

class Audio final : public cw::AudioBackend {
public:
    static constexpr int kSampleRate = 44100;

    Audio(); // synthesises every clip (on a thread of its own where there are threads)
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// Opens the default output device. Returns whether sound is audible; a
    /// failure is not an error, the game just plays silently.
    bool open();
    /// Opens the device as open() does, without waiting for it: finding no
    /// sound server can take a tenth of a second, which the first picture
    /// need not wait for. What is played meanwhile sounds once it is open.
    /// Where there are no threads this is open().
    void openInBackground();
    void close();
    [[nodiscard]] bool audible() const;

    [[nodiscard]] bool hasClip(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> clipNames() const;
    /// The clip's mono samples at kSampleRate, or null for an unknown name.
    [[nodiscard]] const std::vector<float>* clip(std::string_view name) const;

    /// Plays a clip once; unknown names are ignored.
    void play(std::string_view name, float volume = 1);
    /// Starts (on) or stops (off) the clip as a loop; repeated calls change nothing.
    void setLoop(std::string_view name, bool on);
    [[nodiscard]] bool looping(std::string_view name) const;
    /// The engine's play: `clip` at `volume`, fainter the further `position`
    /// is from the listener (full within 6 m, a quarter at about 50 m).
    void play(const std::string& clip, float volume, Vec3 position) override;
    void setListener(Vec3 p) { listener_ = p; hasListener_ = true; }
    /// Master volume 0..1.
    void setVolume(float volume);
    /// Paused, the device plays nothing and the game's sounds wait where they are.
    void setPaused(bool paused);
    [[nodiscard]] bool paused() const { return paused_; }
    /// The player's two volumes, 0..1: one-shot sounds, and the looping sea and storm.
    void setVolumes(float sound, float music);

    /// Mixes `frames` stereo frames (interleaved L, R) of everything playing.
    void mix(float* out, int frames);
    /// Voices currently sounding (one-shots and loops, including fading ones).
    [[nodiscard]] int activeVoices() const;

private:
    struct Voice {
        const std::vector<float>* samples = nullptr;
        size_t pos = 0;
        float volume = 1;
        bool loop = false;
        std::string loopName; // loops only
        float gain = 0;       // loops fade towards `target`
        float target = 1;
    };

    using Clips = std::map<std::string, std::vector<float>, std::less<>>;

    static void callback(void* self, uint8_t* stream, int len);
    /// The clips, once their synthesis has finished (the game's thread only).
    const Clips& clips() const;
    /// Starts SDL audio and opens the default device: the device, or 0.
    static uint32_t openDevice(void* self);
    void attach(uint32_t device);
    void finishOpening();

    mutable std::future<Clips> making_; // valid until the clips are taken
    mutable Clips clips_;
    std::thread opener_;
    mutable std::mutex deviceMutex_; // device_, ownsSubsystem_ and paused_ while opener_ runs
    std::vector<Voice> voices_;
    mutable std::mutex mutex_;
    float master_ = 0.8f;
    float sound_ = 1, music_ = 1;
    Vec3 listener_;
    bool hasListener_ = false;
    uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
    bool paused_ = false;
};

} // namespace cw::desktop
