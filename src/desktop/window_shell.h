#pragma once
// The event loop of the window: SDL events in, engine turns, pictures out at most 30 times a
// second and only when the tree changed; asleep until the next timer, frame or event.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include <SDL.h>

#include "engine/engine.h"
#include "engine/render/renderer.h"

namespace desktop {

class WindowShell {
public:
    // sdl draws into the window; ticks is the engine's monotonic clock. With windowShot, the first
    // settled frame is read back from the window into that PNG and the run ends.
    WindowShell(SDL_Renderer* sdl, engine::Engine& engine, engine::Renderer& renderer, const engine::Clock& ticks,
                std::optional<std::filesystem::path> windowShot = std::nullopt);
    ~WindowShell();
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    // Runs until the window closes or the app asks to exit (both raise the exit event first).
    // Returns the exit status: 0, or 1 when the window shot could not be saved.
    int run();

    int framesDrawn() const { return framesDrawn_; }

private:
    int64_t waitMs() const;
    void handle(const SDL_Event& event);
    void onWindow(const SDL_WindowEvent& window);
    void touch(engine::TouchPhase phase, int x, int y);
    void onKey(const SDL_KeyboardEvent& key);
    void paste();
    void toField(const std::function<void(engine::KeyboardTarget&)>& act);
    void syncTextInput();
    void draw();
    engine::ScreenMetrics drawnMetrics() const;
    void makeTexture(int width, int height);
    void saveWindowShot();
    void exitApp();

    SDL_Renderer* sdl_;
    engine::Engine& engine_;
    engine::Renderer& renderer_;
    const engine::Clock& ticks_;
    std::optional<std::filesystem::path> windowShot_;
    Uint32 wakeEvent_;
    int64_t startMs_;
    int64_t lastFrameMs_ = 0;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    bool quit_ = false, pressed_ = false, suspended_ = false, textInput_ = false;
    engine::Point lastTouch_;
    engine::Point lastPointer_;  // where the mouse is, for the wheel
    int framesDrawn_ = 0;
    int status_ = 0;
    std::unique_ptr<engine::Clipboard> clipboard_;
};

}  // namespace desktop
