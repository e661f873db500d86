#include "engine/render/png_file.h"

#include <cairo.h>

#include "engine/services/files/files.h"

namespace engine {
namespace {

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool writePngFile(cairo_surface_t* surface, const std::string& path) {
    if (path.empty() || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
    cairo_surface_flush(surface);
    std::string bytes;
    if (cairo_surface_write_to_png_stream(surface, appendToString, &bytes) != CAIRO_STATUS_SUCCESS) return false;
    return atomicWriteFile(path, bytes);
}

}  // namespace engine
