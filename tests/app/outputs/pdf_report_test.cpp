// The PDF report read back as a reader of it would: pdfinfo for its pages and paper, pdftotext
// for its texts (Debian's poppler tools; the tests skip when they are not installed).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <optional>
#include <regex>
#include <thread>

#include "app/outputs/pdf_report.h"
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
    // Cover, 16 graph pages, 23 groups of nine columns of two pages of days each, notes, analysis.
    EXPECT_EQ(result.pages, 1 + 16 + 23 * 2 + 1 + 1);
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

}  // namespace
