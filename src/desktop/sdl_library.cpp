/*
 * Defines the SDL functions itself and passes each call through a table of pointers filled from
 * the shared library at run time. One macro list drives it: it is expanded once to declare the
 * table's slots, once to look the names up in the library and once to define the forwarding
 * functions. The first openSdl, reached through loadSdl or a forwarded call, opens the library and
 * fills the table; later ones reuse that outcome. loadSdl has to come before other SDL calls,
 * because a forwarded call cannot report a missing library and ends the process instead.
 */
#include "desktop/sdl_library.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "engine/services/shared_library.h"

// Every SDL function the shell and its tests call, as (result, name, parameters, arguments).
// A call to a function missing here fails at link time: add its line.
#define ROZAZED_SDL_FUNCTIONS(X)                                                                           \
    X(int, SDL_Init, (Uint32 flags), (flags))                                                              \
    X(void, SDL_Quit, (void), ())                                                                          \
    X(const char*, SDL_GetError, (void), ())                                                               \
    X(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),         \
      (title, x, y, w, h, flags))                                                                          \
    X(void, SDL_DestroyWindow, (SDL_Window * window), (window))                                            \
    X(void, SDL_RaiseWindow, (SDL_Window * window), (window))                                              \
    X(void, SDL_RestoreWindow, (SDL_Window * window), (window))                                            \
    X(void, SDL_SetWindowIcon, (SDL_Window * window, SDL_Surface* icon), (window, icon))                  \
    X(SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom, (void* pixels, int width, int height, int depth,   \
                                                         int pitch, Uint32 format),                        \
      (pixels, width, height, depth, pitch, format))                                                       \
    X(void, SDL_FreeSurface, (SDL_Surface * surface), (surface))                                           \
    X(void, SDL_SetModState, (SDL_Keymod modstate), (modstate))                                            \
    X(Uint32, SDL_GetWindowID, (SDL_Window * window), (window))                                            \
    X(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))                                         \
    X(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))                  \
    X(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))                      \
    X(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))                        \
    X(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))           \
    X(int, SDL_GetNumVideoDisplays, (void), ())                                                            \
    X(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags), (window, index, flags)) \
    X(void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))                                    \
    X(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h))         \
    X(int, SDL_RenderSetLogicalSize, (SDL_Renderer * renderer, int w, int h), (renderer, w, h))            \
    X(int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),          \
      (renderer, r, g, b, a))                                                                              \
    X(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))                                         \
    X(int, SDL_RenderCopy, (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* source,         \
                            const SDL_Rect* target), (renderer, texture, source, target))                  \
    X(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))                                      \
    X(int, SDL_RenderReadPixels, (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format,            \
                                  void* pixels, int pitch), (renderer, rect, format, pixels, pitch))       \
    X(SDL_Texture*, SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h), \
      (renderer, format, access, w, h))                                                                    \
    X(void, SDL_DestroyTexture, (SDL_Texture * texture), (texture))                                        \
    X(int, SDL_UpdateTexture, (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch), \
      (texture, rect, pixels, pitch))                                                                      \
    X(void, SDL_StartTextInput, (void), ())                                                                \
    X(void, SDL_StopTextInput, (void), ())                                                                 \
    X(SDL_bool, SDL_IsTextInputActive, (void), ())                                                         \
    X(void, SDL_SetTextInputRect, (const SDL_Rect* rect), (rect))                                          \
    X(char*, SDL_GetClipboardText, (void), ())                                                             \
    X(int, SDL_SetClipboardText, (const char* text), (text))                                               \
    X(SDL_bool, SDL_HasClipboardText, (void), ())                                                          \
    X(void, SDL_free, (void* memory), (memory))                                                            \
    X(int, SDL_PollEvent, (SDL_Event * event), (event))                                                    \
    X(int, SDL_WaitEvent, (SDL_Event * event), (event))                                                    \
    X(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))                       \
    X(int, SDL_PushEvent, (SDL_Event * event), (event))                                                    \
    X(Uint32, SDL_RegisterEvents, (int count), (count))                                                    \
    X(Uint32, SDL_GetTicks, (void), ())                                                                    \
    X(SDL_Keymod, SDL_GetModState, (void), ())                                                             \
    X(const char*, SDL_GetKeyName, (SDL_Keycode key), (key))

namespace {

// One pointer per function in the list, each named after the function it holds. The slots start
// null and are filled by openSdl; callers get the table only when the whole list was bound.
struct SdlFunctions {
// The type comes from the declaration in SDL.h, not from the list's result and parameters. The ::
// picks the global function, since the member has the same name. For SDL_Quit this gives:
// decltype(&::SDL_Quit) SDL_Quit = nullptr;
#define ROZAZED_SDL_SLOT(result, name, parameters, arguments) decltype(&::name) name = nullptr;
    ROZAZED_SDL_FUNCTIONS(ROZAZED_SDL_SLOT)
#undef ROZAZED_SDL_SLOT
};

// Returns the filled table, or null with the reason in why. The library, the table and the outcome
// are function statics, so the work is done once, on the first call, and a second thread arriving
// meanwhile waits for it. A failure is kept as well: later calls do not try again, they report the
// same failed outcome.
const SdlFunctions* openSdl(std::string& why) {
    static engine::SharedLibrary library(ROZAZED_SDL_SONAME, "the window library SDL");
    static SdlFunctions table;
// Each entry starts with &&, so the expansions join onto the load() before them into one long
// condition. #name turns the function's name into the text that is looked up in the library.
#define ROZAZED_SDL_BIND(result, name, parameters, arguments) &&library.bind(table.name, #name)
    // Reads as load() && bind(table.SDL_Init, "SDL_Init") && bind(table.SDL_Quit, "SDL_Quit") and
    // so on. The chain stops at the first false: nothing is bound when the library did not load,
    // and one function that cannot be bound fails the whole load and leaves the slots after it
    // null.
    static const bool loaded = library.load() ROZAZED_SDL_FUNCTIONS(ROZAZED_SDL_BIND);
#undef ROZAZED_SDL_BIND
    if (!loaded) why = library.error();
    // A partly filled table stays in here, so a caller that gets a pointer need not test single
    // slots.
    return loaded ? &table : nullptr;
}

// The shell asks loadSdl first and reports a missing library; reaching SDL without it is a
// programmer error.
const SdlFunctions& sdl() {
    std::string why;
    // Runs on every forwarded call; after the first one it only finds that the statics are already
    // set.
    const SdlFunctions* functions = openSdl(why);
    if (!functions) {
        std::fprintf(stderr, "rozazed: SDL was called without loadSdl: %s\n", why.c_str());
        // The forwarders return many different types, so there is no common value that could tell
        // their callers about the failure.
        std::abort();
    }
    return *functions;
}

}  // namespace

// Defines the real SDL symbol with C linkage, so that calls written against SDL.h link to it.
// SDL_Init becomes: extern "C" int SDL_Init(Uint32 flags) { return sdl().SDL_Init(flags); }. The
// result and parameters in the list must match SDL.h, or this definition conflicts with the
// header's declaration and does not compile. Returning a void call is allowed in C++, so the void
// functions need no form of their own.
#define ROZAZED_SDL_FORWARD(result, name, parameters, arguments) \
    extern "C" result name parameters { return sdl().name arguments; }
ROZAZED_SDL_FUNCTIONS(ROZAZED_SDL_FORWARD)
#undef ROZAZED_SDL_FORWARD

namespace desktop {

// May be called more than once: later calls give the first outcome again. On success why is left
// as it was.
bool loadSdl(std::string& why) { return openSdl(why) != nullptr; }

}  // namespace desktop
