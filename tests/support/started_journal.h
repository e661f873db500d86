#pragma once
// A journal started by the real start-up on fresh folders, for benchmarks: a virtual clock, the
// wall clock at a chosen moment, the given documents on disk first, a second of the loop run.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/lifecycle/startup.h"
#include "engine/engine.h"
#include "support/engine_config.h"
#include "support/temp_folders.h"

namespace testsupport {

struct StartedJournal {
    // File name and content in the documents folder, written in this order.
    using Documents = std::vector<std::pair<std::string, std::string>>;

    StartedJournal(const std::string& moment, const Documents& documents,
                   const std::function<void(engine::EngineConfig&)>& configure = {})
        : wall(ticks, *engine::LocalDateTime::parse(moment)) {
        files = std::make_unique<engine::Files>(folders.documents(), folders.temporary());
        log.setEcho(false);
        for (const auto& [name, content] : documents) files->write(engine::Folder::Documents, name, content);
        engine::EngineConfig config = engineConfig(ticks, wall, *files, log);
        if (configure) configure(config);
        engine = std::make_unique<engine::Engine>(config);
        journal = app::startJournal(*engine, nlohmann::json::object());
        engine->advance(ticks, 1000);
    }
    ~StartedJournal() {
        journal.reset();  // the journal takes its objects off the engine before the engine goes
        engine.reset();
    }
    StartedJournal(const StartedJournal&) = delete;
    StartedJournal& operator=(const StartedJournal&) = delete;

    TempFolders folders;
    engine::VirtualClock ticks;
    engine::SetWallClock wall;
    engine::Log log;
    std::unique_ptr<engine::Files> files;
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<app::App> journal;
};

}  // namespace testsupport
