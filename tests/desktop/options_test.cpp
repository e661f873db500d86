/*
 * Checks the desktop program's command line and window input by calling their functions directly,
 * without opening a window. Arguments go through parseOptions, which hands back either filled
 * options or one error sentence; readBuildSettings does the same for a JSON file through an error
 * parameter. The exit status constants are compared with the man page in the source tree and with
 * the help text. The last tests turn window pixels into content units and SDL keys into field
 * actions and names. The tests share no state, so they can run in any order.
 */
#include "desktop/options.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <set>
#include <tuple>

#include "desktop/window_input.h"
#include "engine/scene/screen_metrics.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

TEST(Options, DefaultsAreTheWindowOnAPhoneScreen) {
    const ParsedOptions parsed = parseOptions({});
    ASSERT_FALSE(parsed.error);
    EXPECT_FALSE(parsed.options.headless);
    EXPECT_EQ(parsed.options.environment, "device");
    EXPECT_EQ(parsed.options.screen.widthPx, 1080);
    EXPECT_EQ(parsed.options.screen.heightPx, 2340);
    // One check stands for four optionals: the OR is false only when each of them is empty, so an
    // option that was not given can be told from one with a value.
    EXPECT_FALSE(parsed.options.documents || parsed.options.settings || parsed.options.clock || parsed.options.script);
}

TEST(Options, ReadsEveryHeadlessOption) {
    // Both spellings of a value are mixed here: as the next argument (--documents /d) and joined
    // by an equals sign (--temp=/t). The lone "-" after --script must be taken as its value, not
    // as another option.
    const ParsedOptions parsed = parseOptions({"--headless", "--documents", "/d", "--temp=/t", "--settings", "s.json",
                                               "--clock", "2024-12-31 23:30", "--screen", "720x1600", "--insets",
                                               "80,0,34.5,0", "--environment", "simulator", "--script", "-", "--shots",
                                               "out"});
    // The message is evaluated only when the assertion fails, which is exactly when there is an
    // error to dereference.
    ASSERT_FALSE(parsed.error) << *parsed.error;
    const Options& o = parsed.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(*o.documents, "/d");
    EXPECT_EQ(*o.temporary, "/t");
    EXPECT_EQ(*o.settings, "s.json");
    // The clock text has no seconds, so they must come out as 0.
    EXPECT_EQ(*o.clock, (engine::LocalDateTime{2024, 12, 31, 23, 30, 0}));
    EXPECT_EQ(o.screen.widthPx, 720);
    EXPECT_EQ(o.screen.heightPx, 1600);
    // The four insets are positional: in 80,0,34.5,0 the first is the top and the third the
    // bottom. The half pixel shows that fractions are kept.
    EXPECT_DOUBLE_EQ(o.screen.insetTop, 80);
    EXPECT_DOUBLE_EQ(o.screen.insetBottom, 34.5);
    EXPECT_EQ(o.environment, "simulator");
    EXPECT_EQ(*o.script, "-");
    EXPECT_EQ(*o.shots, "out");
}

TEST(Options, TakesTheVersionFlagAndAnAddressOfTheJournalsScheme) {
    const ParsedOptions parsed = parseOptions({"--version", "zizerovevozad://authorize?code=1"});
    ASSERT_FALSE(parsed.error) << *parsed.error;
    EXPECT_TRUE(parsed.options.version);
    // The address is the one argument without a leading dash that is accepted, recognised by its
    // scheme and kept whole with its query.
    EXPECT_EQ(parsed.options.address, "zizerovevozad://authorize?code=1");
    EXPECT_EQ(versionText(), "Orvane Rozazed 2.21\n");
}

TEST(Options, RejectsBadValuesWithASentence) {
    // Each row pairs arguments with a fragment of the expected sentence, so the wording around it
    // may change freely. Three insets and five insets get different sentences. 2024-02-30 has the
    // right shape but is no real day, so the clock value must be checked against the calendar. The
    // bad --screen sizes come with --headless because --screen without it is refused for that
    // reason alone, as a later row shows.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--headless", "--screen", "1080"}, "--screen needs WIDTHxHEIGHT"},
        {{"--headless", "--screen", "0x100"}, "--screen needs WIDTHxHEIGHT"},
        {{"--headless", "--screen", "100x-5"}, "--screen needs WIDTHxHEIGHT"},
        {{"--headless", "--insets", "1,2,3"}, "--insets needs four"},
        {{"--headless", "--insets", "1,2,3,4,5"}, "--insets needs exactly four"},
        {{"--headless", "--insets", "1,-2,3,4"}, "--insets needs four"},
        {{"--headless", "--clock", "2024-02-30 10:00"}, "--clock needs \"YYYY-MM-DD HH:MM\""},
        {{"--environment", "browser"}, "--environment is device or simulator"},
        {{"--headless", "--script"}, "--script needs a value"},
        {{"--fast"}, "unknown option \"--fast\""},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--script", "a.txt"}, "--script works only with --headless"},
        {{"--shots", "out"}, "--shots works only with --headless"},
        {{"--screen", "100x100"}, "--screen works only with --headless"},
        {{"--headless", "--window-shot", "w.png"}, "--window-shot works only in the window"},
        {{"notes.txt"}, "is no option and no address"},
        {{"zizerovevozad://a", "zizerovevozad://b"}, "only one address"},
        {{"--version=2"}, "--version takes no value"},
    };
    for (const auto& [args, fragment] : cases) {
        const ParsedOptions parsed = parseOptions(args);
        // This must be an ASSERT, since the next line dereferences the error. A row that is
        // wrongly accepted therefore ends the test before the remaining rows.
        ASSERT_TRUE(parsed.error) << fragment;
        EXPECT_NE(parsed.error->find(fragment), std::string::npos) << *parsed.error;
    }
}

TEST(Options, BuildSettingsMustBeAReadableJsonObject) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("rozazed-settings-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto write = [&](const char* name, const char* text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is returned to a reader.
        std::ofstream(folder / name) << text;
        return folder / name;
    };
    std::string error;
    const auto good = readBuildSettings(write("good.json", R"({"dropboxKey": "", "serverHost": "127.0.0.1"})"), error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ((*good)["serverHost"], "127.0.0.1");

    // The write calls run while the array is built, so both files exist before the loop starts.
    // missing.json is deliberately not written, and the last row passes the folder itself as the
    // file.
    const std::pair<fs::path, const char*> bad[] = {
        {folder / "missing.json", "cannot read the settings file"},
        {write("broken.json", "{\"a\": "), "is not valid JSON"},
        {write("list.json", "[1, 2]"), "must hold a JSON object"},
        {folder, "is a folder"},
    };
    for (const auto& [path, fragment] : bad) {
        // Without this a sentence left by the previous row could satisfy the checks below.
        error.clear();
        EXPECT_FALSE(readBuildSettings(path, error)) << path;
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
    fs::remove_all(folder);
}

// The man page lists exactly the statuses the program exits with, as --help does.
TEST(Options, TheManPageAndTheHelpGiveEveryExitStatus) {
    std::ifstream in(fs::path(ROZAZED_SOURCE_DIR) / "data/rozazed.1");
    ASSERT_TRUE(in);
    std::set<int> listed;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        // Every heading sets the flag anew, so bold lines in other sections are ignored. Within
        // the section the number must directly follow ".B ", because stoi reads from there, stops
        // at the first character that is no digit and throws if there is no number.
        if (line.rfind(".SH", 0) == 0) inSection = line == ".SH EXIT STATUS";
        else if (inSection && line.rfind(".B ", 0) == 0) listed.insert(std::stoi(line.substr(3)));
    }
    const std::set<int> statuses{kExitOk, kExitFailed, kExitBadInput, kExitSaveFailed};
    // Comparing whole sets catches a status missing from the page as well as one listed there that
    // the program does not have.
    EXPECT_EQ(listed, statuses);
    const std::string help = usageText();
    // If the heading is missing, find gives npos and substr throws, which fails the test. Cutting
    // the text here keeps numbers earlier in the help from counting as statuses.
    const std::string said = help.substr(help.find("Exit status:"));
    for (const int status : statuses) EXPECT_NE(said.find(std::to_string(status) + " "), std::string::npos) << status;
}

TEST(WindowInput, CanvasPixelsBecomeContentUnits) {
    // A 450 x 975 window: the 1080-wide content is scaled by 450 / 1080 with bands above and below.
    const engine::ScreenMetrics metrics = engine::computeScreenMetrics({450, 975}, "Desktop");
    const engine::Point topLeft = contentPoint(0, 0, metrics);
    EXPECT_NEAR(topLeft.x, metrics.LEFTEDGE, 1e-9);
    EXPECT_NEAR(topLeft.y, metrics.TOPEDGE, 1e-9);
    // Half the window is 225 x 487.5 pixels; divided by 450 / 1080 that is 540 x 1170 units. With
    // the centre at y = 960 the top edge lies at 960 - 1170 = -210, so points in the upper band
    // have negative coordinates.
    const engine::Point middle = contentPoint(225, 487.5, metrics);
    EXPECT_NEAR(middle.x, 540, 1e-6);
    EXPECT_NEAR(middle.y, 960, 1e-6);
    const engine::Point bottomRight = contentPoint(450, 975, metrics);
    EXPECT_NEAR(bottomRight.x, metrics.RIGHTEDGE, 1e-6);
    EXPECT_NEAR(bottomRight.y, metrics.BOTEDGE, 1e-6);
}

TEST(WindowInput, KeysMapToFieldActionsAndKeyNames) {
    const auto key = [](SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        // The key starts zeroed, so only the key code and the modifiers can decide the result.
        SDL_Keysym k{};
        k.sym = sym;
        k.mod = mod;
        return fieldKeyFor(k);
    };
    EXPECT_EQ(key(SDLK_RETURN).action, FieldKeyAction::Submit);
    EXPECT_EQ(key(SDLK_KP_ENTER).action, FieldKeyAction::Submit);
    EXPECT_EQ(key(SDLK_v, KMOD_LCTRL).action, FieldKeyAction::Paste);
    EXPECT_EQ(key(SDLK_v).action, FieldKeyAction::None) << "a plain v arrives as typed text";
    const std::pair<SDL_Keycode, const char*> edits[] = {{SDLK_BACKSPACE, "backspace"}, {SDLK_DELETE, "delete"},
                                                         {SDLK_LEFT, "left"}, {SDLK_RIGHT, "right"},
                                                         {SDLK_HOME, "home"}, {SDLK_END, "end"}};
    for (const auto& [sym, name] : edits) {
        EXPECT_EQ(key(sym).action, FieldKeyAction::EditKey) << name;
        EXPECT_EQ(key(sym).editKey, name);
    }
    // Selection and the clipboard, in the usual desktop keys.
    const std::tuple<SDL_Keycode, Uint16, const char*> selections[] = {
        {SDLK_LEFT, KMOD_LSHIFT, "shift+left"}, {SDLK_END, KMOD_RSHIFT, "shift+end"},
        {SDLK_UP, KMOD_LSHIFT, "shift+up"},     {SDLK_a, KMOD_LCTRL, "selectall"},
        {SDLK_c, KMOD_RCTRL, "copy"},           {SDLK_INSERT, KMOD_LCTRL, "copy"},
        {SDLK_x, KMOD_LCTRL, "cut"},            {SDLK_DELETE, KMOD_LSHIFT, "shift+delete"},
        {SDLK_LEFT, KMOD_LCTRL, "wordleft"},    {SDLK_RIGHT, KMOD_RCTRL | KMOD_LSHIFT, "shift+wordright"},
    };
    // The rows mix left and right modifier keys, because either side has to count. Modifiers also
    // combine: Ctrl turns left or right into a word move and Shift adds the "shift+" prefix, so
    // both with Right give "shift+wordright".
    for (const auto& [sym, mod, name] : selections) {
        EXPECT_EQ(key(sym, mod).action, FieldKeyAction::EditKey) << name;
        EXPECT_EQ(key(sym, mod).editKey, name);
    }
    // The modifier alone decides for Insert: Ctrl copies, as in the table above, and Shift pastes.
    EXPECT_EQ(key(SDLK_INSERT, KMOD_LSHIFT).action, FieldKeyAction::Paste);
    EXPECT_EQ(key(SDLK_c).action, FieldKeyAction::None) << "a plain c arrives as typed text";
    // keyEventName sees only the key code, no modifiers, and has its own names: Return is "enter"
    // here but Submit for a field.
    EXPECT_EQ(keyEventName(SDLK_ESCAPE), "escape");
    EXPECT_EQ(keyEventName(SDLK_AC_BACK), "back");
    EXPECT_EQ(keyEventName(SDLK_F1), "f1");
    EXPECT_EQ(keyEventName(SDLK_RETURN), "enter");
    EXPECT_EQ(keyEventName(SDLK_UP), "up");
    EXPECT_EQ(keyEventName(SDLK_a), "a");
    EXPECT_EQ(keyEventName(SDLK_F5), "f5");
}

}  // namespace
}  // namespace desktop
