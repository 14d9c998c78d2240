// audio.cpp — clip synthesis and the voice mixer.
//
//   Synth helpers  noise, one-pole filters, sweeps, envelopes, loop seams
//   makeClips      every named clip
//   Audio          device, voices, mixing
#include "app/frontend/audio.h"

#include "platform/port.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace cw::desktop {

namespace {

constexpr float kRate = static_cast<float>(Audio::kSampleRate);
constexpr size_t kMaxVoices = 32;
constexpr float kLoopFadeSeconds = 0.4f;

using Samples = std::vector<float>;

size_t frames(float seconds) { return static_cast<size_t>(seconds * kRate); }
float timeAt(size_t i) { return static_cast<float>(i) / kRate; }

/// Deterministic white noise, so every run sounds the same.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

Samples noise(float seconds, uint32_t seed) {
    Samples s(frames(seconds));
    Noise n(seed);
    for (float& v : s) v = n.next();
    return s;
}

/// One-pole low-pass at `hz` (a function of time allows sweeps).
template <class F> void lowpassSweep(Samples& s, F hz) {
    float y = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float a = 1 - std::exp(-2 * kPi * hz(timeAt(i)) / kRate);
        y += a * (s[i] - y);
        s[i] = y;
    }
}
void lowpass(Samples& s, float hz) {
    // The sweep's coefficient once instead of per sample: the same numbers,
    // and the clips are made while the player waits for the first picture.
    const float a = 1 - std::exp(-2 * kPi * hz / kRate);
    float y = 0;
    for (float& v : s) {
        y += a * (v - y);
        v = y;
    }
}

void highpass(Samples& s, float hz) {
    Samples low = s;
    lowpass(low, hz);
    for (size_t i = 0; i < s.size(); ++i) s[i] -= low[i];
}

void bandpass(Samples& s, float lowHz, float highHz) {
    highpass(s, lowHz);
    lowpass(s, highHz);
}

/// Sharp attack, exponential decay to ~1/1000 over `decay` seconds.
void envelope(Samples& s, float attack, float decay) {
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = timeAt(i);
        const float a = attack > 0 ? std::min(t / attack, 1.0f) : 1.0f;
        s[i] *= a * std::exp(-6.9f * std::max(t - attack, 0.0f) / decay);
    }
}

enum class Wave { Sine, Square, Saw };

/// A tone whose frequency follows `hz(t)`.
template <class F> Samples tone(float seconds, Wave wave, F hz) {
    Samples s(frames(seconds));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        phase += hz(timeAt(i)) / kRate;
        phase -= std::floor(phase);
        switch (wave) {
        case Wave::Sine: s[i] = std::sin(2 * kPi * phase); break;
        case Wave::Square: s[i] = phase < 0.5f ? 0.6f : -0.6f; break;
        case Wave::Saw: s[i] = 2 * phase - 1; break;
        }
    }
    return s;
}

Samples sweep(float seconds, Wave wave, float from, float to) {
    return tone(seconds, wave, [=](float t) { return from * std::pow(to / from, t / seconds); });
}

/// Adds `b` into `a` at `atSeconds`, scaled by `gain`; `a` grows as needed.
void add(Samples& a, const Samples& b, float gain = 1, float atSeconds = 0) {
    const size_t at = frames(atSeconds);
    if (a.size() < at + b.size()) a.resize(at + b.size(), 0);
    for (size_t i = 0; i < b.size(); ++i) a[at + i] += b[i] * gain;
}

void normalise(Samples& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

/// Crossfades the last `seam` seconds over the start so the clip loops without a click.
void makeLoopable(Samples& s, float seam) {
    const size_t n = std::min(frames(seam), s.size() / 2);
    const size_t keep = s.size() - n;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        s[i] = s[i] * t + s[keep + i] * (1 - t);
    }
    s.resize(keep);
}

Samples knock(float hz, float decay, uint32_t seed) {
    Samples body = sweep(decay, Wave::Sine, hz * 1.6f, hz);
    envelope(body, 0.002f, decay);
    Samples click = noise(0.03f, seed);
    bandpass(click, 800, 5000);
    envelope(click, 0.0005f, 0.03f);
    add(body, click, 0.5f);
    return body;
}

std::map<std::string, Samples, std::less<>> makeClips() {
    std::map<std::string, Samples, std::less<>> c;

    { // a blow landing on a body
        Samples s = sweep(0.18f, Wave::Sine, 180, 55);
        envelope(s, 0.003f, 0.18f);
        Samples n = noise(0.08f, 11);
        lowpass(n, 900);
        envelope(n, 0.001f, 0.08f);
        add(s, n, 0.8f);
        c["hit"] = s;
    }
    { // an axe in wood: a dry crack and a low knock
        Samples s = noise(0.16f, 21);
        bandpass(s, 700, 2600);
        envelope(s, 0.001f, 0.12f);
        add(s, knock(130, 0.12f, 22), 0.7f);
        c["chop"] = s;
    }
    { // a pick on rock: bright click and a short ping
        Samples s = noise(0.12f, 31);
        bandpass(s, 1800, 6000);
        envelope(s, 0.0005f, 0.08f);
        Samples ping = tone(0.15f, Wave::Sine, [](float) { return 940.0f; });
        envelope(ping, 0.001f, 0.12f);
        add(s, ping, 0.35f);
        c["stone"] = s;
    }
    { // struck metal: inharmonic partials ringing out
        Samples s(frames(0.8f), 0);
        const float partials[][2] = {{620, 1}, {1483, 0.6f}, {2311, 0.4f}, {3197, 0.25f}};
        for (const auto& p : partials) {
            Samples t = tone(0.8f, Wave::Sine, [f = p[0]](float) { return f; });
            envelope(t, 0.001f, 0.8f * (1.2f - p[1] * 0.4f));
            add(s, t, p[1]);
        }
        c["metal"] = s;
    }
    { // the castaway falls: a slow falling groan
        Samples s = sweep(1.1f, Wave::Square, 360, 70);
        lowpass(s, 1200);
        envelope(s, 0.05f, 1.1f);
        c["death"] = s;
    }
    { // three crunchy bites
        Samples s;
        for (int i = 0; i < 3; ++i) {
            Samples bite = noise(0.09f, 41 + static_cast<uint32_t>(i));
            bandpass(bite, 900, 4000);
            envelope(bite, 0.004f, 0.08f);
            add(s, bite, 1, 0.13f * static_cast<float>(i));
        }
        c["eat"] = s;
    }
    { // gulps: rising bubbles
        Samples s;
        for (int i = 0; i < 4; ++i) {
            Samples blip = sweep(0.07f, Wave::Sine, 280 + 40.0f * static_cast<float>(i), 720);
            envelope(blip, 0.005f, 0.07f);
            add(s, blip, 1, 0.11f * static_cast<float>(i));
        }
        c["drink"] = s;
    }
    { // lying down to sleep: two soft falling tones
        Samples s = tone(0.7f, Wave::Sine, [](float t) { return 523.0f * (1 + 0.01f * std::sin(2 * kPi * 5 * t)); });
        envelope(s, 0.15f, 0.7f);
        Samples low = tone(0.9f, Wave::Sine, [](float t) { return 392.0f * (1 + 0.01f * std::sin(2 * kPi * 5 * t)); });
        envelope(low, 0.2f, 0.9f);
        add(s, low, 1, 0.45f);
        c["sleep"] = s;
    }
    { // a window opening
        Samples s = sweep(0.12f, Wave::Sine, 500, 1100);
        envelope(s, 0.005f, 0.12f);
        c["popup"] = s;
    }
    { // a fist: thump and slap
        Samples s = sweep(0.12f, Wave::Sine, 140, 60);
        envelope(s, 0.002f, 0.12f);
        Samples slap = noise(0.05f, 51);
        lowpass(slap, 2500);
        envelope(slap, 0.0005f, 0.05f);
        add(s, slap, 0.9f);
        c["punch"] = s;
    }
    { // a crocodile's growl: a rough low saw, shaken
        Samples s = tone(0.8f, Wave::Saw, [](float t) { return 68.0f + 6 * std::sin(2 * kPi * 3 * t); });
        Samples rasp = noise(0.8f, 61);
        lowpass(rasp, 400);
        add(s, rasp, 0.8f);
        for (size_t i = 0; i < s.size(); ++i) s[i] *= 0.6f + 0.4f * std::sin(2 * kPi * 14 * timeAt(i));
        lowpass(s, 700);
        envelope(s, 0.08f, 0.8f);
        c["croc"] = s;
    }
    { // a gull's cry: up, then falling, with a wobble
        Samples s = tone(0.55f, Wave::Sine, [](float t) {
            const float shape = t < 0.12f ? 1200 + 600 * t / 0.12f : 1800 - 900 * (t - 0.12f) / 0.43f;
            return shape * (1 + 0.03f * std::sin(2 * kPi * 22 * t));
        });
        Samples harm = tone(0.55f, Wave::Square, [](float t) { return t < 0.12f ? 1200 + 5000 * t : 1800 - 2093 * (t - 0.12f); });
        lowpass(harm, 3000);
        add(s, harm, 0.15f);
        envelope(s, 0.02f, 0.55f);
        c["cry"] = s;
    }
    { // level up: a rising arpeggio
        Samples s;
        const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f};
        for (int i = 0; i < 4; ++i) {
            Samples n = tone(i == 3 ? 0.4f : 0.12f, Wave::Square, [f = notes[i]](float) { return f; });
            lowpass(n, 3500);
            envelope(n, 0.004f, i == 3 ? 0.4f : 0.12f);
            add(s, n, 1, 0.09f * static_cast<float>(i));
        }
        c["levelup"] = s;
    }
    { // a button
        Samples s = tone(0.03f, Wave::Sine, [](float) { return 2000.0f; });
        Samples n = noise(0.01f, 71);
        add(s, n, 0.4f);
        envelope(s, 0.0005f, 0.03f);
        c["click"] = s;
    }
    { // hammering: two knocks
        Samples s;
        add(s, knock(210, 0.14f, 81));
        add(s, knock(190, 0.16f, 82), 0.9f, 0.2f);
        c["build"] = s;
    }
    { // crafting: a swish and a small clink
        Samples s = noise(0.28f, 91);
        bandpass(s, 1500, 7000);
        for (size_t i = 0; i < s.size(); ++i) s[i] *= std::sin(kPi * timeAt(i) / 0.28f);
        Samples clink = tone(0.2f, Wave::Sine, [](float) { return 1600.0f; });
        envelope(clink, 0.001f, 0.18f);
        add(s, clink, 0.4f, 0.2f);
        c["craft"] = s;
    }
    { // splash: noise whose brightness falls away
        Samples s = noise(0.6f, 101);
        lowpassSweep(s, [](float t) { return 6000 * std::exp(-5 * t) + 300; });
        envelope(s, 0.01f, 0.6f);
        c["splash"] = s;
    }
    { // a coin: two bright notes
        Samples s = tone(0.08f, Wave::Square, [](float) { return 988.0f; });
        Samples hi = tone(0.35f, Wave::Square, [](float) { return 1319.0f; });
        envelope(hi, 0.002f, 0.35f);
        add(s, hi, 1, 0.08f);
        lowpass(s, 5000);
        c["coin"] = s;
    }
    { // a heartbeat: two low thumps, the second softer, heard while health is low
        Samples s;
        for (int i = 0; i < 2; ++i) {
            Samples beat = sweep(0.16f, Wave::Sine, 95, 45);
            envelope(beat, 0.004f, 0.16f);
            add(s, beat, i == 0 ? 1.0f : 0.7f, 0.22f * static_cast<float>(i));
        }
        lowpass(s, 400);
        c["heartbeat"] = s;
    }
    { // a swing through air: a short swell of breathy noise
        Samples s = noise(0.26f, 121);
        lowpassSweep(s, [](float t) { return 900 + 2600 * std::sin(kPi * std::min(t / 0.26f, 1.0f)); });
        highpass(s, 300);
        for (size_t i = 0; i < s.size(); ++i) s[i] *= std::sin(kPi * timeAt(i) / 0.26f);
        c["miss"] = s;
    }
    { // danger close: two falling horn notes
        Samples s;
        const float notes[] = {740.0f, 554.4f};
        for (int i = 0; i < 2; ++i) {
            Samples n = tone(0.22f, Wave::Saw, [f = notes[i]](float) { return f; });
            lowpass(n, 2200);
            envelope(n, 0.01f, 0.22f);
            add(s, n, 1, 0.2f * static_cast<float>(i));
        }
        c["alert"] = s;
    }
    { // a refused tap: a short low buzz
        Samples s = tone(0.16f, Wave::Square, [](float) { return 150.0f; });
        lowpass(s, 1400);
        envelope(s, 0.004f, 0.16f);
        c["deny"] = s;
    }
    { // something done: a soft rising two-note chime
        Samples s = tone(0.12f, Wave::Sine, [](float) { return 784.0f; });
        envelope(s, 0.003f, 0.12f);
        Samples hi = tone(0.3f, Wave::Sine, [](float) { return 1175.0f; });
        envelope(hi, 0.003f, 0.3f);
        add(s, hi, 0.8f, 0.09f);
        c["notice"] = s;
    }
    { // waves on the shore: low noise with slow swells
        Samples s = noise(8.5f, 111);
        lowpass(s, 500);
        Samples spray = noise(8.5f, 112);
        bandpass(spray, 1500, 5000);
        for (size_t i = 0; i < s.size(); ++i) {
            const float t = timeAt(i);
            const float swell = 0.55f + 0.45f * std::sin(2 * kPi * t / 4.0f) * std::sin(2 * kPi * t / 8.0f + 1);
            s[i] = s[i] * swell + spray[i] * 0.15f * swell * swell;
        }
        makeLoopable(s, 0.5f);
        c["waves"] = s;
    }
    { // a storm: steady rain hiss over a rolling rumble
        Samples rainHiss = noise(6.5f, 121);
        highpass(rainHiss, 2000);
        lowpass(rainHiss, 9000);
        Samples rumble = noise(6.5f, 122);
        lowpass(rumble, 90);
        lowpass(rumble, 90);
        normalise(rumble, 1);
        for (size_t i = 0; i < rumble.size(); ++i)
            rumble[i] *= 0.5f + 0.5f * std::sin(2 * kPi * timeAt(i) / 6.0f + 0.7f);
        Samples s = rainHiss;
        add(s, rumble, 3);
        makeLoopable(s, 0.5f);
        c["storm"] = s;
    }

    for (auto& [name, s] : c) normalise(s, name == "waves" || name == "storm" ? 0.5f : 0.8f);
    return c;
}

} // namespace

Audio::Audio() {
    // The clips take a few hundredths of a second to make, which the start
    // spends loading the island and creating the window meanwhile.
    if (port::hardwareThreads() > 1) {
        try {
            making_ = std::async(std::launch::async, makeClips);
            return;
        } catch (const std::system_error&) {
            // No thread to be had: make them here.
        }
    }
    clips_ = makeClips();
}

Audio::~Audio() { close(); }

const Audio::Clips& Audio::clips() const {
    if (making_.valid()) clips_ = making_.get();
    return clips_;
}

uint32_t Audio::openDevice(void* self) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Audio::callback;
    want.userdata = self;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device really takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device;
}

void Audio::attach(uint32_t device) {
    std::lock_guard lock(deviceMutex_);
    device_ = device;
    ownsSubsystem_ = device != 0;
    // A device opens paused; it starts as the game is now, whatever changed while it opened.
    if (device_) SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
}

void Audio::finishOpening() {
    if (opener_.joinable()) opener_.join();
}

bool Audio::open() {
    finishOpening();
    if (device_) return true;
    attach(openDevice(this));
    return device_ != 0;
}

void Audio::openInBackground() {
    finishOpening();
    if (device_) return;
    if (port::hardwareThreads() > 1) {
        try {
            opener_ = std::thread([this] { attach(openDevice(this)); });
            return;
        } catch (const std::system_error&) {
            // No thread to be had: open it here.
        }
    }
    (void)open();
}

bool Audio::audible() const {
    std::lock_guard lock(deviceMutex_);
    return device_ != 0;
}

void Audio::setPaused(bool paused) {
    std::lock_guard lock(deviceMutex_);
    paused_ = paused;
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void Audio::close() {
    finishOpening();
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    std::lock_guard lock(mutex_);
    voices_.clear();
}

bool Audio::hasClip(std::string_view name) const {
    return clips().find(name) != clips().end();
}

std::vector<std::string> Audio::clipNames() const {
    std::vector<std::string> names;
    for (const auto& [name, s] : clips())
        names.push_back(name);
    return names;
}

const std::vector<float>* Audio::clip(std::string_view name) const {
    auto it = clips().find(name);
    return it != clips().end() ? &it->second : nullptr;
}

void Audio::play(std::string_view name, float volume) {
    const Samples* s = clip(name);
    if (!s || volume <= 0) return;
    std::lock_guard lock(mutex_);
    if (voices_.size() >= kMaxVoices) {
        // Too much at once: the oldest one-shot makes way.
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
        if (oldest == voices_.end()) return;
        voices_.erase(oldest);
    }
    Voice v;
    v.samples = s;
    v.volume = std::min(volume, 2.0f);
    v.gain = 1;
    voices_.push_back(v);
}

void Audio::play(const std::string& clip, float volume, Vec3 position) {
    float gain = 1;
    if (hasListener_) {
        const float d = distance(position, listener_);
        gain = 1 / (1 + std::max(d - 6.0f, 0.0f) / 15.0f);
    }
    play(std::string_view(clip), volume * gain);
}

void Audio::setLoop(std::string_view name, bool on) {
    const Samples* s = clip(name);
    if (!s) return;
    std::lock_guard lock(mutex_);
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [&](const Voice& v) { return v.loop && v.loopName == name; });
    if (it != voices_.end()) {
        it->target = on ? 1.0f : 0.0f;
        return;
    }
    if (!on) return;
    Voice v;
    v.samples = s;
    v.loop = true;
    v.loopName = std::string(name);
    v.gain = 0;
    v.target = 1;
    voices_.push_back(v);
}

bool Audio::looping(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.loop && v.loopName == name && v.target > 0; });
}

void Audio::setVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

void Audio::setVolumes(float sound, float music) {
    std::lock_guard lock(mutex_);
    sound_ = std::clamp(sound, 0.0f, 1.0f);
    music_ = std::clamp(music, 0.0f, 1.0f);
}

int Audio::activeVoices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void Audio::mix(float* out, int frameCount) {
    std::fill(out, out + static_cast<ptrdiff_t>(frameCount) * 2, 0.0f);
    std::lock_guard lock(mutex_);
    const float fadeStep = 1.0f / (kLoopFadeSeconds * kRate);
    for (Voice& v : voices_) {
        const Samples& s = *v.samples;
        const float group = v.loop ? music_ : sound_;
        for (int i = 0; i < frameCount; ++i) {
            if (v.pos >= s.size()) {
                if (!v.loop) break;
                v.pos = 0;
            }
            if (v.loop) {
                v.gain += std::clamp(v.target - v.gain, -fadeStep, fadeStep);
                if (v.gain <= 0 && v.target <= 0) {
                    v.pos = s.size(); // faded out: done
                    v.loop = false;
                    break;
                }
            }
            const float x = s[v.pos++] * v.volume * v.gain * group;
            out[2 * i] += x;
            out[2 * i + 1] += x;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return !v.loop && v.pos >= v.samples->size(); }),
                  voices_.end());
    for (int i = 0; i < frameCount * 2; ++i) {
        // Gentle limiter: many sounds at once saturate instead of wrapping.
        out[i] = std::tanh(out[i] * master_);
    }
}

void Audio::callback(void* self, uint8_t* stream, int len) {
    auto* audio = static_cast<Audio*>(self);
    audio->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

} // namespace cw::desktop
