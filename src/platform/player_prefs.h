// player_prefs.h — the player's own settings: sound, interface and controls.
//
//   PlayerPrefs      the values and their ranges (volumes, interface scale, joystick
//                    size and dead zone, left-handed layout, high contrast, saving
//                    when the game goes to the background, the compass shown,
//                    the battery saver, aim assist, relaxed vitals, vibration)
//   formatPrefs      the file's text; parsePrefs reads it back, naming the bad line
//   kGameSwitches    the settings that change how the game plays, not only how it
//                    looks or sounds (a session's record notes them for its replay)
//   prefsPathFor     the file kept beside a store file
//   PrefsFile        load once, write atomically on each change
//
// These settings belong to the player and the device, not to the game: they live in
// a small text file of their own beside the store and never in the game's stored
// settings, so a restart (which clears the store) keeps them. A damaged file is
// reported once, the defaults are used and the file is left as it is until the
// player changes a setting; then it is moved aside (FILE.damaged) and a new one is
// written through a temporary file and a rename, so a crash never leaves half a file.
#pragma once

#include <string>
#include <string_view>

namespace cw {

struct PlayerPrefs {
    static constexpr float kMinHudScale = 0.8f, kMaxHudScale = 1.5f;
    static constexpr float kMinJoystick = 0.8f, kMaxJoystick = 1.3f;
    static constexpr float kMaxDeadZone = 0.4f;

    float soundVolume = 1.0f;  // one-shot sounds, 0..1
    float musicVolume = 0.7f;  // the sea and the storm, 0..1
    float hudScale = 1.0f;     // the interface's size, kMinHudScale..kMaxHudScale
    float joystickSize = 1.0f; // kMinJoystick..kMaxJoystick
    float deadZone = 0.1f;     // share of the joystick's radius that does nothing, 0..kMaxDeadZone
    bool leftHanded = false;   // controls mirrored: joystick right, attack left
    bool highContrast = false; // bars dark behind, bright fill, a number on each
    bool saveOnBackground = false; // the vitals are kept only by Save, so the player chooses
    bool showMap = true;       // the compass with the places nearby, top right
    bool batterySaver = false; // 30 frames a second instead of 60: a cooler phone, a longer game
    bool aimAssist = false; // a held attack turns the castaway to what it can reach; it steers, so chosen
    bool relaxed = false;   // food, water and energy run down at half speed
    bool vibration = true;     // a short buzz on a blow taken or landed and a refused tap, where the device can

    bool operator==(const PlayerPrefs&) const = default;
};

struct GameSwitch {
    const char* name; // as in the file
    bool PlayerPrefs::*member;
};
inline constexpr GameSwitch kGameSwitches[] = {
    {"aim_assist", &PlayerPrefs::aimAssist},
    {"relaxed", &PlayerPrefs::relaxed},
};

[[nodiscard]] std::string formatPrefs(const PlayerPrefs& p);
/// Reads the text of a settings file into `out`. False with `why` ("line 3:
/// hud_scale 7 is out of range") when any line is bad; `out` is then untouched.
[[nodiscard]] bool parsePrefs(std::string_view text, PlayerPrefs& out, std::string* why);

/// "dir/castaway.sqlite" -> "dir/castaway.prefs" (any extension is replaced).
[[nodiscard]] std::string prefsPathFor(const std::string& storePath);

class PrefsFile {
  public:
    /// Reads `path`. A missing file gives the defaults silently; a damaged or
    /// unreadable one gives the defaults and one line in message().
    void open(const std::string& path);
    [[nodiscard]] const PlayerPrefs& get() const { return prefs_; }
    [[nodiscard]] const std::string& path() const { return path_; }
    /// The one line open() had to say ("" when the file was fine or absent).
    [[nodiscard]] const std::string& message() const { return message_; }
    [[nodiscard]] bool damaged() const { return damaged_; }
    /// Takes the new settings and writes them (atomically). False with one line
    /// in *error when the file cannot be written; the settings still apply.
    [[nodiscard]] bool set(const PlayerPrefs& p, std::string* error = nullptr);
    /// Takes the settings for this run only; the file is left as it is (a
    /// script or a replay choosing how the game plays).
    void setForRun(const PlayerPrefs& p) { prefs_ = p; }

  private:
    std::string path_;
    PlayerPrefs prefs_;
    std::string message_;
    bool damaged_ = false;
};

} // namespace cw
