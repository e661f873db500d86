#include "desktop/desktop_shell.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include <SDL.h>

#include "desktop/app_start.h"
#include "desktop/platform.h"
#include "desktop/sdl_library.h"
#include "desktop/single_instance.h"
#include "desktop/window_icon.h"
#include "desktop/window_state.h"
#include "desktop/window_shell.h"
#include "engine/services/device_facts.h"
#include "engine/render/renderer.h"
#include "engine/render/text_layout.h"

namespace desktop {
namespace {

constexpr int kWindowWidth = 450, kWindowHeight = 975;  // a phone's 9 : 19.5

void reportNoDisplay(const std::string& why) {
    std::cerr << "rozazed: cannot open the window: " << why << ".\n"
              << "Without a display, run the journal headless: rozazed --headless [--script FILE --shots DIR]"
                 " (see --help).\n";
}

bool hasDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return true;
    }
    return false;
}

// The largest window of phone proportions that fits the desktop's usable area.
void phoneWindowSize(int& width, int& height) {
    width = kWindowWidth;
    height = kWindowHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return;
    const double fit = std::min(1.0, std::min(usable.h * 0.95 / height, usable.w * 0.95 / width));
    width = static_cast<int>(width * fit);
    height = static_cast<int>(height * fit);
}

// A saved place is used only when its middle lies on a display that is there now.
bool onSomeDisplay(const WindowPlace& place) {
    const SDL_Point middle{place.x + place.width / 2, place.y + place.height / 2};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayUsableBounds(i, &bounds) == 0 && SDL_PointInRect(&middle, &bounds)) return true;
    }
    return false;
}

// The window's size and place for the next run; a maximised or hidden window keeps the last.
void rememberPlace(SDL_Window* window, const std::filesystem::path& file, engine::Log& log) {
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    WindowPlace place;
    SDL_GetWindowPosition(window, &place.x, &place.y);
    SDL_GetWindowSize(window, &place.width, &place.height);
    if (!saveWindowPlace(file, place)) log.line("the window's size and place could not be kept in " + file.string());
}

// A second start of the journal shows this window: out of the task bar if minimised, then raised
// and given the keyboard (a desktop that guards against windows stealing the focus may instead
// mark it as wanting attention).
void bringToFront(SDL_Window* window) {
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);
}

// SDL and its window for the length of the run.
struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~SdlWindow() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

}  // namespace

int runWindow(const Options& options, const nlohmann::json& buildSettings) {
    if (!hasDisplay()) {
        reportNoDisplay("no display is set (DISPLAY and WAYLAND_DISPLAY are empty)");
        return kExitFailed;
    }
    engine::startFontSetUp();  // beside opening the window and reading the files
    if (std::string missing; !loadSdl(missing)) {
        reportNoDisplay(missing);
        return kExitFailed;
    }
    // On Wayland the window names the desktop entry, whose icon and name the desktop then shows.
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", ROZAZED_APP_ID, 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        reportNoDisplay(std::string("SDL could not start its video: ") + SDL_GetError());
        SDL_Quit();
        return kExitFailed;
    }
    SdlWindow sdl;
    int width = 0, height = 0;
    phoneWindowSize(width, height);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    const std::filesystem::path placeFile = windowStateFile();
    if (const auto saved = loadWindowPlace(placeFile); saved && onSomeDisplay(*saved)) {
        x = saved->x;
        y = saved->y;
        width = saved->width;
        height = saved->height;
    }
    sdl.window = SDL_CreateWindow("Orvane Rozazed", x, y, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (sdl.window) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (sdl.window && !sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl.renderer) {
        reportNoDisplay(std::string("SDL could not make the window: ") + SDL_GetError());
        return kExitFailed;
    }
    SDL_StopTextInput();  // SDL starts it by default; it belongs to text fields only
    SDL_GetRendererOutputSize(sdl.renderer, &width, &height);

    const auto files = openFolders(options);
    if (!files) return kExitBadInput;
    engine::SteadyClock ticks;
    engine::SystemWallClock wall;
    engine::Log log;
    engine::ScreenSpec screen;
    screen.widthPx = width;  // the window is the phone's screen; a resize draws it at the new size
    screen.heightPx = height;
    const engine::EngineConfig config = shellConfig(options, ticks, wall, *files, log, screen);
    engine::Engine engine(config);
    setWindowIcon(sdl.window, log);
    engine::Renderer renderer(config.assetsFolder, log);
    // Made once for the run and destroyed after the journal.
    engine::NativeServices services = engine::makeNativeServices(engine, false);
    services.bringForward = [window = sdl.window] { bringToFront(window); };
    std::shared_ptr<void> app = startApplication(engine, buildSettings, services);
    const auto instance = becomeTheInstance(engine, [window = sdl.window] { bringToFront(window); });
    // Dropbox's answer to the sign-in may come straight from the browser to the loopback listener:
    // the journal comes forward then too, not only when a second start hands an address over.
    engine.addAppListener([window = sdl.window](const engine::AppEvent& event) {
        if (event.type == engine::AppEventType::OpenUrl) bringToFront(window);
    });
    openStartAddress(engine, options.address);
    int status = WindowShell(sdl.renderer, engine, renderer, ticks, options.windowShot).run();
    if (status == kExitOk && anySaveFailed(app)) status = kExitSaveFailed;  // as headless
    endApplication(app);
    rememberPlace(sdl.window, placeFile, log);
    return status;
}

}  // namespace desktop
