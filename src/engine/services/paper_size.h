#pragma once
// The paper a printed document is laid out on: A4 or US Letter, portrait, by the locale's paper
// size (LC_PAPER, then LC_ALL and LANG as the C library reads them).
#include <string>

namespace engine {

struct PaperSize {
    std::string name;   // "A4" or "Letter"
    double widthPt = 0, heightPt = 0;  // portrait, 1/72 inch
};

PaperSize a4Paper();
PaperSize letterPaper();
// Letter for a locale whose paper is 216 x 279 mm (or Legal, 216 x 356 mm, the same width),
// A4 for every other size.
PaperSize paperForMillimetres(int widthMm, int heightMm);
// The paper of locale localeName ("" is the user's own, from the environment); A4 when the
// locale cannot be had or does not say.
PaperSize localePaper(const std::string& localeName = "");

}  // namespace engine
