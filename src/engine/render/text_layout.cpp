/*
 * Measures text and remembers the results per thread, so no lock is needed. Both public measuring
 * functions go through measureCached, which falls back to measureUncached on a miss; that one
 * picks a single layout or TextLines by wrapping and length. A shownHeight of 0 stands for the
 * whole text throughout.
 */
#include "engine/render/text_layout.h"

#include <glib.h>

#include <map>
#include <tuple>
#include <utility>

#include "engine/render/text_lines.h"

namespace engine {
namespace {

using MeasureKey = std::tuple<std::string, std::string, double, double, int, double>;
constexpr size_t kMeasureCacheLimit = 4096;

TextExtent measureUncached(const std::string& text, const std::string& font, double size, double wrapWidth,
                           TextAlign align, double shownHeight) {
    // At 2048 bytes a wrapped text still gets one layout, at 2049 it goes line by line; unwrapped
    // text gets one layout at any length.
    if (wrapWidth <= 0 || text.size() <= kLongTextBytes) return measureOneLayout(text, font, size, wrapWidth, align);
    TextLines lines;
    lines.update(text, font, size, wrapWidth, align, shownHeight);
    return lines.extent();
}

TextExtent measureCached(const std::string& text, const std::string& font, double size, double wrapWidth,
                         TextAlign align, double shownHeight) {
    thread_local std::map<MeasureKey, TextExtent> cache;
    MeasureKey key{text, font, size, wrapWidth, static_cast<int>(align), shownHeight};
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    const TextExtent extent = measureUncached(text, font, size, wrapWidth, align, shownHeight);
    // Texts change all the time (clocks, values); a full cache starts again rather than grow.
    if (cache.size() >= kMeasureCacheLimit) cache.clear();
    cache.emplace(std::move(key), extent);
    return extent;
}

}  // namespace

bool readsRightToLeft(const std::string& text) {
    // The first letter decides, as the layout's own choice of a paragraph's direction does.
    if (!g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr)) return false;
    for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        // Digits, spaces and punctuation are passed over, so a leading number does not decide.
        if (!g_unichar_isalpha(c)) continue;
        const GUnicodeScript script = g_unichar_get_script(c);
        return script == G_UNICODE_SCRIPT_HEBREW || script == G_UNICODE_SCRIPT_ARABIC || script == G_UNICODE_SCRIPT_SYRIAC ||
               script == G_UNICODE_SCRIPT_THAANA || script == G_UNICODE_SCRIPT_NKO;
    }
    return false;
}

TextExtent measureText(const std::string& text, const std::string& font, double size, double wrapWidth,
                       TextAlign align) {
    return measureCached(text, font, size, wrapWidth, align, 0);
}

TextExtent measureShownText(const std::string& text, const std::string& font, double size, double wrapWidth,
                            TextAlign align, double shownHeight) {
    // Without wrapping the height has no effect, so 0 lets these calls share measureText's cache
    // entries.
    return measureCached(text, font, size, wrapWidth, align, wrapWidth > 0 ? shownHeight : 0);
}

}  // namespace engine
