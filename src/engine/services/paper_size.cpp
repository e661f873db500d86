#include "engine/services/paper_size.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdint>

namespace engine {

PaperSize a4Paper() { return {"A4", 595.2756, 841.8898}; }
PaperSize letterPaper() { return {"Letter", 612, 792}; }

PaperSize paperForMillimetres(int widthMm, int heightMm) {
    const int narrow = std::min(widthMm, heightMm);
    return narrow == 216 ? letterPaper() : a4Paper();
}

PaperSize localePaper(const std::string& localeName) {
#if defined(__GLIBC__) && defined(_NL_PAPER_WIDTH)
    // A locale object of its own: the program's global locale stays as it is.
    locale_t locale = newlocale(LC_PAPER_MASK, localeName.c_str(), static_cast<locale_t>(0));
    if (!locale) return a4Paper();
    // glibc gives these two as numbers in the pointer's place.
    const auto width = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
    const auto height = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
    freelocale(locale);
    if (width <= 0 || height <= 0) return a4Paper();
    return paperForMillimetres(width, height);
#else
    (void)localeName;
    return a4Paper();
#endif
}

}  // namespace engine
