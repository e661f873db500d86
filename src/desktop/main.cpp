// build/rozazed: the journal in its window, or headless with --headless.
#include <iostream>
#include <string>
#include <vector>

#include "desktop/desktop_shell.h"
#include "desktop/headless.h"
#include "desktop/options.h"
#include "desktop/remind.h"
#include "desktop/single_instance.h"

int main(int argc, char** argv) {
    using namespace desktop;
    const ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.error) {
        std::cerr << "rozazed: " << *parsed.error << "\nTry rozazed --help.\n";
        return kExitBadInput;
    }
    const Options& options = parsed.options;
    // --help wins over --version when both are given, and either one ends the run before a running
    // journal is contacted or settings are read.
    if (options.help) {
        std::cout << usageText();
        return kExitOk;
    }
    if (options.version) {
        std::cout << versionText();
        return kExitOk;
    }
    // Returns before the hand-over, so a reminder run does not pass anything to a running journal
    // here.
    if (options.remind) return runRemind(options);
    // A journal already running for this user takes the address (or just stays the one journal).
    if (options.singleInstance || !options.headless) {
        // Without a socket path the hand-over is skipped, and when it fails this process goes on
        // to start its own journal. A start without an address sends an empty string.
        if (const auto socket = instanceSocketPath(); socket && handOverAddress(*socket, options.address.value_or(""))) {
            std::cerr << "rozazed: the journal is already running; " << (options.address ? "it has the address" : "use that window")
                      << ".\n";
            return kExitOk;
        }
    }
    // Without --settings the journal gets an empty object, not JSON null.
    nlohmann::json settings = nlohmann::json::object();
    if (options.settings) {
        std::string error;
        const auto read = readBuildSettings(*options.settings, error);
        if (!read) {
            std::cerr << "rozazed: " << error << "\n";
            return kExitBadInput;
        }
        settings = *read;
    }
    return options.headless ? runHeadless(options, settings) : runWindow(options, settings);
}
