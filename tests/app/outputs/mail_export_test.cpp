// The mail export end to end on the real home screen, the real zip service and the real mail
// composer (with a launcher that only records): the archive read back by Python's zipfile and the
// .eml by Python's email parser, as a mail program and a zip tool would read them.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <sstream>
#include <chrono>
#include <cstdio>
#include <thread>
#include <tuple>

#include "app/journal/export_rules.h"
#include "app/outputs/mail_export.h"
#include "app/outputs/pdf_report.h"
#include "app/screens/graph_page.h"
#include "engine/recording_launcher.h"
#include "engine/render/renderer.h"
#include "engine/scene/hit_test.h"
#include "engine/services/native_services.h"
#include "support/command_output.h"
#include "support/home_fixture.h"
#include "support/temp_folders.h"

namespace {

using app::Json;

// A zip service that fails every archive, as a full disk would.
class FailingZip : public engine::ZipService {
public:
    explicit FailingZip(engine::Engine& e) : engine_(e) {}
    void compress(std::vector<std::string>, std::string archiveName,
                  std::function<void(const engine::ZipResult&)> onDone) override {
        engine_.post([onDone, archiveName] { onDone({false, archiveName, "no space left on the device"}); });
    }

private:
    engine::Engine& engine_;
};

std::string run(const std::string& command) { return testsupport::commandOutput(command); }

class ExportTest : public testsupport::HomeTest {
protected:
    app::App& startExport(const std::string& moment, const Json& indicators, bool mailInstalled = true,
                          bool zipFails = false, bool worker = false) {
        services = {};  // the services of an earlier start go before its folders do
        return start(moment, indicators, [=, this](app::App& a) {
            app::registerGraphPage(a);
            app::registerEmailExport(a);
            auto recording = std::make_unique<RecordingLauncher>();
            recording->installed = mailInstalled;
            launcher = recording.get();
            services.launcher = std::move(recording);
            const engine::PostToLoop post = [this](std::function<void()> fn) { engine->post(std::move(fn)); };
            if (zipFails)
                services.zip = std::make_unique<FailingZip>(*engine);
            else
                services.zip = engine::makeZipService(*files, log, post);
            services.mail = engine::makeMailComposer(*files, *launcher, log, post);
            if (worker) services.background = std::make_unique<engine::BackgroundWork>(post);
            a.services = &services;
        });
    }
    ~ExportTest() override {
        app.reset();
        services = {};
    }
    // Runs the loop (virtual time) until done() holds or about ten real seconds passed; the zip
    // service works on a thread of its own.
    bool waitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            wait(50);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    void email() {
        tap("menu");
        wait(400);
        tap("menu:email");
    }
    std::filesystem::path temporary(const std::string& name) const { return folders->temporary() / name; }
    // Every text of the alert on screen, joined by line breaks.
    std::string alertText() const {
        std::string out;
        if (const auto& group = app->QV.overlays.alertGroup; qv::OverlaySlots::holds(group))
            engine::forEachInDrawingOrder(*group, [&](const engine::DisplayObject& o) {
                if (o.kind() == engine::Kind::Text) out += static_cast<const engine::Text&>(o).text() + "\n";
            });
        return out;
    }

    engine::NativeServices services;
    RecordingLauncher* launcher = nullptr;
};

Json indicators(int count) {
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back(i == 2 ? Json{{"name", "Heart, burn"}, {"itype", "yesno"}}
                              : Json{{"name", "N" + std::to_string(i)}, {"itype", "numeric"}, {"max", 10}});
    return list;
}

TEST_F(ExportTest, ThreeDivisionsTwoPagesMailedAsOneArchive) {
    putDocument("wendleDat_Mar.json", Json{{"R", {{"timeDivName", "Early"}, {"N1", {1, 2, 3, 4, 5, 6, 7}}}},
                                           {"O", {{"timeDivName", "Before lunch!"}, {"startDiv", "10:00"}}},
                                           {"Y", {{"timeDivName", "Night"}, {"startDiv", "18:00"}}}}
                                          .dump());
    app::App& a = startExport("2027-03-07 20:30", indicators(11));
    a.PAGENUM = 2;
    a.BB.DIV = "O";
    a.nav.goHome();
    wait(100);
    email();
    const std::string eml = temporary("outgoing_mail.eml");
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(eml) && !launcher->launched.empty(); }));
    wait(300);

    // Each division's two pages, named by its file-safe name and the page's letter.
    const std::string listing = run("python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                                    "assert z.testzip() is None; print(chr(10).join(z.namelist()))\" " +
                                    temporary("wendleDat_Mar07.zip").string());
    EXPECT_EQ(listing,
              "wendleDat_Mar.json\nwendleDat_Mar.csv\nwendleDat_history.csv\n"
              "wendleDat_Mar07_Earlya.png\nwendleDat_Mar07_Earlyb.png\n"
              "wendleDat_Mar07_Before_lunch_a.png\nwendleDat_Mar07_Before_lunch_b.png\n"
              "wendleDat_Mar07_Nighta.png\nwendleDat_Mar07_Nightb.png\n"
              "wendleReport_Mar07.pdf\n");
    // The month's report as the report screen makes it.
    EXPECT_EQ(testsupport::TempFolders::get(temporary("wendleReport_Mar07.pdf")).substr(0, 5), "%PDF-");
    // The pictures are PNGs of the whole screen; the month file holds the month as it is now.
    const std::string png = testsupport::TempFolders::get(temporary("wendleDat_Mar07_Before_lunch_b.png"));
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(Json::parse(testsupport::TempFolders::get(temporary("wendleDat_Mar.json")))["R"]["N1"],
              Json::parse("[1,2,3,4,5,6,7]"));
    const std::string csv = testsupport::TempFolders::get(temporary("wendleDat_Mar.csv"));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "\xEF\xBB\xBF" "Date,Division,N1,\"Heart, burn\",N3,N4,N5,N6,N7,N8,N9,N10,N11,Note");

    // The message, read by a standard parser: subject, body and the archive as its attachment.
    const std::string parsed = run(
        "python3 -c \"import email,sys,hashlib; m=email.message_from_binary_file(open(sys.argv[1],'rb')); "
        "parts=[p for p in m.walk() if p.get_filename()]; "
        "print(m['Subject']); print(len(parts), parts[0].get_filename()); "
        "print(hashlib.sha256(parts[0].get_payload(decode=True)).hexdigest()); "
        "print([p.get_payload(decode=True).decode() for p in m.walk() if p.get_content_type()=='text/html'][0])\" " +
        eml);
    const std::string digest =
        run("python3 -c \"import hashlib,sys; print(hashlib.sha256(open(sys.argv[1],'rb').read()).hexdigest())\" " +
            temporary("wendleDat_Mar07.zip").string());
    EXPECT_EQ(parsed, "Health journal Mar07\n1 wendleDat_Mar07.zip\n" + digest +
                          app::mailBody(*engine::LocalDateTime::parse("2027-03-07 20:30")) + "\n");
    ASSERT_EQ(launcher->launched.size(), 1u);
    EXPECT_EQ(launcher->launched[0][0], "xdg-email");

    // Back on the home screen as it was: same page, same division, no graph page, no alert.
    EXPECT_FALSE(shown("graph-page"));
    EXPECT_FALSE(a.GRAPHING);
    EXPECT_EQ(a.PAGENUM, 2);
    EXPECT_EQ(a.BB.DIV, "O");
    EXPECT_EQ(alertText(), "");
}

// With the platform's worker the files are composed and written beside the loop, the pictures
// encoded there too: the archive holds the same files, byte for byte, as when all is done on it.
TEST_F(ExportTest, TheWorkerMakesTheSameArchive) {
    std::map<std::string, std::string> made[2];
    for (const bool worker : {false, true}) {
        folders.reset();
        putDocument("wendleDat_Feb.json", Json{{"R", {{"N1", {4, 5}}, {"Heart, burn", {true}}}}}.dump());
        putDocument("wendleDat_Mar.json", Json{{"R", {{"timeDivName", "Early"}, {"N1", {1, 2, 3, 4, 5, 6, 7}}}},
                                               {"O", {{"timeDivName", "Late"}, {"startDiv", "12:00"}}}}
                                              .dump());
        startExport("2027-03-07 20:30", indicators(11), true, false, worker);
        email();
        ASSERT_TRUE(waitFor([&] { return !launcher->launched.empty(); })) << alertText();
        const std::string listing =
            run("python3 -c \"import zipfile,sys,hashlib; z=zipfile.ZipFile(sys.argv[1]); "
                "print(chr(10).join(n + ' ' + hashlib.sha256(z.read(n)).hexdigest() for n in z.namelist() "
                "if not n.endswith('.pdf')))\" " +
                temporary("wendleDat_Mar07.zip").string());
        std::istringstream lines(listing);
        for (std::string name, digest; lines >> name >> digest;) made[worker][name] = digest;
    }
    EXPECT_EQ(made[0].size(), 7u) << "3 data files and 4 pictures";
    EXPECT_EQ(made[1], made[0]);
}

// Every picture is its page as the graph page shows it on the screen, row for row, though all
// the pages of an export are drawn from one copy of the journal taken when the captures start:
// older files with rows still to bring into shape (a yes in a numeric list, a maximum written
// as a text) on the last page of the second division, and a previous month. What is recorded,
// or taken away, while the captures run is not in them: they are the journal of their start.
TEST_F(ExportTest, EachPictureIsItsPageAsShownWhenTheCapturesStarted) {
    const auto putMonths = [this] {
        Json february = Json::object(), march = Json::object();
        for (const auto& [key, name] : {std::pair{"R", "Early"}, std::pair{"O", "Late"}}) {
            Json feb{{"timeDivName", name}}, mar{{"timeDivName", name}, {"startDiv", key == std::string("R") ? "00:00" : "12:00"}};
            for (int i = 1; i <= 30; ++i) {
                const std::string indicator = i == 2 ? "Heart, burn" : "N" + std::to_string(i);
                Json fd = Json::array(), md = Json::array();
                for (int d = 1; d <= 28; ++d) fd.push_back(i == 2 ? Json(d % 3 == 0) : Json((d + i) % 11));
                for (int d = 1; d <= 7; ++d) md.push_back(i == 2 ? Json(d % 2 == 0) : Json((d * 7 + i * 3) % 11));
                feb[indicator] = fd;
                mar[indicator] = md;
            }
            february[key] = feb;
            march[key] = mar;
        }
        march["O"]["N28"] = Json::array({true, true, 5, true});
        putDocument("wendleDat_Feb.json", february.dump());
        putDocument("wendleDat_Mar.json", march.dump());
    };
    Json list = indicators(30);
    list[28]["max"] = "6 marks";
    const auto pictureNames = [] {
        std::vector<std::tuple<std::string, int, std::string>> out;  // division, page, file
        for (const auto& [key, name] : {std::pair{"R", "Early"}, std::pair{"O", "Late"}})
            for (int page = 1; page <= 3; ++page) out.push_back({key, page, app::pictureName("Mar", 7, name, page)});
        return out;
    };
    const auto bytesOf = [&] {
        std::map<std::string, std::string> out;
        for (const auto& [key, page, file] : pictureNames()) out[file] = testsupport::TempFolders::get(temporary(file));
        return out;
    };

    putMonths();
    app::App& a = startExport("2027-03-07 20:30", list);
    ASSERT_EQ(a.NUMPAGES, 3);
    email();
    ASSERT_TRUE(waitFor([&] { return !launcher->launched.empty(); })) << alertText();
    const std::map<std::string, std::string> pictures = bytesOf();
    engine::Renderer renderer(engine->config().assetsFolder, log);
    const engine::ScreenMetrics& m = engine->metrics();
    for (const auto& [key, number, file] : pictureNames()) {
        a.PAGENUM = number;
        engine::GroupPtr page = app::showGraphs(a, false, "", key);
        // Painted in three bands, as the export paints it (a line across the seam of two bands
        // may differ by a shade from one painted at once).
        const auto picture = renderer.startCapture(*page, m.scale, {m.LEFTEDGE, m.TOPEDGE, m.RIGHTEDGE, m.BOTEDGE});
        ASSERT_TRUE(picture);
        for (int band = 0; band < 3; ++band) renderer.paintCaptureBand(*picture, *page, band, 3);
        const std::filesystem::path shown = folders->temporary() / "shown.png";
        ASSERT_TRUE(picture->writePng(shown.string()));
        EXPECT_TRUE(testsupport::TempFolders::get(shown) == pictures.at(file)) << file << " is not its page as shown";
        app::removeGraphs(a);
    }

    // Again, with a day recorded on a later page and the previous month gone once the first
    // picture is written.
    folders.reset();
    putMonths();
    app::App& b = startExport("2027-03-07 20:30", list);
    email();
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(temporary(std::get<2>(pictureNames().front()))); }));
    ASSERT_FALSE(std::filesystem::exists(temporary(std::get<2>(pictureNames().back()))));
    b.store.putDayValue("Mar", "O", "N20", 3, 10);
    b.store.putDayValue("Mar", "R", "N27", 6, 0);
    b.BB.didata.erase("Feb");
    ASSERT_TRUE(waitFor([&] { return !launcher->launched.empty(); })) << alertText();
    EXPECT_TRUE(bytesOf() == pictures);
}

// The page being captured is not drawn on the screen (the screen would paint it a second time
// in every frame), yet a tap meant for the home screen beneath lands on it, as on a shown page.
TEST_F(ExportTest, APageBeingCapturedIsNotDrawnButTakesTheTouches) {
    startExport("2027-03-07 10:00", indicators(3));
    const engine::Point menu = find("menu")->contentBounds().center();
    email();
    const engine::DisplayObject* page = nullptr;
    ASSERT_TRUE(waitFor([&] {
        engine::forEachInDrawingOrder(engine->root(), [&](const engine::DisplayObject& o) {
            if (o.name == "graph-page") page = &o;
        });
        return page != nullptr;
    }));
    EXPECT_FALSE(page->isShown());
    // Top-most first: the page's objects come before the menu button beneath it.
    const auto hits = engine::objectsHitAt(engine->root(), menu, [](const engine::DisplayObject&) { return true; });
    const auto onThePage = [&](const engine::ObjectPtr& hit) {
        for (const engine::DisplayObject* o = hit.get(); o; o = o->parent())
            if (o == page) return true;
        return false;
    };
    const auto firstOnPage = std::find_if(hits.begin(), hits.end(), onThePage);
    const auto button = std::find_if(hits.begin(), hits.end(), [](const engine::ObjectPtr& hit) { return hit->name == "menu"; });
    ASSERT_NE(button, hits.end());
    EXPECT_LT(firstOnPage, button);
    ASSERT_TRUE(waitFor([&] { return !launcher->launched.empty(); }));
}

// The system may remove the temporary folder while the journal runs: the next export makes it
// again, and so does the report.
TEST_F(ExportTest, AVanishedTemporaryFolderIsMadeAgain) {
    app::App& a = startExport("2027-03-07 10:00", indicators(3), true, false);
    std::filesystem::remove_all(folders->temporary());
    email();
    ASSERT_TRUE(waitFor([&] { return !launcher->launched.empty(); })) << alertText();
    EXPECT_TRUE(std::filesystem::exists(temporary("wendleDat_Mar07.zip")));
    EXPECT_EQ(alertText(), "");
    std::filesystem::remove_all(folders->temporary());
    EXPECT_TRUE(app::makeReportNow(a, app::ReportPeriod::Days28, engine::a4Paper()).ok);
}

TEST_F(ExportTest, FailuresReachTheUser) {
    const struct {
        const char* what;
        bool mailInstalled, zipFails, temporaryGone;
        std::vector<std::string> said;
        int mailStatus = 0;
    } cases[] = {
        {"no mail program", false, false, false, {"No mail program", "wendleDat_Mar07.zip", "/"}},
        {"the mail program fails", true, false, false,
         {"Not mailed\nThe mail program did not take the archive: xdg-email ended with status 3. The archive is saved as\n"}, 3},
        {"archive fails", true, true, false, {"Export failed", "no space left on the device"}},
        {"temporary folder unwritable", true, false, true, {"Export failed", "wendleDat_Mar.json"}},
    };
    for (const auto& c : cases) {
        folders.reset();
        startExport("2027-03-07 10:00", indicators(3), c.mailInstalled, c.zipFails);
        launcher->exitStatus = c.mailStatus;
        if (c.temporaryGone) {
            // A file where the folder was: nothing can be written there.
            std::filesystem::remove_all(folders->temporary());
            testsupport::TempFolders::put(folders->temporary(), "not a folder");
        }
        email();
        ASSERT_TRUE(waitFor([&] { return !alertText().empty(); })) << c.what;
        for (const std::string& text : c.said) EXPECT_NE(alertText().find(text), std::string::npos) << c.what;
        if (!c.mailInstalled || c.mailStatus != 0) {
            const std::string full = std::filesystem::absolute(temporary("wendleDat_Mar07.zip")).string();
            EXPECT_NE(alertText().find(full), std::string::npos);
            EXPECT_TRUE(std::filesystem::exists(full));
        }
        EXPECT_EQ(launcher->launched.size(), c.mailStatus != 0 ? 1u : 0u) << c.what;
        wait(500);
        EXPECT_FALSE(shown("graph-page")) << c.what;
        if (c.temporaryGone) {
            // The folder and the system's reason, not only the file.
            EXPECT_NE(alertText().find(std::filesystem::absolute(folders->temporary()).string()), std::string::npos)
                << alertText();
            EXPECT_NE(alertText().find("ot a directory"), std::string::npos) << alertText();
            std::filesystem::remove(folders->temporary());
        }
    }
}

}  // namespace
