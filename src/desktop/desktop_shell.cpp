#include "desktop/desktop_shell.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include <SDL.h>
#include <cairo.h>

#include "desktop/app_start.h"
#include "desktop/platform.h"
#include "desktop/window_input.h"
#include "engine/renderer.h"

namespace desktop {
namespace {

constexpr int kWindowWidth = 450, kWindowHeight = 975;  // a phone's 9 : 19.5
constexpr int64_t kFrameMs = 33;                         // at most 30 pictures a second
// Work posted by worker threads (HTTP, zip) has no wake-up of its own; this bounds its wait.
constexpr int64_t kIdlePollMs = 100;
// The window shot waits for moves to settle, but no longer than this.
constexpr int64_t kWindowShotLatestMs = 3000;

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

class WindowShell {
public:
    WindowShell(SDL_Renderer* sdl, engine::Engine& engine, engine::Renderer& renderer, const engine::Clock& ticks,
                std::optional<std::filesystem::path> windowShot)
        : sdl_(sdl), engine_(engine), renderer_(renderer), ticks_(ticks), windowShot_(std::move(windowShot)),
          startMs_(ticks.nowMs()) {}

    ~WindowShell() {
        if (texture_) SDL_DestroyTexture(texture_);
    }

    int run() {
        while (!quit_) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>(waitMs()))) {
                handle(event);
                while (!quit_ && SDL_PollEvent(&event)) handle(event);
            }
            if (quit_) break;
            engine_.step();
            if (engine_.exitRequested()) return exitApp();
            syncTextInput();
            if (engine_.needsRedraw() && ticks_.nowMs() - lastFrameMs_ >= kFrameMs) draw();
        }
        return status_;
    }

private:
    // How long the loop may sleep: until the next timer, the next frame of a running move or a
    // pending redraw, and never past the poll for posted work.
    int64_t waitMs() const {
        const int64_t now = ticks_.nowMs();
        int64_t until = now + kIdlePollMs;
        if (const auto wake = engine_.nextWakeMs())
            until = std::min(until, *wake > now ? *wake : lastFrameMs_ + kFrameMs);
        if (engine_.needsRedraw()) until = std::min(until, lastFrameMs_ + kFrameMs);
        return std::max<int64_t>(0, until - now);
    }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT: exitApp(); break;
            case SDL_WINDOWEVENT: onWindow(event.window); break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) touch(engine::TouchPhase::Began, event.button.x, event.button.y);
                break;
            case SDL_MOUSEMOTION:
                if (pressed_) touch(engine::TouchPhase::Moved, event.motion.x, event.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && pressed_)
                    touch(engine::TouchPhase::Ended, event.button.x, event.button.y);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: onKey(event.key); break;
            case SDL_TEXTINPUT: toField([&](engine::KeyboardTarget& k) { k.typeText(event.text.text); }); break;
            default: break;
        }
    }

    void onWindow(const SDL_WindowEvent& window) {
        switch (window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
                if (!suspended_) engine_.appEvent({engine::AppEventType::Suspend, {}});
                suspended_ = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                if (suspended_) engine_.appEvent({engine::AppEventType::Resume, {}});
                suspended_ = false;
                engine_.markDirty();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (pressed_) {
                    pressed_ = false;
                    engine_.touch(0, engine::TouchPhase::Cancelled, lastTouch_.x, lastTouch_.y);
                }
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: engine_.markDirty(); break;
            default: break;
        }
    }

    // Mouse coordinates arrive in canvas pixels: the renderer's logical size is the canvas.
    void touch(engine::TouchPhase phase, int x, int y) {
        pressed_ = phase == engine::TouchPhase::Began || phase == engine::TouchPhase::Moved;
        lastTouch_ = contentPoint(x, y, engine_.metrics());
        engine_.touch(0, phase, lastTouch_.x, lastTouch_.y);
    }

    void onKey(const SDL_KeyboardEvent& key) {
        const bool down = key.type == SDL_KEYDOWN;
        engine::KeyboardTarget* field = engine_.keyboardTarget();
        if (key.keysym.sym == SDLK_ESCAPE || key.keysym.sym == SDLK_AC_BACK || !field) {
            if (key.repeat) return;
            const std::string name = keyEventName(key.keysym.sym);
            if (!name.empty()) engine_.key({name, down});
            return;
        }
        if (!down) return;
        const FieldKey action = fieldKeyFor(key.keysym);
        switch (action.action) {
            case FieldKeyAction::EditKey: toField([&](engine::KeyboardTarget& k) { k.editKey(action.editKey); }); break;
            case FieldKeyAction::Submit:
                if (!key.repeat) toField([](engine::KeyboardTarget& k) { k.submit(); });
                break;
            case FieldKeyAction::Paste: paste(); break;
            case FieldKeyAction::None: break;
        }
    }

    void paste() {
        char* text = SDL_GetClipboardText();
        const std::string pasted = text ? text : "";
        SDL_free(text);
        if (!pasted.empty()) toField([&](engine::KeyboardTarget& k) { k.typeText(pasted); });
    }

    template <class Act>
    void toField(Act act) {
        if (engine::KeyboardTarget* field = engine_.keyboardTarget()) {
            engine_.guard([&] { act(*field); });
            engine_.markDirty();
        }
    }

    // The desktop's text input (and its input method) runs only while a field has the keyboard.
    void syncTextInput() {
        const bool wanted = engine_.keyboardTarget() != nullptr;
        if (wanted == textInput_) return;
        textInput_ = wanted;
        if (wanted) SDL_StartTextInput();
        else SDL_StopTextInput();
    }

    void draw() {
        int width = 0, height = 0;
        const std::vector<uint32_t> pixels = renderer_.renderPixels(engine_.root(), engine_.metrics(), width, height);
        engine_.clearRedraw();
        lastFrameMs_ = ticks_.nowMs();
        if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return;
        if (!texture_ || width != textureWidth_ || height != textureHeight_) makeTexture(width, height);
        SDL_UpdateTexture(texture_, nullptr, pixels.data(), width * 4);
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        SDL_RenderCopy(sdl_, texture_, nullptr, nullptr);
        if (windowShot_ && (!engine_.transitions().running() || lastFrameMs_ - startMs_ > kWindowShotLatestMs))
            saveWindowShot();
        SDL_RenderPresent(sdl_);
    }

    void makeTexture(int width, int height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        textureWidth_ = width;
        textureHeight_ = height;
        SDL_RenderSetLogicalSize(sdl_, width, height);
    }

    // Reads back what the window shows and ends the run: proof that the window really draws.
    void saveWindowShot();

    int exitApp() {
        engine_.appEvent({engine::AppEventType::Exit, {}});
        engine_.step();
        quit_ = true;
        return status_;
    }

    SDL_Renderer* sdl_;
    engine::Engine& engine_;
    engine::Renderer& renderer_;
    const engine::Clock& ticks_;
    std::optional<std::filesystem::path> windowShot_;
    int64_t startMs_;
    int64_t lastFrameMs_ = 0;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    bool quit_ = false, pressed_ = false, suspended_ = false, textInput_ = false;
    engine::Point lastTouch_;
    int status_ = kExitOk;
};

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void WindowShell::saveWindowShot() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(sdl_, &width, &height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    std::string png;
    bool saved = false;
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0) {
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_RGB24, width, height, width * 4);
        saved = cairo_surface_write_to_png_stream(surface, appendBytes, &png) == CAIRO_STATUS_SUCCESS &&
                engine::atomicWriteFile(*windowShot_, png);
        cairo_surface_destroy(surface);
    }
    if (!saved) {
        std::cerr << "rozazed: could not save the window shot " << windowShot_->string() << ": " << SDL_GetError() << "\n";
        status_ = kExitFailed;
    }
    windowShot_.reset();
    exitApp();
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
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        reportNoDisplay(std::string("SDL could not start its video: ") + SDL_GetError());
        SDL_Quit();
        return kExitFailed;
    }
    SdlWindow sdl;
    int width = 0, height = 0;
    phoneWindowSize(width, height);
    sdl.window = SDL_CreateWindow("Orvane Rozazed", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (sdl.window) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (sdl.window && !sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl.renderer) {
        reportNoDisplay(std::string("SDL could not make the window: ") + SDL_GetError());
        return kExitFailed;
    }
    SDL_StopTextInput();  // SDL starts it by default; it belongs to text fields only
    SDL_GetRendererOutputSize(sdl.renderer, &width, &height);

    std::string error;
    const auto files = openFolders(options, error);
    if (!files) {
        std::cerr << "rozazed: " << error << "\n";
        return kExitBadInput;
    }
    engine::SteadyClock ticks;
    engine::SystemWallClock wall;
    engine::Log log;
    engine::EngineConfig config;
    config.ticks = &ticks;
    config.wall = &wall;
    config.files = files.get();
    config.log = &log;
    config.screen.widthPx = width;  // the window is the phone's screen; a resize scales the picture
    config.screen.heightPx = height;
    config.device = desktopDeviceFacts(options.environment, config.screen);
    config.assetsFolder = assetsFolder();
    engine::Engine engine(config);
    engine::Renderer renderer(config.assetsFolder, log);
    std::shared_ptr<void> app = startApplication(engine, buildSettings);
    const int status = WindowShell(sdl.renderer, engine, renderer, ticks, options.windowShot).run();
    app.reset();
    return status;
}

}  // namespace desktop
