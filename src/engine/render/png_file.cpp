/*
 * Encodes a Cairo surface as PNG, through Cairo's encoder or a quicker one of its own, and passes
 * the finished bytes to atomicWriteFile. On the quick path encodePngFast chooses RGB or RGBA,
 * deflatePicture splits the rows into bands, and compressBand filters and deflates each band
 * independently. The threads share the read-only Source and write to separate Band objects, which
 * are joined in row order once all threads have ended. Failure on that path shows as an empty
 * string.
 */
#include "engine/render/png_file.h"

#include <cairo.h>
#include <zlib.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/services/files/files.h"

namespace engine {
namespace {

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// PNG and zlib store numbers with the high byte first: 800 becomes 00 00 03 20.
void putBigEndian(std::string& out, uint32_t v) {
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(bytes, 4);
}

// The length counts the data alone, while the CRC covers type and data, so start is taken after
// the length is written. An empty chunk such as IEND still gets a CRC, over its four type bytes.
void putChunk(std::string& out, const char type[4], const std::string& data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    const auto* crcFrom = reinterpret_cast<const Bytef*>(out.data() + start);
    putBigEndian(out, static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), crcFrom, static_cast<uInt>(out.size() - start))));
}

// One pixel of Cairo's premultiplied native-endian ARGB as straight RGB(A) bytes.
inline void unpremultiply(uint32_t argb, bool withAlpha, unsigned char* out) {
    const uint32_t a = argb >> 24;
    uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // Adding a / 2 rounds to nearest: red 64 at alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0
    // must be left out, as it would divide by zero, and 255 needs no change.
    if (a != 255 && a != 0) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
    }
    out[0] = static_cast<unsigned char>(r);
    out[1] = static_cast<unsigned char>(g);
    out[2] = static_cast<unsigned char>(b);
    if (withAlpha) out[3] = static_cast<unsigned char>(a);
}

// A view of the surface's pixels, which must stay alive and unchanged while bands are compressed.
// Stride is in bytes and may exceed width * 4. lineBytes() counts the filter byte too: 100 RGB
// pixels take 301 bytes. opaque marks a source whose top byte carries no alpha.
struct Source {
    const unsigned char* data;
    int width, height, stride;
    bool withAlpha, opaque;
    const uint32_t* row(int y) const { return reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride)); }
    size_t pixelBytes() const { return withAlpha ? 4 : 3; }
    size_t lineBytes() const { return 1 + size_t(width) * pixelBytes(); }
};

// The scanlines y0..y1-1 with their filter bytes into out: a row equal to the one above becomes
// zeros ("Up"), any other row takes the "Sub" filter, which turns flat runs into zeros as well.
void filterRows(const Source& src, int y0, int y1, unsigned char* out) {
    const size_t bpp = src.pixelBytes(), rowBytes = size_t(src.width) * bpp;
    std::vector<unsigned char> row(rowBytes);
    for (int y = y0; y < y1; ++y) {
        const uint32_t* pixels = src.row(y);
        unsigned char* line = out + size_t(y - y0) * (rowBytes + 1);
        // The row above is read from the source, even when it belongs to the previous band, so
        // bands need nothing from each other's output and can run in any order.
        if (y > 0 && std::memcmp(pixels, src.row(y - 1), size_t(src.width) * 4) == 0) {
            line[0] = 2;
            std::memset(line + 1, 0, rowBytes);
            continue;
        }
        for (int x = 0; x < src.width; ++x)
            unpremultiply(src.opaque ? (pixels[x] | 0xFF000000u) : pixels[x], src.withAlpha, &row[size_t(x) * bpp]);
        line[0] = 1;
        // The first pixel has no left neighbour and is stored as it is. Later bytes hold the
        // difference from the same channel one pixel back, modulo 256: 5 after 250 is stored as
        // 11, and a reader gets 250 + 11 = 261, which wraps to 5.
        for (size_t i = 0; i < bpp; ++i) line[1 + i] = row[i];
        for (size_t i = bpp; i < rowBytes; ++i) line[1 + i] = static_cast<unsigned char>(row[i] - row[i - bpp]);
    }
}

// One band of rows as raw deflate blocks that later bands can follow: the last band finishes the
// stream, the others end on a byte boundary (a sync flush), so the bands join into one stream.
struct Band {
    std::string deflated;
    // 1 is the Adler-32 of no bytes. The checksum and length describe the filtered bytes before
    // compression, as adler32_combine needs them.
    uLong adler = 1;
    size_t length = 0;
    bool ok = false;
};

// A band may have no rows; as the last one it still writes the block that ends the stream. On an
// early return ok stays false, which makes deflatePicture give up.
void compressBand(const Source& src, int y0, int y1, bool last, Band& band) {
    const size_t length = size_t(y1 - y0) * src.lineBytes();
    std::unique_ptr<unsigned char[]> raw(new unsigned char[length]);
    filterRows(src, y0, y1, raw.get());
    band.length = length;
    band.adler = adler32(adler32(0, nullptr, 0), raw.get(), static_cast<uInt>(length));
    z_stream z{};
    // Negative window bits give raw deflate without header or checksum, as those may occur only
    // once in the joined stream. Z_RLE looks only for repeats of the previous byte, which suits
    // the zero runs the filters leave.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
    band.deflated.resize(deflateBound(&z, static_cast<uLong>(length)) + 16);
    z.next_in = raw.get();
    z.avail_in = static_cast<uInt>(length);
    z.next_out = reinterpret_cast<Bytef*>(band.deflated.data());
    z.avail_out = static_cast<uInt>(band.deflated.size());
    const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    // The last band must have reached the end of the stream; the others must have consumed all
    // their input.
    band.ok = last ? status == Z_STREAM_END : status == Z_OK && z.avail_in == 0;
    band.deflated.resize(z.total_out);
    deflateEnd(&z);
}

// The zlib stream of the filtered picture, its bands compressed side by side.
std::string deflatePicture(const Source& src) {
    // hardware_concurrency() may return 0, which the clamp raises to 1.
    const int bands = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    // Rounded up so the bands cover every row: 5 rows in 4 bands give 2 per band, so rows 0-1,
    // 2-3, 4 and an empty last band.
    const int rowsPerBand = (src.height + bands - 1) / bands;
    // Sized before any thread starts and not resized after, because the workers hold references to
    // its elements.
    std::vector<Band> parts(static_cast<size_t>(bands));
    std::vector<std::thread> workers;
    for (int b = 0; b < bands; ++b) {
        const int y0 = std::min(src.height, b * rowsPerBand), y1 = std::min(src.height, (b + 1) * rowsPerBand);
        const bool last = b == bands - 1;
        // The calling thread compresses the last band itself, so one thread fewer than there are
        // bands is started.
        if (last)
            compressBand(src, y0, y1, true, parts[size_t(b)]);
        else
            workers.emplace_back([&src, y0, y1, &parts, b] { compressBand(src, y0, y1, false, parts[size_t(b)]); });
    }
    // Joining must come before parts is read, and before src and parts go out of scope.
    for (std::thread& worker : workers) worker.join();
    // The bands are raw deflate, so the zlib wrapper is written here: two header bytes in front,
    // the Adler-32 of the whole picture at the end.
    std::string out("\x78\x01", 2);
    uLong adler = adler32(0, nullptr, 0);
    for (const Band& band : parts) {
        if (!band.ok) return {};
        out += band.deflated;
        // Combining depends on order, so it follows the bands from top to bottom, like the
        // appended data.
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.length));
    }
    putBigEndian(out, static_cast<uint32_t>(adler));
    return out;
}

}  // namespace

std::string encodePngFast(cairo_surface_t* surface) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return {};
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return {};
    // Pending drawing has to reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || width <= 0 || height <= 0) return {};
    const bool opaqueSource = format == CAIRO_FORMAT_RGB24;
    // Alpha is written only when some pixel is not opaque; a full-screen capture usually has none.
    bool withAlpha = false;
    // RGB24 is skipped because its top byte is undefined and would look like transparency.
    for (int y = 0; y < height && !withAlpha && !opaqueSource; ++y) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x)
            if ((pixels[x] >> 24) != 0xFF) {
                withAlpha = true;
                break;
            }
    }
    const std::string compressed = deflatePicture({data, width, height, stride, withAlpha, opaqueSource});
    if (compressed.empty()) return {};
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header, static_cast<uint32_t>(height));
    // Bit depth 8, colour type 6 (RGBA) or 2 (RGB), then the standard compression and filter
    // methods and no interlacing. The colour type must agree with Source::pixelBytes().
    header += std::string{char(8), char(withAlpha ? 6 : 2), char(0), char(0), char(0)};
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", compressed);
    putChunk(png, "IEND", {});
    return png;
}

// The picture is encoded completely in memory before the file is touched, so a failed encoding
// leaves an existing file as it was.
bool writePngFile(cairo_surface_t* surface, const std::string& path, PngEncoding encoding, std::string* error) {
    const auto failed = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (path.empty()) return failed("no file name");
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return failed("the picture could not be drawn");
    cairo_surface_flush(surface);
    std::string bytes;
    if (encoding == PngEncoding::Fast) {
        bytes = encodePngFast(surface);
        if (bytes.empty()) return failed("the picture could not be encoded");
    } else if (cairo_surface_write_to_png_stream(surface, appendToString, &bytes) != CAIRO_STATUS_SUCCESS) {
        return failed("the picture could not be encoded");
    }
    return atomicWriteFile(path, bytes, false, error);
}

}  // namespace engine
