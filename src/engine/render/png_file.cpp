#include "engine/render/png_file.h"

#include <cairo.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/services/files/files.h"

namespace engine {
namespace {

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void putBigEndian(std::string& out, uint32_t v) {
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

void putChunk(std::string& out, const char type[4], const std::string& data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    const auto* crcFrom = reinterpret_cast<const Bytef*>(out.data() + start);
    putBigEndian(out, static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), crcFrom, static_cast<uInt>(out.size() - start))));
}

// One pixel of Cairo's premultiplied native-endian ARGB as straight RGB(A) bytes.
void unpremultiply(uint32_t argb, bool withAlpha, unsigned char* out) {
    const uint32_t a = argb >> 24;
    uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    if (a != 0 && a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
    }
    out[0] = static_cast<unsigned char>(r);
    out[1] = static_cast<unsigned char>(g);
    out[2] = static_cast<unsigned char>(b);
    if (withAlpha) out[3] = static_cast<unsigned char>(a);
}

// The scanlines with their filter bytes: a row equal to the one above becomes zeros ("Up"), any
// other row takes the "Sub" filter, which turns flat runs into zeros as well.
std::string filteredRows(const unsigned char* data, int width, int height, int stride, bool withAlpha, bool opaqueSource) {
    const size_t bpp = withAlpha ? 4 : 3, rowBytes = size_t(width) * bpp;
    std::string out;
    out.resize(size_t(height) * (rowBytes + 1));
    std::vector<unsigned char> row(rowBytes), previous(rowBytes);
    for (int y = 0; y < height; ++y) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = opaqueSource ? (pixels[x] | 0xFF000000u) : pixels[x];
            unpremultiply(argb, withAlpha, &row[size_t(x) * bpp]);
        }
        unsigned char* line = reinterpret_cast<unsigned char*>(&out[size_t(y) * (rowBytes + 1)]);
        if (y > 0 && row == previous) {
            line[0] = 2;
            std::memset(line + 1, 0, rowBytes);
        } else {
            line[0] = 1;
            for (size_t i = 0; i < rowBytes; ++i)
                line[1 + i] = static_cast<unsigned char>(row[i] - (i >= bpp ? row[i - bpp] : 0));
        }
        row.swap(previous);
    }
    return out;
}

std::string deflateFast(const std::string& raw) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return {};
    std::string out;
    out.resize(deflateBound(&z, static_cast<uLong>(raw.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return status == Z_STREAM_END ? out : std::string();
}

}  // namespace

std::string encodePngFast(cairo_surface_t* surface) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return {};
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return {};
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || width <= 0 || height <= 0) return {};
    const bool opaqueSource = format == CAIRO_FORMAT_RGB24;
    // Alpha is written only when some pixel is not opaque; a full-screen capture usually has none.
    bool withAlpha = false;
    for (int y = 0; y < height && !withAlpha && !opaqueSource; ++y) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x)
            if ((pixels[x] >> 24) != 0xFF) {
                withAlpha = true;
                break;
            }
    }
    const std::string compressed = deflateFast(filteredRows(data, width, height, stride, withAlpha, opaqueSource));
    if (compressed.empty()) return {};
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header, static_cast<uint32_t>(height));
    header += std::string{char(8), char(withAlpha ? 6 : 2), char(0), char(0), char(0)};
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", compressed);
    putChunk(png, "IEND", {});
    return png;
}

bool writePngFile(cairo_surface_t* surface, const std::string& path, PngEncoding encoding) {
    if (path.empty() || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
    cairo_surface_flush(surface);
    std::string bytes;
    if (encoding == PngEncoding::Fast) {
        bytes = encodePngFast(surface);
        if (bytes.empty()) return false;
    } else if (cairo_surface_write_to_png_stream(surface, appendToString, &bytes) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    return atomicWriteFile(path, bytes);
}

}  // namespace engine
