#pragma once
// PNG output of Cairo surfaces, replacing the target atomically.
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace engine {

enum class PngEncoding {
    // Cairo's own encoder at zlib's default level: smallest files; the asset pictures use it, so
    // redrawing them gives the same bytes.
    Compact,
    // Row filters chosen for flat screenshots and fast run-length deflate: screen captures, about
    // ten times quicker at a slightly larger size. Lossless and readable by any PNG reader.
    Fast,
};

// Encodes the surface (ARGB32 or RGB24) as PNG and replaces path atomically (temporary file in
// the same folder, fsync, rename), so a reader never finds half a picture. False when encoding or
// writing fails (*error, when given, says why); the old file, if any, is then untouched.
bool writePngFile(cairo_surface_t* surface, const std::string& path, PngEncoding encoding = PngEncoding::Compact,
                  std::string* error = nullptr);

// The PNG bytes of the surface with the fast encoding; empty when the surface cannot be read.
std::string encodePngFast(cairo_surface_t* surface);

}  // namespace engine
