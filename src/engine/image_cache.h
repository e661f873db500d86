#pragma once
// Decoded pictures of the assets folder, loaded once and kept for the renderer's life.
#include <filesystem>
#include <string>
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

private:
    cairo_surface_t* load(const std::string& asset);

    std::filesystem::path folder_;
    Log& log_;
    std::unordered_map<std::string, cairo_surface_t*> surfaces_;
};

}  // namespace engine
