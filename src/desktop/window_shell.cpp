#include "desktop/window_shell.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include <cairo.h>

#include "desktop/options.h"
#include "desktop/window_input.h"

namespace desktop {
namespace {

constexpr int64_t kFrameMs = 33;  // at most 30 pictures a second
// The window shot waits for moves to settle, but no longer than this.
constexpr int64_t kWindowShotLatestMs = 3000;

// The desktop's clipboard, for copy, cut and paste in the journal's fields.
class SdlClipboard : public engine::Clipboard {
public:
    std::string text() const override {
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
    void setText(const std::string& utf8) override { SDL_SetClipboardText(utf8.c_str()); }
};

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

WindowShell::WindowShell(SDL_Renderer* sdl, engine::Engine& engine, engine::Renderer& renderer,
                         const engine::Clock& ticks, std::optional<std::filesystem::path> windowShot)
    : sdl_(sdl), engine_(engine), renderer_(renderer), ticks_(ticks), windowShot_(std::move(windowShot)),
      wakeEvent_(SDL_RegisterEvents(1)), startMs_(ticks.nowMs()), clipboard_(std::make_unique<SdlClipboard>()) {
    engine_.setClipboard(clipboard_.get());
    // The mouse arrives in pixels of the canvas as first laid out, whatever size it is drawn at.
    const engine::ScreenMetrics& laidOut = engine_.metrics();
    SDL_RenderSetLogicalSize(sdl_, static_cast<int>(std::lround(laidOut.FULLWID * laidOut.scale)),
                             static_cast<int>(std::lround(laidOut.FULLHGT * laidOut.scale)));
    // Work posted by worker threads (HTTP answers, finished zips) wakes the sleeping loop.
    if (wakeEvent_ != static_cast<Uint32>(-1)) {
        engine_.setWakeHook([type = wakeEvent_] {
            SDL_Event wake{};
            wake.type = type;
            SDL_PushEvent(&wake);
        });
    }
}

WindowShell::~WindowShell() {
    engine_.setWakeHook(nullptr);
    engine_.setClipboard(nullptr);
    if (texture_) SDL_DestroyTexture(texture_);
}

int WindowShell::run() {
    while (!quit_) {
        SDL_Event event;
        const int64_t wait = waitMs();
        const bool got = wait < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, static_cast<int>(wait));
        if (got) {
            handle(event);
            while (!quit_ && SDL_PollEvent(&event)) handle(event);
        }
        if (quit_) break;
        engine_.step();
        if (engine_.exitRequested()) exitApp();
        if (quit_) break;
        syncTextInput();
        if (engine_.needsRedraw() && ticks_.nowMs() - lastFrameMs_ >= kFrameMs) draw();
    }
    return status_;
}

// How long the loop may sleep (-1: until an event): until the next timer, or the next frame of a
// running move or of a pending redraw. A timer already due (drawing took longer than its delay)
// or posted work runs at once; only a move alone waits for its next frame.
int64_t WindowShell::waitMs() const {
    const int64_t now = ticks_.nowMs();
    std::optional<int64_t> until;
    if (const auto wake = engine_.nextWakeMs()) {
        if (*wake > now) until = *wake;
        else if (engine_.transitions().running()) until = lastFrameMs_ + kFrameMs;
        else until = now;
    }
    if (engine_.needsRedraw()) until = std::min(until.value_or(INT64_MAX), lastFrameMs_ + kFrameMs);
    if (!until) return -1;
    return std::clamp<int64_t>(*until - now, 0, INT32_MAX);
}

void WindowShell::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: exitApp(); break;
        case SDL_WINDOWEVENT: onWindow(event.window); break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) touch(engine::TouchPhase::Began, event.button.x, event.button.y);
            break;
        case SDL_MOUSEMOTION:
            lastPointer_ = contentPoint(event.motion.x, event.motion.y, engine_.metrics());
            if (pressed_) touch(engine::TouchPhase::Moved, event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEWHEEL: {
            // SDL counts a turn away from the user as positive: that scrolls the content down.
            const double notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? event.wheel.preciseY : -event.wheel.preciseY;
            if (notches != 0) engine_.wheel(lastPointer_.x, lastPointer_.y, notches);
            break;
        }
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && pressed_)
                touch(engine::TouchPhase::Ended, event.button.x, event.button.y);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: onKey(event.key); break;
        case SDL_TEXTINPUT: {
            const std::string typed = event.text.text;
            if (engine_.keysGrabbed()) break;
            toField([&](engine::KeyboardTarget& k) { k.typeText(typed); });
            break;
        }
        default: break;  // the wake event only ends the sleep
    }
}

void WindowShell::onWindow(const SDL_WindowEvent& window) {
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
            // A press cut off by another window must not stay down for ever.
            if (pressed_) {
                pressed_ = false;
                engine_.touch(0, engine::TouchPhase::Cancelled, lastTouch_.x, lastTouch_.y);
            }
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: engine_.markDirty(); break;
        default: break;
    }
}

// Mouse coordinates arrive in canvas pixels: the renderer's logical size is the canvas, and SDL
// maps the window's letterboxed picture back onto it.
void WindowShell::touch(engine::TouchPhase phase, int x, int y) {
    pressed_ = phase == engine::TouchPhase::Began || phase == engine::TouchPhase::Moved;
    engine_.setShiftHeld((SDL_GetModState() & KMOD_SHIFT) != 0);
    lastTouch_ = contentPoint(x, y, engine_.metrics());
    engine_.touch(0, phase, lastTouch_.x, lastTouch_.y);
}

void WindowShell::onKey(const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    const bool back = key.keysym.sym == SDLK_ESCAPE || key.keysym.sym == SDLK_AC_BACK;
    if (quitKey(key.keysym)) {
        if (down) exitApp();  // the same saving as closing the window
        return;
    }
    if (back || !engine_.keyboardTarget() || engine_.keysGrabbed()) {
        if (key.repeat && !repeatsWithoutField(key.keysym.sym)) return;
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

// The field reads the desktop's clipboard through the engine, as copy and cut write it.
void WindowShell::paste() { toField([](engine::KeyboardTarget& k) { k.editKey("paste"); }); }

void WindowShell::toField(const std::function<void(engine::KeyboardTarget&)>& act) {
    if (engine::KeyboardTarget* field = engine_.keyboardTarget()) engine_.guard([&] { act(*field); });
}

// The desktop's text input (and its input method) runs only while a field has the keyboard.
void WindowShell::syncTextInput() {
    const bool wanted = engine_.keyboardTarget() != nullptr && !engine_.keysGrabbed();
    if (wanted == textInput_) return;
    textInput_ = wanted;
    if (wanted) SDL_StartTextInput();
    else SDL_StopTextInput();
}

// The screens keep the layout of the window's first size. After a resize or on a screen of
// another density the canvas is drawn again at the pixel size the window now shows it at, not
// scaled, so it stays sharp; SDL's logical size keeps the mouse in first-size canvas pixels.
engine::ScreenMetrics WindowShell::drawnMetrics() const {
    engine::ScreenMetrics drawn = engine_.metrics();
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(sdl_, &width, &height) == 0 && width > 0 && height > 0 && drawn.FULLWID > 0 &&
        drawn.FULLHGT > 0)
        drawn.scale = std::min(width / drawn.FULLWID, height / drawn.FULLHGT);
    return drawn;
}

void WindowShell::draw() {
    // The renderer's own surface goes straight into the texture: no copy of the frame between.
    const engine::Renderer::Frame frame = renderer_.renderFrame(engine_.root(), drawnMetrics());
    engine_.clearRedraw();
    lastFrameMs_ = ticks_.nowMs();
    if (!frame.pixels) return;
    if (!texture_ || frame.width != textureWidth_ || frame.height != textureHeight_) makeTexture(frame.width, frame.height);
    SDL_UpdateTexture(texture_, nullptr, frame.pixels, frame.stride);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    SDL_RenderCopy(sdl_, texture_, nullptr, nullptr);
    ++framesDrawn_;
    if (windowShot_ && (!engine_.transitions().running() || lastFrameMs_ - startMs_ > kWindowShotLatestMs))
        saveWindowShot();
    SDL_RenderPresent(sdl_);
}

void WindowShell::makeTexture(int width, int height) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    textureWidth_ = width;
    textureHeight_ = height;
}

// Reads back what the window shows and ends the run: proof that the window really draws.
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
        std::cerr << "rozazed: could not save the window shot " << windowShot_->string() << ": " << SDL_GetError()
                  << "\n";
        status_ = kExitFailed;
    }
    windowShot_.reset();
    exitApp();
}

void WindowShell::exitApp() {
    engine_.appEvent({engine::AppEventType::Exit, {}});
    engine_.step();
    quit_ = true;
}

}  // namespace desktop
