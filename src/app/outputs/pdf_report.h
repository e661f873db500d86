#pragma once
// The PDF report for the clinic: made page by page between frames (each page built as a display
// tree and drawn on Cairo's PDF surface), then ended and written atomically to the temporary
// folder on a thread of its own.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/journal/report_rules.h"
#include "engine/services/paper_size.h"

namespace engine {
class PdfDocument;
}

namespace app {

class App;

struct ReportResult {
    bool ok = false;
    std::string fileName;         // in the temporary folder
    std::filesystem::path path;   // its full path
    int pages = 0;
    std::string error;            // for the user, when not ok
};

// One report in the making. Works only on the event thread, and only while app lives.
class ReportMaker {
public:
    ReportMaker(App& app, ReportPeriod period, const engine::PaperSize& paper);
    ~ReportMaker();
    ReportMaker(const ReportMaker&) = delete;
    ReportMaker& operator=(const ReportMaker&) = delete;

    // Does the next small piece: planning one part, building one page or drawing it. False once
    // every page is drawn (or drawing failed).
    bool step();
    // Whether the next step ends a page.
    bool nextStepEndsPage() const;
    // Pages drawn so far, and pages in all (0 until the plan is made).
    int pagesDrawn() const;
    int pagesPlanned() const;
    const std::string& fileName() const;
    // After the last step: the document (its pages let go of), ready to be ended anywhere, or
    // null when drawing failed (error() says why).
    std::unique_ptr<engine::PdfDocument> takeDocument();
    const std::string& error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Ends document and writes it to path atomically; empty on success, else why not. Safe on any thread.
std::string endAndWriteReport(engine::PdfDocument& document, const std::filesystem::path& path);

// The whole report at once, on this thread (benchmarks, and where no loop runs).
ReportResult makeReportNow(App& app, ReportPeriod period, const engine::PaperSize& paper);

// Makes the report in slices of a few milliseconds between frames and writes it off the event
// thread. onProgress gets (pages drawn, pages in all); onDone runs exactly once, on the loop
// (not at all when the App goes first).
void makeReport(App& app, ReportPeriod period, std::function<void(const ReportResult&)> onDone,
                std::function<void(int drawn, int total)> onProgress = {});

// The paper the report is laid out on: the locale's (A4 or Letter).
engine::PaperSize reportPaper();

}  // namespace app
