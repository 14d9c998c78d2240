// player_prefs.cpp — the settings file: its text, its checks and its safe writing.
#include "platform/player_prefs.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cw {

namespace {

struct FloatKey {
    const char* name;
    float PlayerPrefs::*member;
    float lo, hi;
};
struct BoolKey {
    const char* name;
    bool PlayerPrefs::*member;
};

constexpr FloatKey kFloats[] = {
    {"sound_volume", &PlayerPrefs::soundVolume, 0, 1},
    {"music_volume", &PlayerPrefs::musicVolume, 0, 1},
    {"hud_scale", &PlayerPrefs::hudScale, PlayerPrefs::kMinHudScale, PlayerPrefs::kMaxHudScale},
    {"joystick_size", &PlayerPrefs::joystickSize, PlayerPrefs::kMinJoystick,
     PlayerPrefs::kMaxJoystick},
    {"joystick_dead_zone", &PlayerPrefs::deadZone, 0, PlayerPrefs::kMaxDeadZone},
};
constexpr BoolKey kBools[] = {
    {"left_handed", &PlayerPrefs::leftHanded},
    {"high_contrast", &PlayerPrefs::highContrast},
    {"save_in_background", &PlayerPrefs::saveOnBackground},
    {"show_map", &PlayerPrefs::showMap},
    {"battery_saver", &PlayerPrefs::batterySaver},
    {kGameSwitches[0].name, kGameSwitches[0].member},
    {kGameSwitches[1].name, kGameSwitches[1].member},
    {"vibration", &PlayerPrefs::vibration},
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Far more than the settings file ever holds (a few hundred bytes).
constexpr off_t kMaxPrefsBytes = 64 * 1024;

// Only a regular file of a sensible size is read: a pipe or a device (a link
// to /dev/zero) would hold the start for ever, and a huge file its memory.
bool readFile(const std::string& path, std::string& out, std::string* why) {
    // Non-blocking, so that opening a pipe nobody writes to returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        *why = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        *why = "it is a folder";
    else if (!S_ISREG(st.st_mode))
        *why = "it is not a regular file";
    else if (st.st_size > kMaxPrefsBytes)
        *why = "it is larger than 64 KiB";
    if (!why->empty()) {
        ::close(fd);
        return false;
    }
    // At most one byte past the cap, in case the file grows while it is read.
    out.clear();
    char block[4096];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) *why = std::strerror(errno);
        if (n <= 0) break;
        out.append(block, static_cast<size_t>(n));
        if (out.size() > static_cast<size_t>(kMaxPrefsBytes)) {
            *why = "it is larger than 64 KiB";
            break;
        }
    }
    ::close(fd);
    return why->empty();
}

/// Writes through a temporary file in the same folder and renames it over the
/// old one, so readers see the old file or the new one, never a part.
bool writeAtomically(const std::string& path, const std::string& text, std::string* why) {
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            *why = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        *why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        *why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string formatPrefs(const PlayerPrefs& p) {
    std::string out = "# Castaway: the player's settings (sound, interface, controls)\n";
    char buf[64];
    for (const FloatKey& k : kFloats) {
        std::snprintf(buf, sizeof buf, "%s = %.2f\n", k.name, static_cast<double>(p.*k.member));
        out += buf;
    }
    for (const BoolKey& k : kBools)
        out += std::string(k.name) + " = " + (p.*k.member ? "1" : "0") + "\n";
    return out;
}

bool parsePrefs(std::string_view text, PlayerPrefs& out, std::string* why) {
    PlayerPrefs p;
    int lineNo = 0, values = 0;
    const auto bad = [&](const std::string& what) {
        if (why) *why = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(at, end - at);
        at = end + 1;
        ++lineNo;
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) return bad("not 'name = value'");
        const std::string_view key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        bool known = false;
        for (const FloatKey& k : kFloats) {
            if (key != k.name) continue;
            known = true;
            // strtof on a copy: every standard library this game is built with has it.
            const std::string text(value);
            char* end = nullptr;
            const float v = text.empty() ? 0 : std::strtof(text.c_str(), &end);
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v))
                return bad(std::string(key) + " is not a number");
            // A hair of slack for values written with two decimals.
            if (v < k.lo - 1e-4f || v > k.hi + 1e-4f)
                return bad(std::string(key) + " " + std::string(value) + " is out of range");
            p.*k.member = std::fmin(std::fmax(v, k.lo), k.hi);
        }
        for (const BoolKey& k : kBools) {
            if (key != k.name) continue;
            known = true;
            if (value != "0" && value != "1") return bad(std::string(key) + " is not 0 or 1");
            p.*k.member = value == "1";
        }
        // A setting from a later version is skipped, not taken for damage.
        if (known) ++values;
    }
    if (values == 0) {
        lineNo = 1;
        return bad("no settings in it");
    }
    out = p;
    return true;
}

std::string prefsPathFor(const std::string& storePath) {
    std::filesystem::path p(storePath.empty() ? "castaway" : storePath);
    p.replace_extension(".prefs");
    return p.string();
}

void PrefsFile::open(const std::string& path) {
    path_ = path;
    prefs_ = {};
    message_.clear();
    damaged_ = false;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::string text, why;
    if (!readFile(path, text, &why)) {
        message_ = "castaway: cannot read the settings file " + path + " (" + why +
                   "); using the default settings";
        damaged_ = true;
        return;
    }
    if (!parsePrefs(text, prefs_, &why)) {
        message_ = "castaway: the settings file " + path + " is damaged (" + why +
                   "); using the default settings, the file is kept";
        damaged_ = true;
    }
}

bool PrefsFile::set(const PlayerPrefs& p, std::string* error) {
    prefs_ = p;
    std::string why;
    if (damaged_) {
        // Keep what the player had: the damaged file goes aside, once.
        std::error_code ec;
        std::filesystem::rename(path_, path_ + ".damaged", ec);
        if (ec && std::filesystem::exists(path_)) {
            if (error)
                *error = "castaway: cannot move the damaged settings file " + path_ + " aside (" +
                         ec.message() + ")";
            return false;
        }
        damaged_ = false;
    }
    if (!writeAtomically(path_, formatPrefs(p), &why)) {
        if (error) *error = "castaway: cannot write the settings file " + path_ + " (" + why + ")";
        return false;
    }
    return true;
}

} // namespace cw
