#pragma once
// Decoded pictures of the assets folder, loaded once and kept for the renderer's life, and
// copies scaled to the pixel sizes they are drawn at, kept while they are in use.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

typedef struct _cairo_surface cairo_surface_t;

namespace engine {

class Log;

class ImageCache {
public:
    ImageCache(std::filesystem::path assetsFolder, Log& log);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The picture of an asset ("common/pics/exit.png"), or nullptr when it is missing or not a
    // readable PNG. A failure is logged once per asset name and remembered, so a screen that
    // redraws 30 times a second does not retry the disk or flood the log.
    cairo_surface_t* get(const std::string& asset);

    // The asset's picture scaled to width x height pixels with a good filter, made once and
    // reused while the screen keeps drawing it at that size: filtering a large picture down in
    // every frame costs more than the rest of a busy screen. nullptr when the asset is missing
    // or the size is not sensible.
    cairo_surface_t* scaled(const std::string& asset, int width, int height);

    // Forgets the scaled copies no frame has used for a while (an image whose size animates
    // leaves one per size behind).
    void endFrame();

private:
    cairo_surface_t* load(const std::string& asset);

    struct ScaledCopy {
        cairo_surface_t* surface = nullptr;
        uint64_t lastUsed = 0;
    };

    std::filesystem::path folder_;
    Log& log_;
    std::unordered_map<std::string, cairo_surface_t*> surfaces_;
    std::map<std::tuple<std::string, int, int>, ScaledCopy> scaled_;
    uint64_t frame_ = 0;
};

}  // namespace engine
