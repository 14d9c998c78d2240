// player_prefs_test.cpp — the player's settings file: round trip, damage, safe rewrite.
//
//   PlayerPrefsTextTest  every value survives format -> parse; bad lines are named
//   PlayerPrefsFileTest  written and read back; a damaged file: one message, the
//                        defaults, the file untouched until a change, then moved aside
#include "platform/player_prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace cw {
namespace {

namespace fs = std::filesystem;

// Switches every flag it sets on and moves the numbers to unusual values. The tests use it as a
// start value or an expected one, so a parser that drops a line, falls back to defaults or applies
// half a text breaks an equality check.
PlayerPrefs everythingChanged() {
    PlayerPrefs p;
    p.soundVolume = 0.25f;
    // Zero has to count as a real volume: the round trip expects the parser to accept it and give
    // it back.
    p.musicVolume = 0;
    p.hudScale = 0.8f;
    p.joystickSize = 1.3f;
    p.deadZone = 0.35f;
    p.leftHanded = true;
    p.highContrast = true;
    p.saveOnBackground = true;
    p.batterySaver = true;
    p.aimAssist = true;
    p.relaxed = true;
    return p;
}

TEST(PlayerPrefsTextTest, EveryValueSurvivesTheRoundTrip) {
    // Starts at the defaults, so a flag that formatPrefs left out would stay off here and fail the
    // comparison.
    PlayerPrefs back;
    std::string why;
    ASSERT_TRUE(parsePrefs(formatPrefs(everythingChanged()), back, &why)) << why;
    EXPECT_EQ(back, everythingChanged());
    EXPECT_FALSE(PlayerPrefs{}.saveOnBackground) << "off unless the player turns it on";
    EXPECT_FALSE(PlayerPrefs{}.batterySaver) << "full frame rate unless the player asks";
    EXPECT_FALSE(PlayerPrefs{}.aimAssist) << "it turns the castaway: only when chosen";
    EXPECT_FALSE(PlayerPrefs{}.relaxed) << "the game's own pace unless chosen";
    // A file from before aim assist and Relaxed reads as it did, with both off.
    PlayerPrefs old = everythingChanged();
    // The target starts with both flags on, so reading them as off proves that names absent from
    // the text go back to their defaults instead of keeping what the caller had.
    ASSERT_TRUE(parsePrefs("sound_volume = 0.50\nleft_handed = 1\n", old, &why)) << why;
    EXPECT_FALSE(old.aimAssist);
    EXPECT_FALSE(old.relaxed);
}

TEST(PlayerPrefsTextTest, BadLinesAreNamedAndChangeNothing) {
    struct Case {
        const char* name;
        std::string text;
        std::string why;
    } cases[] = {
        {"out of range", "sound_volume = 0.5\nhud_scale = 7\n",
         "line 2: hud_scale 7 is out of range"},
        {"not a number", "music_volume = loud\n", "line 1: music_volume is not a number"},
        {"number with junk", "music_volume = 0.5x\n", "line 1: music_volume is not a number"},
        {"not a switch", "left_handed = yes\n", "line 1: left_handed is not 0 or 1"},
        {"no equals sign", "# ok\n\nsound_volume 1\n", "line 3: not 'name = value'"},
        {"zeroed bytes", std::string(64, '\0'), "line 1: not 'name = value'"},
        {"empty", "", "line 1: no settings in it"},
        {"only unknown names", "colour_scheme = 2\n", "line 1: no settings in it"},
    };
    for (const Case& c : cases) {
        // A start value away from the defaults reveals both kinds of harm a failed parse could do:
        // applying the good lines, or resetting everything.
        PlayerPrefs p = everythingChanged();
        std::string why;
        EXPECT_FALSE(parsePrefs(c.text, p, &why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_EQ(p, everythingChanged()) << c.name;
    }
    // A name from a later version beside good ones is no damage.
    PlayerPrefs p;
    // The reason pointer may be null. The lines end in CR LF, so the parser has to drop the CR;
    // otherwise the value would be "1" plus a stray byte and not a valid switch.
    EXPECT_TRUE(parsePrefs("colour_scheme = 2\r\nleft_handed = 1\r\n", p, nullptr));
    EXPECT_TRUE(p.leftHanded);
}

TEST(PlayerPrefsTextTest, LivesBesideTheStore) {
    // An extension is replaced, while a name without one gets ".prefs" appended.
    EXPECT_EQ(prefsPathFor("/data/castaway.sqlite"), "/data/castaway.prefs");
    EXPECT_EQ(prefsPathFor("/data/save"), "/data/save.prefs");
}

class PlayerPrefsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Tests inside one process share the name, so SetUp empties the folder first.
        dir = fs::path(::testing::TempDir()) / ("castaway_prefs_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "castaway.prefs").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    // Reads in binary so that odd bytes and line ends compare exactly. A missing file gives an
    // empty string, just as an empty file does.
    static std::string slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir;
    std::string path;
};

TEST_F(PlayerPrefsFileTest, WrittenAndReadBack) {
    PrefsFile f;
    f.open(path);
    EXPECT_EQ(f.message(), "") << "no file yet is no fault";
    EXPECT_EQ(f.get(), PlayerPrefs{});
    ASSERT_TRUE(f.set(everythingChanged()));
    EXPECT_FALSE(fs::exists(path + ".tmp")) << "the temporary file is renamed into place";
    // A second object has only the file to go by, so this checks what reached the disk and not
    // what the first one remembers.
    PrefsFile again;
    again.open(path);
    EXPECT_EQ(again.message(), "");
    EXPECT_EQ(again.get(), everythingChanged());
}

TEST_F(PlayerPrefsFileTest, DamagedFileIsKeptUntilTheFirstChange) {
    const std::string damaged = "sound_volume = 0.5\nhud_scale = \xff\xfe\n";
    { std::ofstream(path, std::ios::binary) << damaged; }
    PrefsFile f;
    f.open(path);
    EXPECT_EQ(f.message(), "castaway: the settings file " + path +
                               " is damaged (line 2: hud_scale is not a number); using the default "
                               "settings, the file is kept");
    EXPECT_EQ(f.get(), PlayerPrefs{}) << "the defaults, not half of the file";
    EXPECT_EQ(slurp(path), damaged) << "opening alone never touches it";

    PlayerPrefs p = f.get();
    p.leftHanded = true;
    // The first change is what moves the damaged file to ".damaged"; the new file then takes over
    // the original path.
    ASSERT_TRUE(f.set(p));
    EXPECT_EQ(slurp(path + ".damaged"), damaged) << "the player's old file, set aside";
    PrefsFile again;
    again.open(path);
    EXPECT_EQ(again.message(), "");
    EXPECT_TRUE(again.get().leftHanded);

    // Later changes only rewrite the good file.
    p.highContrast = true;
    // If this second change set the file aside again, the good settings would replace the player's
    // damaged original under ".damaged".
    ASSERT_TRUE(f.set(p));
    EXPECT_EQ(slurp(path + ".damaged"), damaged);
}

TEST_F(PlayerPrefsFileTest, UnreadableOrUnwritablePlaceSaysSoOnce) {
    fs::create_directories(path); // a folder where the file should be
    PrefsFile f;
    f.open(path);
    EXPECT_EQ(f.message(), "castaway: cannot read the settings file " + path +
                               " (it is a folder); using the default settings");
    EXPECT_EQ(f.get(), PlayerPrefs{});

    PrefsFile nowhere;
    // The parent folder does not exist and set() is expected to fail, so it must not create
    // folders by itself. The failure is reported through the error string, while the new values
    // still take effect in memory.
    nowhere.open((dir / "missing" / "castaway.prefs").string());
    std::string error;
    EXPECT_FALSE(nowhere.set(everythingChanged(), &error));
    EXPECT_NE(error.find("cannot write the settings file"), std::string::npos) << error;
    EXPECT_EQ(nowhere.get(), everythingChanged()) << "the settings still apply for this run";
}

} // namespace
} // namespace cw
