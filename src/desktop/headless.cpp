#include "desktop/headless.h"

#include "desktop/single_instance.h"

#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

#include "desktop/app_start.h"
#include "desktop/platform.h"
#include "desktop/script_runner.h"
#include "engine/services/device_facts.h"
#include "engine/render/renderer.h"
#include "engine/render/text_layout.h"

namespace desktop {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void onStopSignal(int signal) { caughtSignal = signal; }

// SIGINT and SIGTERM end the run through the exit event, so the journal saves as on a phone.
class StopSignals {
public:
    StopSignals() {
        caughtSignal = 0;
        previousInt_ = std::signal(SIGINT, onStopSignal);
        previousTerm_ = std::signal(SIGTERM, onStopSignal);
    }
    ~StopSignals() {
        std::signal(SIGINT, previousInt_);
        std::signal(SIGTERM, previousTerm_);
    }

private:
    void (*previousInt_)(int);
    void (*previousTerm_)(int);
};

std::optional<std::string> readScript(const std::string& source) {
    std::ostringstream text;
    if (source == "-") {
        text << std::cin.rdbuf();
        return text.str();
    }
    std::error_code code;
    if (std::filesystem::is_directory(source, code)) return std::nullopt;
    std::ifstream in(source, std::ios::binary);
    if (!in) return std::nullopt;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int runHeadless(const Options& options, const nlohmann::json& buildSettings) {
    engine::startFontSetUp();  // beside reading the script, the files and the months
    ParsedScript script;
    if (options.script) {
        const auto text = readScript(*options.script);
        if (!text) {
            std::cerr << "rozazed: cannot read the script " << *options.script << "\n";
            return kExitBadInput;
        }
        script = parseScript(*text);
        if (script.error) {
            std::cerr << "line " << script.error->line << ": " << script.error->message << "\n";
            return kExitBadInput;
        }
    }
    const auto files = openFolders(options);
    if (!files) return kExitBadInput;

    engine::VirtualClock clock;
    engine::SetWallClock wall(clock, options.clock.value_or(engine::SystemWallClock().now()));
    engine::Log log;
    const engine::EngineConfig config = shellConfig(options, clock, wall, *files, log, options.screen);
    engine::Engine engine(config);
    engine::Renderer renderer(config.assetsFolder, log);
    // Made once for the run and destroyed after the journal; headless, mail and the browser are
    // handed over in the log instead of to desktop programs.
    engine::NativeServices services = engine::makeNativeServices(engine, true);

    StopSignals signals;
    std::shared_ptr<void> app = startApplication(engine, buildSettings, services);
    const auto instance = options.singleInstance ? becomeTheInstance(engine) : nullptr;
    openStartAddress(engine, options.address);
    ScriptRunner runner({engine, clock, wall, renderer, options.shots, std::cerr, [] { return int(caughtSignal); },
                         services.notifier.get()});
    int status = options.script ? runner.run(script.commands) : runner.runUntilExit();
    if (status == kExitOk && anySaveFailed(app)) {
        std::cerr << "rozazed: a save failed during the run; see the log\n";
        status = kExitSaveFailed;
    }
    endApplication(app);  // the journal goes before the engine it stands on
    return status;
}

}  // namespace desktop
