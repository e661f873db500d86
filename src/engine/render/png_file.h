#pragma once
// PNG output of Cairo surfaces, replacing the target atomically.
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace engine {

// Encodes the surface as PNG and replaces path atomically (temporary file in the same folder,
// fsync, rename), so a reader never finds half a picture. False when encoding or writing fails;
// the old file, if any, is then untouched.
bool writePngFile(cairo_surface_t* surface, const std::string& path);

}  // namespace engine
