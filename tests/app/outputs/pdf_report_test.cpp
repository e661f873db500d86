// The PDF report read back as a reader of it would: pdfinfo for its pages and paper, pdftotext
// for its texts (Debian's poppler tools; the tests skip when they are not installed).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <optional>
#include <random>
#include <regex>
#include <thread>

#include "app/outputs/pdf_report.h"
#include "app/screens/report_pages.h"
#include "engine/render/pdf_document.h"
#include "engine/pixel_checks.h"
#include "support/command_output.h"
#include "support/home_fixture.h"
#include "support/temp_folders.h"

namespace {

using app::Json;

std::string run(const std::string& command) { return testsupport::commandOutput(command); }

bool havePoppler() { return !run("command -v pdfinfo pdftotext").empty() && run("command -v pdftotext").size() > 1; }

// Runs of white space as one blank, so a name wrapped over lines reads as typed.
std::string squeezed(const std::string& text) { return std::regex_replace(text, std::regex("\\s+"), " "); }

std::string pdfText(const std::filesystem::path& pdf, const std::string& options = "") {
    return run("pdftotext " + options + " '" + pdf.string() + "' -");
}

std::string pdfInfo(const std::filesystem::path& pdf, const std::string& field) {
    const std::string info = run("pdfinfo '" + pdf.string() + "'");
    const std::regex line(field + ":\\s*([^\\n]*)");
    std::smatch m;
    return std::regex_search(info, m, line) ? m[1].str() : "";
}

// With ROZAZED_SHOTS set to a folder, a copy of each report is kept there to look at.
void keep(const std::filesystem::path& pdf, const std::string& as) {
    if (const char* folder = std::getenv("ROZAZED_SHOTS")) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(pdf, std::filesystem::path(folder) / as,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

class ReportTest : public testsupport::HomeTest {
protected:
    void SetUp() override {
        if (!havePoppler()) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
    }
};

const std::string kLongName =
    "Pain in the lower back after sitting at the desk for more than two hours without a break, noted";

Json mixedIndicators() {
    return Json::array({
        {{"name", "Blood glucose"}, {"itype", "numeric"}, {"baseVal", 3}, {"max", 12}},
        {{"name", "Heart, burn"}, {"itype", "yesno"}},
        {{"name", "Sleep \U0001F634"}, {"itype", "numeric"}, {"max", 10}, {"round", true}},
        {{"name", "\u05DB\u05D0\u05D1 \u05E8\u05D0\u05E9"}, {"itype", "numeric"}, {"max", 10}},
        {{"name", kLongName}, {"itype", "yesno"}},
    });
}

// A note of some 3000 characters: longer than a page holds on one line.
std::string longNote() {
    std::string note;
    for (int i = 1; i <= 400; ++i) note += "w" + std::to_string(i) + " ";
    return note + "lastword";
}

TEST_F(ReportTest, MonthReadBack) {
    Json march = {{"R", {{"timeDivName", "All day"},
                         {"Blood glucose", {5.5, 6, nullptr, 7, 8.25, 6, 5}},
                         {"Heart, burn", {false, true, false, false, true, false, false}},
                         {"Sleep \U0001F634", {7, 8, 6, 5, 4, 7, 8}},
                         {kLongName, {true, nullptr, nullptr, nullptr, false}},
                         {"notes", {"", "Slept badly \U0001F62B", "", "", "Long walk\nthen rest", longNote(), ""}}}}};
    putDocument("wendleDat_Mar.json", march.dump());
    app::App& a = start("2027-03-07 20:30", mixedIndicators());
    a.lobal["headerText"] = "Dana Example, record 4711";

    const app::ReportResult result = app::makeReportNow(a, app::ReportPeriod::Month, engine::a4Paper());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.fileName, "wendleReport_Mar07.pdf");
    ASSERT_TRUE(std::filesystem::exists(result.path));
    keep(result.path, "report_month.pdf");

    EXPECT_EQ(pdfInfo(result.path, "Pages"), std::to_string(result.pages));
    EXPECT_NE(pdfInfo(result.path, "Page size").find("595.276 x 841.89 pts (A4)"), std::string::npos);
    const std::string fonts = run("pdffonts '" + result.path.string() + "'");
    EXPECT_NE(fonts.find("Roboto"), std::string::npos);
    EXPECT_EQ(fonts.find(" no  "), std::string::npos) << "every font embedded:\n" << fonts;

    const std::string text = squeezed(pdfText(result.path));
    // Colour emoji are pictures in the PDF (Cairo draws colour glyphs as images): the text around
    // them is still there.
    for (const std::string name : {"Blood glucose", "Heart, burn", "Sleep", "\u05DB\u05D0\u05D1 \u05E8\u05D0\u05E9"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    EXPECT_NE(text.find(kLongName), std::string::npos);
    EXPECT_NE(text.find("Dana Example, record 4711"), std::string::npos);
    EXPECT_NE(text.find("Slept badly"), std::string::npos);
    EXPECT_NE(text.find("Long walk / then rest"), std::string::npos);
    EXPECT_NE(text.find(longNote()), std::string::npos);
    EXPECT_NE(text.find("Page 1 of " + std::to_string(result.pages) + " \u00b7 1 Mar 2027 \u2013 7 Mar 2027"),
              std::string::npos);
    EXPECT_NE(text.find("Page " + std::to_string(result.pages) + " of " + std::to_string(result.pages)),
              std::string::npos);

    // The row of 5 March: the date, then each value in column order.
    const std::string layout = pdfText(result.path, "-layout");
    const std::smatch row = [&] {
        std::smatch m;
        std::regex_search(layout, m, std::regex("Fri 5 Mar[^\\n]*"));
        return m;
    }();
    ASSERT_FALSE(row.empty()) << layout;
    // The fourth indicator never held a value: none of its days is recorded.
    EXPECT_TRUE(std::regex_search(row[0].str(), std::regex("Fri 5 Mar\\s+8.25\\s+yes\\s+4\\s+\u2013\\s+no"))) << row[0];
}

TEST_F(ReportTest, TwoHundredIndicatorsWithoutDataOnLetterPaper) {
    Json list = Json::array();
    for (int i = 1; i <= 200; ++i)
        list.push_back({{"name", "Indicator number " + std::to_string(i) + (i % 50 == 0 ? " " + kLongName : "")},
                        {"itype", i % 3 == 0 ? "yesno" : "numeric"}});
    app::App& a = start("2027-03-07 09:00", list);
    const app::ReportResult result = app::makeReportNow(a, app::ReportPeriod::Months3, engine::letterPaper());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.fileName, "wendleReport_Mar07_3months.pdf");
    keep(result.path, "report_200.pdf");
    EXPECT_EQ(pdfInfo(result.path, "Pages"), std::to_string(result.pages));
    EXPECT_NE(pdfInfo(result.path, "Page size").find("612 x 792 pts (letter)"), std::string::npos);
    // Cover, the summary's pages, 16 graph pages, 23 groups of nine columns of two pages of days
    // each, notes, analysis.
    const size_t summaryPages = (200 + app::summaryLinesPerPage(app::reportSheet(a, app::ReportPeriod::Months3, engine::letterPaper())) - 1) /
                                app::summaryLinesPerPage(app::reportSheet(a, app::ReportPeriod::Months3, engine::letterPaper()));
    EXPECT_GE(summaryPages, 4u);
    EXPECT_EQ(result.pages, int(1 + summaryPages + 16 + 23 * 2 + 1 + 1));
    const std::string text = squeezed(pdfText(result.path));
    for (const Json& d : list) EXPECT_NE(text.find(d["name"].get<std::string>()), std::string::npos) << d;
    EXPECT_NE(text.find("No notes in this period."), std::string::npos);
    EXPECT_NE(text.find("Page " + std::to_string(result.pages) + " of " + std::to_string(result.pages) +
                        " \u00b7 1 Jan 2027 \u2013 7 Mar 2027"),
              std::string::npos);
}

TEST_F(ReportTest, UnwritableTemporaryFolderIsToldNotCrashed) {
    app::App& a = start("2027-03-07 09:00", mixedIndicators());
    // A file where the folder was: nothing can be written there.
    std::filesystem::remove_all(folders->temporary());
    testsupport::TempFolders::put(folders->temporary(), "not a folder");
    const app::ReportResult result = app::makeReportNow(a, app::ReportPeriod::Days28, engine::a4Paper());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("temporary folder"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("wendleReport_Mar07_28days.pdf"), std::string::npos) << result.error;
    std::filesystem::remove(folders->temporary());
}

TEST_F(ReportTest, MadeInSlicesBetweenFrames) {
    Json list = Json::array();
    for (int i = 1; i <= 120; ++i) list.push_back({{"name", "N" + std::to_string(i)}, {"itype", "numeric"}});
    app::App& a = start("2027-03-07 09:00", list);
    std::vector<std::pair<int, int>> progress;
    std::optional<app::ReportResult> result;
    app::makeReport(a, app::ReportPeriod::Months3, [&](const app::ReportResult& r) { result = r; },
                    [&](int drawn, int total) { progress.emplace_back(drawn, total); });
    EXPECT_TRUE(progress.empty());  // nothing before the loop turns
    for (int i = 0; i < 1000 && !result; ++i) {
        wait(33);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(result && result->ok) << (result ? result->error : "not done");
    ASSERT_GT(progress.size(), 2u);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].first, progress[i - 1].first);
    EXPECT_EQ(progress.back(), std::make_pair(result->pages, result->pages));
    EXPECT_EQ(pdfInfo(result->path, "Pages"), std::to_string(result->pages));
}

// The user goes on recording while the report is made between frames: once its first steps have
// copied the journal's data, every page shows them as they were then, whatever the records
// became in between (a day's value changed, the division's record grown by many lists, a month
// gone).
TEST_F(ReportTest, PagesShowTheDataAsTheyWereWhenTheReportBegan) {
    putDocument("wendleDat_Mar.json", Json({{"R", {{"timeDivName", "All day"}, {"Pain", {4, 7, 5}}}}}).dump());
    app::App& a = start("2027-03-03 20:00", Json::array({{{"name", "Pain"}, {"itype", "numeric"}, {"max", 10}}}));
    app::ReportMaker maker(a, app::ReportPeriod::Month, engine::a4Paper());
    while (maker.pagesPlanned() == 0 && maker.step()) {
    }
    a.BB.didata["Mar"]["R"]["Pain"][1] = 9;
    for (int i = 0; i < 200; ++i) a.BB.didata["Mar"]["R"]["Extra " + std::to_string(i)] = Json::array({1, 2, 3});
    while (maker.step()) {
        a.BB.didata["Mar"]["R"]["Pain"][0] = 1;
        a.BB.didata.erase("Feb");
    }
    const std::unique_ptr<engine::PdfDocument> document = maker.takeDocument();
    ASSERT_TRUE(document) << maker.error();
    const std::filesystem::path pdf = folders->temporary() / maker.fileName();
    ASSERT_EQ(app::endAndWriteReport(*document, pdf), "");
    const std::string layout = pdfText(pdf, "-layout");
    EXPECT_TRUE(std::regex_search(layout, std::regex("Mon 1 Mar\\s+4\\s*\n\\s*Tue 2 Mar\\s+7\\s*\n\\s*Wed 3 Mar\\s+5"))) << layout;
}

const std::string kHeadache = "\u05DB\u05D0\u05D1 \u05E8\u05D0\u05E9";

// Sleep follows the headache of the day before, the other way round: a leading indicator with a
// negative correlation, whose name is written right to left.
Json headacheMonth() {
    Json headache = Json::array(), sleep = Json::array(), notes = Json::array();
    int h = 3;
    for (int day = 1; day <= 30; ++day) {
        sleep.push_back(10 - h);
        h = (h * 7 + day) % 9;
        headache.push_back(h);
        notes.push_back(day == 12 ? "\u05DC\u05D9\u05DC\u05D4 \u05E7\u05E9\u05D4 3" : "");
    }
    return {{"R", {{"timeDivName", "All day"}, {kHeadache, headache}, {"Sleep", sleep}, {"notes", notes}}}};
}

TEST_F(ReportTest, ARightToLeftNameKeepsTheSignsOfItsLineInPlace) {
    putDocument("wendleDat_Mar.json", headacheMonth().dump());
    app::App& a = start("2027-03-30 20:00", Json::array({{{"name", kHeadache}, {"itype", "numeric"}, {"max", 10}},
                                                          {{"name", "Sleep"}, {"itype", "numeric"}, {"max", 10}}}));
    a.BB.correlationReady = true;  // as the start-up finds it with a month of values
    const app::ReportResult result = app::makeReportNow(a, app::ReportPeriod::Month, engine::a4Paper());
    ASSERT_TRUE(result.ok) << result.error;
    keep(result.path, "report_bidi.pdf");
    const std::string text = pdfText(result.path);
    // "כאב ראש (1 day before): -100% from 29 days **" with the minus before its number and the
    // stars last, whichever side pdftotext puts the Hebrew letters of the name (and the bracket
    // next to them) on.
    std::smatch line;
    ASSERT_TRUE(std::regex_search(text, line, std::regex("[^\\n]*1 day before\\)[^\\n]*"))) << text;
    EXPECT_TRUE(std::regex_search(line[0].str(), std::regex("1 day before\\): -\\d+% from \\d+ days \\*\\*$")))
        << line[0];
    EXPECT_NE(line[0].str().find("\u05DB\u05D0\u05D1"), std::string::npos) << line[0];
    // The right-to-left note starts at the left, beside its date, not at the right margin.
    const std::string layout = pdfText(result.path, "-layout");
    std::smatch noteRow;
    const std::string notes = layout.substr(std::min(layout.rfind("Fri 12 Mar"), layout.size()));
    ASSERT_TRUE(std::regex_search(notes, noteRow, std::regex("Fri 12 Mar[^\\n]*"))) << layout;
    EXPECT_LT(noteRow[0].str().find_first_not_of(' ', std::string("Fri 12 Mar").size()), 30u) << noteRow[0];
}

// The leading-indicator page covers the first indicators of a long list, each against all of
// them: L1 follows L102, which the page does not cover, by a day.
TEST_F(ReportTest, TheLeadingPageOfALongListCoversItsFirstIndicatorsAgainstAll) {
    const int count = int(app::kLeadingPageIndicators) + 3;
    Json list = Json::array(), division{{"timeDivName", "All day"}};
    std::mt19937 random(7);
    for (int i = 1; i <= count; ++i) {
        const std::string name = "L" + std::to_string(i);
        list.push_back({{"name", name}, {"itype", "numeric"}, {"max", 20}});
        Json values = Json::array();
        for (int day = 1; day <= 30; ++day) values.push_back(int(random() % 21));
        division[name] = values;
    }
    for (int day = 30; day >= 2; --day) division["L1"][day - 1] = division["L102"][day - 2];
    putDocument("wendleDat_Mar.json", Json{{"R", division}}.dump());
    app::App& a = start("2027-03-30 20:00", list);
    a.BB.correlationReady = true;
    const app::ReportResult result = app::makeReportNow(a, app::ReportPeriod::Month, engine::a4Paper());
    ASSERT_TRUE(result.ok) << result.error;
    keep(result.path, "report_long_list.pdf");
    const std::string text = pdfText(result.path);
    const std::string page = text.substr(std::min(text.rfind("The three strongest leading indicators"), text.size()));
    EXPECT_NE(squeezed(page).find("The journal has " + std::to_string(count) + " indicators: this page covers the first " +
                                  std::to_string(app::kLeadingPageIndicators) + " of them"),
              std::string::npos)
        << page;
    EXPECT_TRUE(std::regex_search(page, std::regex("\nL1\nL102 \\(1 day before\\): 100% from 29 days \\*\\*"))) << page;
    EXPECT_NE(page.find("\nL" + std::to_string(app::kLeadingPageIndicators) + "\n"), std::string::npos);
    for (int i = int(app::kLeadingPageIndicators) + 1; i <= count; ++i)
        EXPECT_EQ(page.find("\nL" + std::to_string(i) + "\n"), std::string::npos) << i;
}

// The share of a page's pixels that pass test.
template <typename Test>
double shareOf(const engine::testing::PngFile& png, Test test) {
    size_t hits = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) hits += test(png.at(x, y)) ? 1 : 0;
    return double(hits) / double(std::max(1, png.width * png.height));
}

TEST_F(ReportTest, GraphPagesAreInkOnWhitePaperWithTheirLinesDarkenedToStandOut) {
    if (run("command -v pdftoppm").empty()) GTEST_SKIP() << "pdftoppm is not installed";
    putDocument("wendleDat_Mar.json", headacheMonth().dump());
    app::App& a = start("2027-03-30 20:00", Json::array({{{"name", "Headache"}, {"itype", "numeric"}, {"max", 10}},
                                                          {{"name", "Sleep"}, {"itype", "numeric"}, {"max", 10}}}));
    // The screen's colours: black ground, white axes, yellow lines.
    const app::ReportResult result = app::makeReportNow(a, app::ReportPeriod::Months3, engine::a4Paper());
    ASSERT_TRUE(result.ok) << result.error;
    const std::string text = pdfText(result.path);
    const std::string graphsPage = [&] {
        for (int page = 1; page <= result.pages; ++page)
            if (pdfText(result.path, "-f " + std::to_string(page) + " -l " + std::to_string(page)).find("Graphs") < 8)
                return std::to_string(page);
        return std::string();
    }();
    ASSERT_FALSE(graphsPage.empty()) << text;
    const std::filesystem::path png = folders->temporary() / "graphs";
    run("pdftoppm -r 60 -png -singlefile -f " + graphsPage + " -l " + graphsPage + " '" + result.path.string() + "' '" +
        png.string() + "'");
    const engine::testing::PngFile page((png.string() + ".png"));
    ASSERT_GT(page.width, 0);
    using engine::testing::Rgba;
    EXPECT_GT(shareOf(page, [](Rgba c) { return c.r > 245 && c.g > 245 && c.b > 245; }), 0.85);
    EXPECT_LT(shareOf(page, [](Rgba c) { return c.r < 40 && c.g < 40 && c.b < 40; }), 0.03);
    // The yellow of the lines, darkened: a dark yellow is there, and no yellow as light as the screen's.
    EXPECT_GT(shareOf(page, [](Rgba c) { return c.r > 90 && c.r < 200 && std::abs(c.r - c.g) < 25 && c.b < 40; }), 0.0005);
    EXPECT_EQ(shareOf(page, [](Rgba c) { return c.r > 225 && c.g > 225 && c.b < 60; }), 0);
    // Three months end today: January and February and March marked, dates weekly.
    const std::string graphsText = pdfText(result.path, "-f " + graphsPage + " -l " + graphsPage);
    for (const char* mark : {"Feb", "Mar", "1 Jan", "8 Jan", "26 Mar"})
        EXPECT_NE(graphsText.find(mark), std::string::npos) << mark << "\n" << graphsText;
    EXPECT_EQ(graphsText.find("31 Mar"), std::string::npos) << graphsText;
}

TEST_F(ReportTest, ASummaryAfterTheCoverOfTheRecordedDays) {
    Json month = headacheMonth();
    Json days = Json::array(), nausea = Json::array();
    for (int day = 1; day <= 30; ++day) {
        if (day != 15) days.push_back(day);  // the 15th not recorded, whatever its lists hold
        nausea.push_back(day % 4 == 0);
    }
    month["R"]["recordedDays"] = days;
    month["R"]["Nausea"] = nausea;
    putDocument("wendleDat_Mar.json", month.dump());
    Json list = Json::array();
    for (const char* name : {"Sleep", "Nausea", "Never recorded"})
        list.push_back({{"name", name}, {"itype", std::string(name) == "Nausea" ? "yesno" : "numeric"}, {"max", 10},
                        {"addedOn", std::string(name) == "Never recorded" ? "2027-03-31" : "2027-01-01"}});
    app::App& a = start("2027-03-30 20:00", list);
    const app::ReportResult result = app::makeReportNow(a, app::ReportPeriod::Month, engine::a4Paper());
    ASSERT_TRUE(result.ok) << result.error;
    keep(result.path, "report_summary.pdf");
    const std::string page2 = pdfText(result.path, "-layout -f 2 -l 2");
    EXPECT_NE(page2.find("Summary"), std::string::npos) << page2;
    EXPECT_TRUE(std::regex_search(page2, std::regex("Sleep\\s+29\\s+3\\s+10\\s+6\\.66"))) << page2;
    EXPECT_TRUE(std::regex_search(page2, std::regex("Nausea\\s+29\\s+7 yes of 29"))) << page2;
    EXPECT_TRUE(std::regex_search(page2, std::regex("Never recorded\\s+0\\s+\u2013\\s+\u2013\\s+\u2013"))) << page2;
    const std::string cover = pdfText(result.path, "-f 1 -l 1");
    EXPECT_TRUE(std::regex_search(cover, std::regex("Summary\\s+page 2"))) << cover;
}

// The words of every page that lie outside its margins (as pdftotext -bbox places them), each
// with its page and where it ends.
std::vector<std::string> wordsOutsideTheMargins(const std::filesystem::path& pdf, double margin) {
    const std::string boxes = run("pdftotext -bbox '" + pdf.string() + "' -");
    std::vector<std::string> outside;
    const std::regex page("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""), word(
        "<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" yMax=\"([0-9.-]+)\">([^<]*)</word>");
    double width = 0, height = 0;
    int number = 0;
    const std::regex element("<page [^>]*>|<word [^>]*>[^<]*</word>");
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), element); it != std::sregex_iterator(); ++it) {
        const std::string found = it->str();
        std::smatch m;
        if (std::regex_search(found, m, page)) {
            width = std::stod(m[1]), height = std::stod(m[2]), ++number;
        } else if (std::regex_search(found, m, word)) {
            const double left = std::stod(m[1]), top = std::stod(m[2]), right = std::stod(m[3]), bottom = std::stod(m[4]);
            if (left < margin - 1 || right > width - margin + 1 || top < margin - 20 || bottom > height - margin + 20)
                outside.push_back("page " + std::to_string(number) + ": " + m[5].str() + " to " + m[3].str());
        }
    }
    return outside;
}

// A division's name of 40,000 characters keeps to one line wherever the report names it: the
// headings of its pages set smaller and then cut with an ellipsis, the cover, the summary and the
// notes cut; no word of any page runs over its margins.
TEST_F(ReportTest, AVeryLongDivisionNameKeepsToOneLineInsideTheMargins) {
    std::string name;
    while (name.size() < 40000) name += "Evening walk " + std::to_string(name.size()) + " ";
    Json sleep = Json::array(), notes = Json::array();
    for (int day = 1; day <= 10; ++day) sleep.push_back(day % 7), notes.push_back(day == 4 ? "Slept late" : "");
    const Json march = {{"R", {{"timeDivName", "Morning"}, {"startDiv", "00:00"}, {"Sleep", sleep}}},
                        {"O", {{"timeDivName", name}, {"startDiv", "17:00"}, {"Sleep", sleep}, {"notes", notes}}}};
    putDocument("wendleDat_Mar.json", march.dump());
    app::App& a = start("2027-03-10 20:00", Json::array({{{"name", "Sleep"}, {"itype", "numeric"}, {"max", 10}}}));
    a.lobal["orderedDivs"] = Json::array({"R", "O"});
    const app::ReportResult result = app::makeReportNow(a, app::ReportPeriod::Month, engine::a4Paper());
    ASSERT_TRUE(result.ok) << result.error;
    keep(result.path, "report_long_division.pdf");
    const std::vector<std::string> outside = wordsOutsideTheMargins(result.path, 42);
    EXPECT_TRUE(outside.empty()) << outside.size() << " words, the first " << (outside.empty() ? "" : outside.front());

    const std::string layout = pdfText(result.path, "-layout");
    for (const char* heading : {"Graphs", "Values"}) {
        std::smatch line;
        ASSERT_TRUE(std::regex_search(layout, line, std::regex(std::string(heading) + " \u00b7 Evening walk 0[^\n]*"))) << heading;
        EXPECT_TRUE(std::regex_search(line[0].str(), std::regex("\u2026 \\(from 17:00\\)$"))) << line[0];
    }
    // The cut name stands on its own line above the division's notes.
    EXPECT_TRUE(std::regex_search(layout, std::regex("Evening walk 0 [^\n]*\u2026\\s*\n\\s*Thu 4 Mar\\s+Slept late"))) << layout;
    EXPECT_EQ(layout.find(name.substr(0, 2000)), std::string::npos);
}

TEST_F(ReportTest, TableHeadsBreakBetweenWordsOnly) {
    Json list = Json::array();
    for (const char* name : {"Temperature \u00b0C", "Breathlessness", "Pain", "Hypoglycaemia episodes"})
        list.push_back({{"name", name}, {"itype", "numeric"}});
    app::App& a = start("2027-03-07 09:00", list);
    const app::ReportResult result = app::makeReportNow(a, app::ReportPeriod::Month, engine::a4Paper());
    ASSERT_TRUE(result.ok) << result.error;
    const std::string text = pdfText(result.path);
    for (const char* word : {"Temperature", "Breathlessness", "Hypoglycaemia"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    EXPECT_EQ(text.find("Temperatu\n"), std::string::npos) << text;
}

}  // namespace
