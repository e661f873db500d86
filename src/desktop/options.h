#pragma once
// The command line of build/rozazed: the window by default, the headless runner with --headless.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/clock.h"
#include "engine/scene/screen_metrics.h"

namespace desktop {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    // Show the daily reminder when today holds no entry, and exit (the systemd timer runs it).
    bool remind = false;
    // An address of the journal's scheme given on the command line (the desktop opens the journal
    // with one): handed to the running journal, or opened by this one at start.
    std::optional<std::string> address;
    // One journal per user: always in the window; headless only when asked (tests of the hand-over).
    bool singleInstance = false;
    std::optional<std::filesystem::path> documents;  // default: engine::Files::defaultDocuments()
    std::optional<std::filesystem::path> temporary;  // default: engine::Files::defaultTemporary()
    std::optional<std::filesystem::path> settings;   // JSON build settings; none = every service off
    std::string environment = "device";              // "device" or "simulator"
    // Headless only.
    std::optional<engine::LocalDateTime> clock;      // wall clock at start; default: now
    engine::ScreenSpec screen;                       // pixels; default 1080x2340, no insets
    std::optional<std::string> script;               // file, or "-" for standard input
    std::optional<std::filesystem::path> shots;      // where shot and dump write
    // Window only, not advertised: save the first drawn frame as PNG and quit (checks the window).
    std::optional<std::filesystem::path> windowShot;
};

struct ParsedOptions {
    Options options;
    std::optional<std::string> error;  // a sentence for standard error
};

// args excludes the program name. Accepts "--name value" and "--name=value".
ParsedOptions parseOptions(const std::vector<std::string>& args);

std::string usageText();
// "Orvane Rozazed VERSION" for --version.
std::string versionText();

// The build settings file: a JSON object. Nothing (and error filled in) when it is missing,
// unreadable or not a JSON object.
std::optional<nlohmann::json> readBuildSettings(const std::filesystem::path& file, std::string& error);

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;      // an expectation failed, or no display for the window
inline constexpr int kExitBadInput = 2;    // bad command line, settings file or script
inline constexpr int kExitSaveFailed = 3;  // the journal could not save something during the run

}  // namespace desktop
