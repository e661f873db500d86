// The stand-in servers by hand: Dropbox, the maker's server and the log service on one port of
// 127.0.0.1, keeping Dropbox's files in a folder. Prints the build settings that point the
// journal at it.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "engine/services/files/files.h"
#include "standin/standin.h"

namespace {
// The handler does nothing but set this flag, since joining threads is not allowed inside a signal
// handler; main polls the flag every 100 ms and shuts the servers down on its own thread.
volatile std::sig_atomic_t stopping = 0;
void onSignal(int) { stopping = 1; }
}  // namespace

int main(int argc, char** argv) {
    standin::Options options;
    options.folder = "standin-dropbox";
    int port = 8765;
    std::string settingsOut;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option counts only with a value behind it, so a trailing "--port" falls through to
        // the usage text and exit code 2, just like an unknown word.
        const bool more = i + 1 < argc;
        if (a == "--port" && more) port = std::atoi(argv[++i]);
        else if (a == "--folder" && more) options.folder = argv[++i];
        else if (a == "--app-key" && more) options.appKey = argv[++i];
        else if (a == "--dev-message" && more) options.devMessage = argv[++i];
        else if (a == "--settings-out" && more) settingsOut = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: standin_servers [--port N (0: any free one)] [--folder DIR] [--app-key KEY] [--dev-message TEXT]\n"
                         "                       [--settings-out FILE (the build settings, for rozazed --settings FILE)]\n"
                         "switches while it runs: curl -X POST http://127.0.0.1:N/standin/revoke | /standin/expire |\n"
                         "  '/standin/fault?endpoint=files/upload&fault=500&count=1'\n");
            return 2;
        }
    }
    standin::Servers servers(options);
    if (servers.start(port) < 0) {
        std::fprintf(stderr, "standin_servers: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // The settings come after start() because with --port 0 the real port is known only then.
    if (!settingsOut.empty()) {
        std::string why;
        if (!engine::atomicWriteFile(settingsOut, servers.buildSettings().dump(2) + "\n", false, &why)) {
            std::fprintf(stderr, "standin_servers: cannot write %s: %s\n", settingsOut.c_str(), why.c_str());
            return 1;
        }
    }
    std::printf("stand-in servers on %s, Dropbox files in %s\nbuild settings for the journal:\n%s\n",
                servers.base().c_str(), options.folder.c_str(), servers.buildSettings().dump(2).c_str());
    // The loop below can run for hours; when stdout is a pipe or a file, the text would sit in the
    // buffer all that time without this flush.
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Ends the listening thread before the exit; the destructor's own stop() then finds no server
    // and returns at once.
    servers.stop();
    return 0;
}
