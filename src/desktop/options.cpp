/*
 * Turns the command line into Options, and also holds the help text, the version line and the
 * reader of the build settings. parseOptions walks the arguments once, sets flags directly and
 * passes name and value pairs to apply, which converts and stores them. The helpers report bad
 * input by throwing BadOption, which parseOptions catches and returns as the error text. Rules
 * between options are checked after the walk, because --headless may come later than an option
 * that depends on it.
 */
#include "desktop/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace desktop {
namespace {

// Thrown by value from the parsing helpers; its message becomes ParsedOptions::error unchanged, so
// it must read as a full sentence for the user.
struct BadOption {
    std::string message;
};

// Accepts a decimal number from low to high that fills the whole string, and writes out only on
// success. strtol stops at the first character it cannot use, so "10px" leaves end short of the
// string's end and fails. An empty string needs its own test, because there end already equals the
// string's end.
bool parseInt(const std::string& s, int low, int high, int& out) {
    char* end = nullptr;
    // strtol does not reset errno on success, so a leftover ERANGE would refuse a good number.
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || end != s.c_str() + s.size() || errno == ERANGE || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

// Works on a copy of the current screen, so insets given earlier are kept and a bad value leaves
// the options untouched. The split is at the first x: "1080x2340x2" fails because "2340x2" is not
// a whole number.
engine::ScreenSpec parseScreen(const std::string& value, engine::ScreenSpec screen) {
    const size_t x = value.find('x');
    if (x == std::string::npos || !parseInt(value.substr(0, x), 1, 16384, screen.widthPx) ||
        !parseInt(value.substr(x + 1), 1, 16384, screen.heightPx))
        throw BadOption{"--screen needs WIDTHxHEIGHT in pixels, like 1080x2340, not \"" + value + "\""};
    return screen;
}

// The added comma lets all four numbers end the same way: "1,2,3,4" becomes "1,2,3,4," and leaves
// an empty rest. With "1,2,3" the fourth pass finds no comma and throws; with "1,2,3,4,5" the rest
// is "5,", which the check after the loop refuses.
engine::ScreenSpec parseInsets(const std::string& value, engine::ScreenSpec screen) {
    double parts[4];
    std::string rest = value + ",";
    for (double& part : parts) {
        const size_t comma = rest.find(',');
        const std::string item = comma == std::string::npos ? rest : rest.substr(0, comma);
        char* end = nullptr;
        part = std::strtod(item.c_str(), &end);
        // strtod also reads "nan" and "inf", so the finite test is needed besides the sign test.
        if (comma == std::string::npos || item.empty() || end != item.c_str() + item.size() || !std::isfinite(part) ||
            part < 0)
            throw BadOption{"--insets needs four pixel counts TOP,RIGHT,BOTTOM,LEFT, like 0,0,0,0, not \"" + value + "\""};
        rest = rest.substr(comma + 1);
    }
    if (!rest.empty()) throw BadOption{"--insets needs exactly four numbers TOP,RIGHT,BOTTOM,LEFT, not \"" + value + "\""};
    screen.insetTop = parts[0];
    screen.insetRight = parts[1];
    screen.insetBottom = parts[2];
    screen.insetLeft = parts[3];
    return screen;
}

// Expects a name that takesValue has accepted; another name would match no branch and be dropped
// without an error. A repeated option replaces its earlier value.
void apply(Options& o, const std::string& name, const std::string& value) {
    if (name == "--documents") o.documents = value;
    else if (name == "--temp") o.temporary = value;
    else if (name == "--settings") o.settings = value;
    else if (name == "--script") o.script = value;
    else if (name == "--shots") o.shots = value;
    else if (name == "--window-shot") o.windowShot = value;
    else if (name == "--screen") o.screen = parseScreen(value, o.screen);
    else if (name == "--insets") o.screen = parseInsets(value, o.screen);
    else if (name == "--environment") {
        if (value != "device" && value != "simulator")
            throw BadOption{"--environment is device or simulator, not \"" + value + "\""};
        o.environment = value;
    } else if (name == "--clock") {
        o.clock = engine::LocalDateTime::parse(value);
        if (!o.clock) throw BadOption{"--clock needs \"YYYY-MM-DD HH:MM\", like \"2024-03-01 08:30\", not \"" + value + "\""};
    }
}

// A name listed here also needs its branch in apply, and the other way round: without an entry
// here parseOptions calls the option unknown.
bool takesValue(const std::string& name) {
    for (const char* known : {"--documents", "--temp", "--settings", "--script", "--shots", "--window-shot", "--screen",
                              "--insets", "--environment", "--clock"})
        if (name == known) return true;
    return false;
}

// given holds the names of the options that took a value, so a headless-only option is refused in
// the window even when its value equals the default, as with --screen 1080x2340.
void checkMode(const Options& o, const std::vector<std::string>& given) {
    for (const std::string& name : given) {
        const bool headlessOnly = name == "--clock" || name == "--screen" || name == "--insets" || name == "--script" ||
                                  name == "--shots";
        if (headlessOnly && !o.headless) throw BadOption{name + " works only with --headless"};
        if (name == "--window-shot" && o.headless) throw BadOption{"--window-shot works only in the window"};
    }
    if (o.remind && (o.headless || o.address)) throw BadOption{"--remind takes neither --headless nor an address"};
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions out;
    std::vector<std::string> given;
    try {
        for (size_t i = 0; i < args.size(); ++i) {
            std::string name = args[i];
            std::optional<std::string> value;
            // Only the first = splits, so --documents=/a=b yields the value "/a=b". Arguments
            // without the leading -- are left whole, which keeps an = inside an address.
            if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
            }
            if (name == "--headless" || name == "--help" || name == "-h" || name == "--version" ||
                name == "--single-instance" || name == "--remind") {
                if (value) throw BadOption{name + " takes no value"};
                // The last case serves both --help and -h.
                bool& flag = name == "--headless"  ? out.options.headless
                             : name == "--version" ? out.options.version
                             : name == "--single-instance" ? out.options.singleInstance
                             : name == "--remind"          ? out.options.remind
                                                           : out.options.help;
                flag = true;
                continue;
            }
            if (!name.starts_with("-")) {
                if (out.options.address) throw BadOption{"only one address may be given, not also \"" + name + "\""};
                // A colon is required, but not in first place: "a:b" passes, while "b" and ":b"
                // are refused.
                if (name.find(':') == std::string::npos || name.find(':') == 0)
                    throw BadOption{"\"" + name + "\" is no option and no address (addresses look like scheme:...)"};
                out.options.address = name;
                continue;
            }
            if (!takesValue(name)) throw BadOption{"unknown option \"" + name + "\" (see --help)"};
            // "--temp=" already holds an empty value here, so it does not take the next argument.
            if (!value) {
                if (i + 1 >= args.size()) throw BadOption{name + " needs a value"};
                // The next argument is taken whatever it looks like, which lets "--script -" name
                // standard input. Advancing i keeps it from being read again as an option.
                value = args[++i];
            }
            apply(out.options, name, *value);
            given.push_back(name);
        }
        checkMode(out.options, given);
    } catch (const BadOption& bad) {
        // Options read before the bad one stay set, so a caller has to test error before using
        // them.
        out.error = bad.message;
    }
    return out;
}

// The option names are plain text here, so a change in takesValue, apply or the flags has to be
// repeated by hand.
std::string usageText() {
    return "Usage: rozazed [OPTIONS] [ADDRESS]  the journal in its window\n"
           "       rozazed --headless [OPTIONS] the journal without a window, on a virtual clock\n"
           "\n"
           "  --documents DIR     the journal's documents folder (default: the XDG data folder)\n"
           "  --temp DIR          its temporary folder (default: the XDG cache folder)\n"
           "  --settings FILE     build settings (JSON object); without it every outside service is off\n"
           "  --environment ENV   device (default) or simulator\n"
           "  --version           print the version and exit\n"
           "  --remind            show the daily reminder when it is on and today holds no entry, then exit\n"
           "                      (reads the documents folder only; the reminder's systemd timer runs it)\n"
           "  ADDRESS             an address of the journal's own scheme: handed to the journal already\n"
           "                      running for this user (which then gets it), or opened at start\n"
           "Headless only:\n"
           "  --clock \"YYYY-MM-DD HH:MM\"  the wall clock at start (default: now)\n"
           "  --screen WxH        screen size in pixels (default 1080x2340)\n"
           "  --insets T,R,B,L    safe-area insets in pixels (default 0,0,0,0)\n"
           "  --script FILE       commands to run, - for standard input; without it the journal runs until exit\n"
           "  --shots DIR         where shot NAME and dump NAME write NAME.png and NAME.txt\n"
           "  --single-instance   take part in the one-journal-per-user hand-over, as the window does\n"
           "\n"
           "Script commands, one a line (# comments): tap X Y | tap \"TEXT\" | tap #NAME | drag X1 Y1 X2 Y2 [STEPS]\n"
           "  down X Y | move X Y | up X Y (down#2 ... for a second finger) | type TEXT | clear | submit\n"
           "  key back (the phone's back key) | key escape | key f1 (the desktop's keys)\n"
           "  key EDITKEY (left right up down home end wordleft wordright, each also shift+..., backspace delete\n"
           "    selectall copy cut paste)\n"
           "  clipboard \"TEXT\" | expect-clipboard \"TEXT\" (the runner's own clipboard)\n"
           "  wait MS | idle MS (real time, for work from other threads and processes) | clock \"YYYY-MM-DD HH:MM\" | event suspend|resume|exit | url ADDRESS (or @FILE: the address FILE will hold)\n"
           "  shot NAME | dump NAME | expect \"TEXT\" | expect-not \"TEXT\"\n"
           "Exit status: 0 done, 1 an expectation or tap target failed (or no display), 2 bad input,\n"
           "3 a save of the journal failed (the run went on; in the window too).\n";
}

std::string versionText() { return std::string("Orvane Rozazed ") + ROZAZED_VERSION + "\n"; }

// error is written only on failure; on success it keeps what the caller had in it.
std::optional<nlohmann::json> readBuildSettings(const std::filesystem::path& file, std::string& error) {
    std::error_code code;
    // Opening a folder as a stream can succeed and fail only on reading, so folders are refused
    // first. With the error code a failed lookup gives false instead of throwing, and the open
    // below then reports the problem.
    if (std::filesystem::is_directory(file, code)) {
        error = "the settings file " + file.string() + " is a folder";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the settings file " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The false turns exceptions off: bad text, an empty file included, comes back as a discarded
    // value.
    nlohmann::json settings = nlohmann::json::parse(bytes.str(), nullptr, false);
    if (settings.is_discarded()) {
        error = "the settings file " + file.string() + " is not valid JSON";
        return std::nullopt;
    }
    // Valid JSON of another kind, such as [] or 3, is refused too.
    if (!settings.is_object()) {
        error = "the settings file " + file.string() + " must hold a JSON object";
        return std::nullopt;
    }
    return settings;
}

}  // namespace desktop
