// The report's plan, its pages one step at a time, and the thread that ends and writes it.
#include "app/outputs/pdf_report.h"

#include <chrono>
#include <deque>
#include <future>

#include "app/app.h"
#include "app/journal/correlations.h"
#include "app/journal/day_lists.h"
#include "app/journal/time_slots.h"
#include "app/screens/report_pages.h"
#include "app/screens/text_fit.h"
#include "engine/engine.h"
#include "engine/render/pdf_document.h"
#include "engine/services/files/files.h"

namespace app {
namespace {

// A slice of work between two frames leaves most of a frame (16 ms) to drawing the screen.
constexpr auto kSliceBudget = std::chrono::milliseconds(3);
constexpr int64_t kWritePollMs = 20;
constexpr size_t kIndicatorsPerStep = 8;
// Analyses go on in one step until this is used up (always at least one): one takes from tens of
// microseconds to milliseconds, with the number of indicators and days.
constexpr auto kAnalysisStep = std::chrono::microseconds(1500);
constexpr double kNoteIndent = 70;
constexpr size_t kNotePiece = 600;  // bytes: some eight lines of a note
constexpr auto kDrawingStep = std::chrono::microseconds(1500);

std::string isoTime(const engine::LocalDateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

TextBlock::Line plainLine(std::string text, double size = 9, bool bold = false, double indent = 0) {
    TextBlock::Line line;
    line.text = std::move(text);
    line.size = size;
    line.bold = bold;
    line.indent = indent;
    return line;
}

}  // namespace

struct ReportMaker::Impl {
    Impl(App& a, ReportPeriod p, const engine::PaperSize& paper) : app(a), sheet(reportSheet(a, p, paper)) {}
    App& app;
    ReportSheet sheet;
    std::string fileName;
    std::unique_ptr<engine::PdfDocument> document;
    std::string error;

    // Planning: each task is one small piece; the pages are known once all have run.
    std::deque<std::function<void()>> tasks;
    std::vector<std::function<engine::GroupPtr()>> graphPages, tablePages;
    std::vector<TextBlock> noteBlocks, leadingBlocks;
    std::vector<SummaryLine> summaryLines;
    std::vector<CorrelSeries> series;
    std::string leadingDivision;
    std::vector<CorrelAnalysis> leadingAnalyses;  // of the indicators the page covers, in list order
    std::vector<std::function<engine::GroupPtr()>> pages;  // all of them, cover first
    bool planned = false;
    size_t drawn = 0;
    engine::GroupPtr built;  // the next page, built in one step and drawn in the next ones
    size_t partsDrawn = 0;   // of built's children

    void plan();
    void planSummary(const ReportSheet::Division& division, size_t first);
    void planTables(const ReportSheet::Division& division);
    void planNotes(const ReportSheet::Division& division);
    void analyseLeading();  // the next of the indicators the page covers
    void planLeadingIntro();
    void planLeading(size_t first);
    void addTextPages(const std::string& heading, std::vector<TextBlock>& blocks);
    void finishPlan();
    bool failed();  // drawing failed: says why and lets the document go; false
};

void ReportMaker::Impl::plan() {
    // The journal's months are copied first, one a step: a year of them is more than a frame's work.
    if (app.BB.didata.is_object())
        for (auto month = app.BB.didata.begin(); month != app.BB.didata.end(); ++month)
            tasks.push_back([this, key = month.key()] { sheet.data->copyMonth(app.BB.didata, key); });
    const size_t count = sheet.data->names.size();
    const std::vector<size_t> rowsOfPages = balancedGraphRows(count, kReportGraphRows);
    // The sheet's divisions stay where they are while the report is made.
    for (const ReportSheet::Division& division : sheet.divisions) {
        size_t first = 0;
        for (const size_t rows : rowsOfPages) {
            graphPages.push_back([this, &division, first, rows] { return reportGraphPage(app, sheet, division, first, rows); });
            first += rows;
        }
    }
    for (const ReportSheet::Division& division : sheet.divisions)
        for (size_t i = 0; i < count; i += kIndicatorsPerStep)
            tasks.push_back([this, &division, i] { planSummary(division, i); });
    for (const ReportSheet::Division& division : sheet.divisions) tasks.push_back([this, &division] { planTables(division); });
    for (const ReportSheet::Division& division : sheet.divisions) tasks.push_back([this, &division] { planNotes(division); });
    if (app.BB.correlationReady && count >= 2) {
        tasks.push_back([this] {
            // The analysis of the division of the present time, as the analysis screens show it.
            leadingDivision = getTimeSlot(app, app.BB.TIMEDIVS);
            series = correlSeries(app, leadingDivision.empty() ? std::optional<std::string>{} : leadingDivision);
        });
        tasks.push_back([this] { analyseLeading(); });
        tasks.push_back([this] { planLeadingIntro(); });
        for (size_t i = 0; i < count; i += kIndicatorsPerStep) tasks.push_back([this, i] { planLeading(i); });
    }
    tasks.push_back([this] { finishPlan(); });
}

// Indicators first.. over the period's recorded days of the division.
void ReportMaker::Impl::planSummary(const ReportSheet::Division& division, size_t first) {
    if (first == 0 && sheet.divisions.size() >= 2) summaryLines.push_back({division.shortName, {}});
    const Json& indicators = sheet.data->indicators;
    for (size_t i = first; i < first + kIndicatorsPerStep && i < indicators.size(); ++i) {
        const Json& definition = indicators[i];
        if (!definition.is_object()) continue;
        const std::string& name = sheet.data->names[i];
        const bool yesno = itypeOf(definition) == "yesno";
        std::vector<std::optional<double>> values;
        values.reserve(sheet.days.size());
        for (const std::optional<Json>& entry : reportEntries(sheet.data->recorded, sheet.days, division.key, name)) {
            if (!entry)
                values.push_back(std::nullopt);
            else if (yesno)
                values.push_back(isYes(&*entry) ? 1 : 0);
            else
                values.push_back(qv::toNumber(*entry));
        }
        summaryLines.push_back({name, summaryCells(summarise(values), yesno)});
    }
}

void ReportMaker::Impl::planTables(const ReportSheet::Division& division) {
    const size_t count = sheet.data->names.size();
    for (size_t first = 0; first < std::max<size_t>(count, 1); first += kReportTableColumns) {
        const TableColumns columns = reportTableColumns(sheet, first, kReportTableColumns);
        for (const TableChunk& chunk : tableChunks(columns.count, sheet.days.size(), kReportTableColumns, columns.rowsPerPage))
            tablePages.push_back([this, &division, columns, chunk] {
                return reportTablePage(sheet, division, columns, chunk.firstDay, chunk.days);
            });
    }
}

void ReportMaker::Impl::planNotes(const ReportSheet::Division& division) {
    std::vector<TextBlock> blocks;
    for (const CalendarDay& day : sheet.days) {
        const std::string note = reportNote(sheet.data->recorded, day, division.key);
        if (note.empty()) continue;
        TextBlock block;
        // A note longer than a page goes on in lines of its own, which the pages can split.
        for (const std::string& piece : textPieces(note, kNotePiece)) {
            TextBlock::Line line = plainLine(piece, 9, false, kNoteIndent);
            line.followDirection = true;
            if (block.lines.empty()) line.aside = shortDayText(day);
            block.lines.push_back(line);
        }
        block.gapAfter = 3;
        measureBlock(sheet, block);
        blocks.push_back(std::move(block));
    }
    if (blocks.empty()) return;
    if (sheet.divisions.size() >= 2) {
        TextBlock heading;
        heading.lines.push_back(plainLine(division.shortName, 11, true));
        heading.lines.back().followDirection = true;
        measureBlock(sheet, heading);
        noteBlocks.push_back(heading);
    }
    for (auto& block : blocks) noteBlocks.push_back(std::move(block));
}

void ReportMaker::Impl::analyseLeading() {
    const std::vector<std::string>& names = sheet.data->names;
    const size_t covered = std::min(names.size(), kLeadingPageIndicators);
    const auto start = std::chrono::steady_clock::now();
    do
        leadingAnalyses.push_back(analyseLeaders(series, names[leadingAnalyses.size()]));
    while (leadingAnalyses.size() < covered && std::chrono::steady_clock::now() - start < kAnalysisStep);
    // The rest in the next step, before the tasks that read the analyses.
    if (leadingAnalyses.size() < covered) tasks.push_front([this] { analyseLeading(); });
}

// Once every analysis is in: the stars are corrected over every test behind the page at once.
void ReportMaker::Impl::planLeadingIntro() {
    std::vector<CorrelAnalysis*> all;
    for (CorrelAnalysis& analysis : leadingAnalyses) all.push_back(&analysis);
    adjustForComparisons(all, 1);
    std::string shown = leadingDivision;
    for (const auto& d : sheet.divisions)
        if (d.key == leadingDivision) shown = d.shortName;
    const int comparisons = leadingAnalyses.empty() ? 0 : leadingAnalyses.front().comparisons;
    TextBlock intro;
    intro.lines.push_back(plainLine(
        "The three strongest leading indicators of every indicator: other indicators whose values one to four "
        "days before move with it, over the whole history" +
        (sheet.divisions.size() >= 2 ? " of " + shown : std::string()) +
        ". Correlation in percent and the number of days it rests on. * and ** mark correlations that chance alone "
        "would rarely give (p below 0.05 and 0.01), corrected for day-to-day drift and for all " +
        std::to_string(comparisons) + " comparisons behind this page; fewer than " + std::to_string(kStarredPairs) +
        " days carry no stars. A leading indicator is not necessarily a cause."));
    intro.gapAfter = 10;
    measureBlock(sheet, intro);
    leadingBlocks.push_back(intro);
    if (const std::string scope = leadingPageScope(sheet.data->names.size()); !scope.empty()) {
        TextBlock paragraph;
        paragraph.lines.push_back(plainLine(scope));
        paragraph.gapAfter = 10;
        measureBlock(sheet, paragraph);
        leadingBlocks.push_back(paragraph);
    }
}

void ReportMaker::Impl::planLeading(size_t first) {
    for (size_t i = first; i < first + kIndicatorsPerStep && i < leadingAnalyses.size(); ++i) {
        const CorrelAnalysis& analysis = leadingAnalyses[i];
        TextBlock block;
        block.lines.push_back(plainLine(analysis.selected, 10, true));
        block.lines.back().followDirection = true;
        const std::vector<LeadingIndicator> leading = topLeadingIndicators(analysis);
        for (LeadingIndicator l : leading) {
            l.name = isolated(l.name);
            block.lines.push_back(plainLine(composedLine(leadingIndicatorText(l)), 9, false, 14));
        }
        if (leading.empty()) block.lines.push_back(plainLine("No leading indicator in the data so far.", 9, false, 14));
        block.gapAfter = 6;
        measureBlock(sheet, block);
        leadingBlocks.push_back(std::move(block));
    }
}

// Blocks in order, as many to a page as fit; a block taller than a page gets pages of its lines.
void ReportMaker::Impl::addTextPages(const std::string& heading, std::vector<TextBlock>& blocks) {
    const double room = reportTextRoom(sheet);
    std::vector<TextBlock> page;
    double used = 0;
    const auto flush = [&] {
        if (page.empty()) return;
        pages.push_back([this, heading, content = page] { return reportTextPage(sheet, heading, content); });
        page.clear();
        used = 0;
    };
    for (TextBlock& block : blocks) {
        if (block.height > room && block.lines.size() > 1) {
            for (const TextBlock::Line& line : block.lines) {
                TextBlock piece;
                piece.lines.push_back(line);
                piece.gapAfter = 1;
                measureBlock(sheet, piece);
                if (used + piece.height > room) flush();
                page.push_back(piece);
                used += piece.height;
            }
            continue;
        }
        if (used + block.height > room) flush();
        page.push_back(block);
        used += block.height;
    }
    flush();
}

void ReportMaker::Impl::finishPlan() {
    std::vector<ReportSection> sections;
    pages.push_back(nullptr);  // the cover, once the sections' pages are known
    const auto section = [&](const std::string& title) { sections.push_back({title, int(pages.size()) + 1}); };
    section("Summary");
    const size_t perPage = summaryLinesPerPage(sheet);
    for (size_t first = 0; first < std::max<size_t>(summaryLines.size(), 1); first += perPage) {
        std::vector<SummaryLine> lines(summaryLines.begin() + long(std::min(first, summaryLines.size())),
                                       summaryLines.begin() + long(std::min(first + perPage, summaryLines.size())));
        pages.push_back([this, lines] { return reportSummaryPage(sheet, lines); });
    }
    section("Graphs");
    for (auto& p : graphPages) pages.push_back(std::move(p));
    section("Values of every day");
    for (auto& p : tablePages) pages.push_back(std::move(p));
    section("Notes");
    if (noteBlocks.empty()) {
        TextBlock none;
        none.lines.push_back(plainLine("No notes in this period.", 10));
        measureBlock(sheet, none);
        noteBlocks.push_back(none);
    }
    addTextPages("Notes", noteBlocks);
    section("Leading indicators");
    if (leadingBlocks.empty()) {
        TextBlock none;
        none.lines.push_back(plainLine(sheet.data->names.size() < 2
                                           ? "Leading indicators need at least two indicators."
                                           : "The analysis is not ready yet: it needs an indicator with values on ten "
                                             "days or more.",
                                       10));
        measureBlock(sheet, none);
        leadingBlocks.push_back(none);
    }
    addTextPages("Leading indicators", leadingBlocks);
    pages[0] = [this, sections] { return reportCover(sheet, sections); };
    planned = true;
}

ReportMaker::ReportMaker(App& app, ReportPeriod period, const engine::PaperSize& paper)
    : impl_(std::make_unique<Impl>(app, period, paper)) {
    const engine::LocalDateTime now = app.now();
    impl_->fileName = reportFileName(period, now);
    engine::PdfInfo info;
    info.title = "Health journal report " + impl_->sheet.periodLine;
    info.subject = impl_->sheet.header;
    info.creator = "Orvane Rozazed";
    info.createdIso = isoTime(now);
    impl_->document = std::make_unique<engine::PdfDocument>(app.engine().config().assetsFolder, app.engine().log(),
                                                            paper.widthPt, paper.heightPt, info);
    impl_->plan();
}

ReportMaker::~ReportMaker() = default;

bool ReportMaker::Impl::failed() {
    error = "The report's page " + std::to_string(drawn + 1) + " could not be drawn: " + document->error();
    document.reset();
    return false;
}

bool ReportMaker::step() {
    Impl& m = *impl_;
    if (!m.document) return false;
    if (!m.tasks.empty()) {
        auto task = std::move(m.tasks.front());
        m.tasks.pop_front();
        task();
        return true;
    }
    if (!m.planned || m.drawn >= m.pages.size()) return false;
    // A page is built (its text measured) in one step, drawn in the next ones and ended in a
    // last one, so that no step is much longer than a millisecond or three.
    if (!m.built) {
        m.built = m.pages[m.drawn]();
        addReportFooter(m.sheet, *m.built, int(m.drawn) + 1, int(m.pages.size()));
        return true;
    }
    // Ending a page is a step of its own; its contents are compressed when the document ends.
    if (m.partsDrawn >= m.built->children().size()) {
        m.built.reset();
        m.partsDrawn = 0;
        if (!m.document->showPage()) return m.failed();
        ++m.drawn;
        return m.drawn < m.pages.size();
    }
    // A page is drawn part by part (a table's block of days is one part, a graph another) for a
    // millisecond or two at a time, so that no step is as long as a whole page of nine columns.
    const size_t parts = m.built->children().size();
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    do {
        ok = m.document->drawPart(*m.built, m.partsDrawn++, 1);
    } while (ok && m.partsDrawn < parts && std::chrono::steady_clock::now() - start < kDrawingStep);
    return ok || m.failed();
}

bool ReportMaker::nextStepEndsPage() const {
    const Impl& m = *impl_;
    return m.tasks.empty() && m.built && m.partsDrawn >= m.built->children().size();
}

int ReportMaker::pagesDrawn() const { return int(impl_->drawn); }
int ReportMaker::pagesPlanned() const { return impl_->planned ? int(impl_->pages.size()) : 0; }
const std::string& ReportMaker::fileName() const { return impl_->fileName; }
const std::string& ReportMaker::error() const { return impl_->error; }

std::unique_ptr<engine::PdfDocument> ReportMaker::takeDocument() {
    if (impl_->document) impl_->document->endPages();
    return std::move(impl_->document);
}

std::string endAndWriteReport(engine::PdfDocument& document, const std::filesystem::path& path) {
    if (!document.finish()) return "The report could not be ended: " + document.error() + ".";
    const std::string bytes = document.takeBytes();
    std::string why;
    if (!engine::atomicWriteFile(path, bytes, false, &why))
        return "The report could not be written to the temporary folder (" + path.string() + "): " + why + ".";
    return "";
}

namespace {

// Where the report goes, or why it cannot; the temporary folder is made again when it went.
std::optional<std::filesystem::path> reportPath(App& app, const std::string& name, std::string& error) {
    const auto path = app.engine().files().pathToWrite(engine::Folder::Temporary, name);
    if (!path) error = "The report's name " + name + " is not a file name.";
    return path;
}

ReportResult resultOf(const std::string& name, const std::filesystem::path& path, int pages, const std::string& error) {
    ReportResult result;
    result.ok = error.empty();
    result.fileName = name;
    std::error_code ignored;
    result.path = std::filesystem::absolute(path, ignored);
    result.pages = pages;
    result.error = error;
    return result;
}

struct ReportRun {
    std::unique_ptr<ReportMaker> maker;
    std::function<void(const ReportResult&)> onDone;
    std::function<void(int, int)> onProgress;
    std::filesystem::path path;
    std::future<std::string> writing;
    int pages = 0;
    std::chrono::steady_clock::duration longestStep{};  // of those done so far
};

void pollWrite(App& app, const std::shared_ptr<ReportRun>& run) {
    if (run->writing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        app.after(kWritePollMs, [&app, run] { pollWrite(app, run); });
        return;
    }
    const std::string error = run->writing.get();
    if (!error.empty()) app.QV.log.line("report: " + error);
    run->onDone(resultOf(run->maker->fileName(), run->path, run->pages, error));
}

void runSlice(App& app, const std::shared_ptr<ReportRun>& run) {
    const auto start = std::chrono::steady_clock::now();
    bool more = true;
    // A further step is only begun where a step as long as the longest so far still fits the slice.
    for (auto now = start; more && (now == start || now - start + run->longestStep < kSliceBudget);) {
        more = run->maker->step();
        const auto done = std::chrono::steady_clock::now();
        run->longestStep = std::max(run->longestStep, done - now);
        now = done;
    }
    if (run->onProgress) run->onProgress(run->maker->pagesDrawn(), run->maker->pagesPlanned());
    if (more) {
        app.after(0, [&app, run] { runSlice(app, run); });
        return;
    }
    run->pages = run->maker->pagesDrawn();
    std::shared_ptr<engine::PdfDocument> document = run->maker->takeDocument();
    if (!document) {
        app.QV.log.line("report: " + run->maker->error());
        return run->onDone(resultOf(run->maker->fileName(), run->path, 0, run->maker->error()));
    }
    // Embedding the fonts and the file's sync take longer than a frame: off the event thread.
    // The temporary folder may have gone while the pages were made: it comes back for the file.
    app.engine().files().pathToWrite(engine::Folder::Temporary, run->maker->fileName());
    run->writing = std::async(std::launch::async, [document, path = run->path] {
        return endAndWriteReport(*document, path);
    });
    app.after(kWritePollMs, [&app, run] { pollWrite(app, run); });
}

}  // namespace

ReportResult makeReportNow(App& app, ReportPeriod period, const engine::PaperSize& paper) {
    ReportMaker maker(app, period, paper);
    std::string error;
    const auto path = reportPath(app, maker.fileName(), error);
    if (!path) return resultOf(maker.fileName(), {}, 0, error);
    while (maker.step()) {
    }
    const int pages = maker.pagesDrawn();
    std::unique_ptr<engine::PdfDocument> document = maker.takeDocument();
    if (!document) return resultOf(maker.fileName(), *path, 0, maker.error());
    return resultOf(maker.fileName(), *path, pages, endAndWriteReport(*document, *path));
}

void makeReport(App& app, ReportPeriod period, std::function<void(const ReportResult&)> onDone,
                std::function<void(int drawn, int total)> onProgress) {
    auto run = std::make_shared<ReportRun>();
    run->maker = std::make_unique<ReportMaker>(app, period, reportPaper());
    run->onDone = std::move(onDone);
    run->onProgress = std::move(onProgress);
    std::string error;
    const auto path = reportPath(app, run->maker->fileName(), error);
    if (!path) {
        app.after(0, [run, error] { run->onDone(resultOf(run->maker->fileName(), {}, 0, error)); });
        return;
    }
    run->path = *path;
    app.after(0, [&app, run] { runSlice(app, run); });
}

engine::PaperSize reportPaper() { return engine::localePaper(); }

}  // namespace app
