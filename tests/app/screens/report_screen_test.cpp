// The report screen on the real home screen: reached from the menu, the period chosen, the
// report made between frames, attached to a mail (the real composer with a launcher that only
// records) and, in the window, opened in the desktop's viewer.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/screens/report.h"
#include "engine/recording_launcher.h"
#include "engine/render/renderer.h"
#include "engine/services/native_services.h"
#include "support/command_output.h"
#include "support/home_fixture.h"
#include "support/temp_folders.h"
#include "toolkit/overlay_slots.h"

namespace {

using app::Json;

std::string run(const std::string& command) { return testsupport::commandOutput(command); }

// Adds mail and viewer services to the home screen. They run on a launcher that records commands,
// so a test can read what would have been started and choose the exit status.
class ReportScreenTest : public testsupport::HomeTest {
protected:
    // window decides whether there is a viewer, mailInstalled whether the launcher reports a mail
    // program. The services are built inside the start callback, because they need the files, log
    // and engine of the app being started.
    app::App& startWith(bool window, bool mailInstalled) {
        services = {};
        // The month file has to be there before the start. It gives N1 values for days 1 to 7 and
        // day 2 the note "Dizzy", so the report has something to show.
        putDocument("wendleDat_Mar.json", Json{{"R", {{"N1", {1, 2, 3, 4, 5, 6, 7}}, {"notes", {"", "Dizzy"}}}}}.dump());
        Json list = Json::array({{{"name", "N1"}, {"itype", "numeric"}, {"max", 10}}, {{"name", "Cough"}, {"itype", "yesno"}}});
        return start("2027-03-07 20:30", list, [=, this](app::App& a) {
            app::registerReportScreen(a);
            auto recording = std::make_unique<RecordingLauncher>();
            recording->installed = mailInstalled;
            // The plain pointer is taken before the launcher moves into services, which owns it
            // from then on. It is valid until services is cleared.
            launcher = recording.get();
            services.launcher = std::move(recording);
            // Lets a service hand its result back to the engine's loop. The engine is looked up
            // through the fixture when the function is called.
            const engine::PostToLoop post = [this](std::function<void()> fn) { engine->post(std::move(fn)); };
            services.mail = engine::makeMailComposer(*files, *launcher, log, post);
            // Without a window the viewer stays null, and the report screen then shows no open
            // button.
            if (window) services.viewer = engine::makeFileViewer(*launcher, log, post);
            // The app gets the address of the fixture's member, so services has to outlive the
            // app.
            a.services = &services;
        });
    }
    // services is a member of this class and would be destroyed before the base class lets go of
    // the app that points to it. Resetting the app first keeps that pointer valid for the app's
    // whole life.
    ~ReportScreenTest() override {
        app.reset();
        services = {};
    }
    // The loop (virtual time) until done() holds or about ten real seconds passed: the report is
    // written on a thread of its own.
    bool waitFor(const std::function<bool()>& done) {
        // Each round moves the loop on by 40 ms and sleeps 10 ms of real time, which lets the
        // writing thread get on. 1000 rounds make about 10 real seconds and 40 virtual ones.
        for (int i = 0; i < 1000 && !done(); ++i) {
            wait(40);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Asks once more, so a condition that came true in the last round still counts.
        return done();
    }
    std::string status() const { return textOf("report-status"); }
    // Both phrases are needed: the report is finished and the screen has told where it is.
    bool ready() const { return status().find("ready") != std::string::npos && status().find("saved as") != std::string::npos; }
    // Made absolute because the tests compare it with the path shown in texts and passed to
    // commands.
    std::filesystem::path temporary(const std::string& name) const {
        return std::filesystem::absolute(folders->temporary() / name);
    }

    // With ROZAZED_SHOTS=DIR, a picture of the screen as DIR/NAME.png, for a person to look at.
    void shot(const std::string& name) {
        if (const char* folder = std::getenv("ROZAZED_SHOTS")) {
            engine::Renderer renderer(engine->config().assetsFolder, log);
            renderer.captureScreen(engine->root(), engine->metrics(), std::string(folder) + "/" + name + ".png");
        }
    }

    engine::NativeServices services;
    RecordingLauncher* launcher = nullptr;
};

TEST_F(ReportScreenTest, MadeFromTheMenuMailedAndOpenedInTheWindow) {
    startWith(true, true);
    tap("menu");
    wait(400);
    tap("menu:report");
    wait(100);
    ASSERT_TRUE(shown("report"));
    EXPECT_FALSE(shown("report:open"));  // nothing made yet
    tap("report:3months");
    tap("report:make");
    // The report can be ready before the mail command has been started, so both are waited for.
    ASSERT_TRUE(waitFor([&] { return ready() && !launcher->launched.empty(); })) << status();
    const std::filesystem::path pdf = temporary("wendleReport_Mar07_3months.pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_NE(status().find(pdf.string()), std::string::npos) << status();
    EXPECT_NE(status().find("attached to a new mail"), std::string::npos) << status();

    // The mail, read by a standard parser: the report is its attachment, byte for byte.
    ASSERT_EQ(launcher->launched[0][0], "xdg-email");
    // Walks the parts of the mail and keeps those with a file name. It prints the subject, then
    // the number of such parts with the first one's name and type, then the SHA-256 of its content
    // after the transfer encoding is undone.
    const std::string parsed = run(
        "python3 -c \"import email,sys,hashlib; m=email.message_from_binary_file(open(sys.argv[1],'rb')); "
        "parts=[p for p in m.walk() if p.get_filename()]; print(m['Subject']); "
        "print(len(parts), parts[0].get_filename(), parts[0].get_content_type()); "
        "print(hashlib.sha256(parts[0].get_payload(decode=True)).hexdigest())\" " +
        temporary("outgoing_mail.eml").string());
    // The digest of the report on disk goes through the same helper and the same print, so it ends
    // just as the last line of the parsed output does and can be compared with it directly.
    const std::string digest =
        run("python3 -c \"import hashlib,sys; print(hashlib.sha256(open(sys.argv[1],'rb').read()).hexdigest())\" " + pdf.string());
    EXPECT_EQ(parsed, "Health report Mar07\n1 wendleReport_Mar07_3months.pdf application/pdf\n" + digest);

    ASSERT_TRUE(shown("report:open"));
    shot("report-window");
    tap("report:open");
    // Entry 0 is the mail command from before, so the viewer is the second entry.
    ASSERT_TRUE(waitFor([&] { return launcher->launched.size() == 2u; }));
    EXPECT_EQ(launcher->launched[1], (std::vector<std::string>{"xdg-open", pdf.string()}));
    tap("report:exit");
    wait(100);
    EXPECT_FALSE(shown("report"));
}

// The mail program and the viewer ran but failed (xdg-email's and xdg-open's status 3): each is
// an alert that names where the report is.
TEST_F(ReportScreenTest, AMailProgramOrViewerThatFailsIsAnAlertWithThePath) {
    startWith(true, true);
    // The launcher exists only after the start, so the status is set here. It holds for both the
    // mail program and the viewer later in this test.
    launcher->exitStatus = 3;
    // The period comes with the call, so no period button is touched; it shows again in the file
    // name as 28days.
    app->nav.open(app::screen::report, Json{{"period", "28days"}});
    wait(100);
    tap("report:make");
    const auto alertUp = [&] { return qv::OverlaySlots::holds(app->QV.overlays.alertGroup); };
    ASSERT_TRUE(waitFor(alertUp)) << status();
    const std::filesystem::path pdf = temporary("wendleReport_Mar07_28days.pdf");
    EXPECT_EQ(countShownTexts("Not mailed\nThe mail program did not take the report: xdg-email ended with status 3.\n\n"
                              "The report is saved as\n" + pdf.string() + "\n\nAttach it to a mail by hand."),
              1);
    EXPECT_EQ(status().find("attached to a new mail"), std::string::npos) << status();
    shot("report-not-mailed");
    // The slot has to be empty before the next wait. With the mail alert still in it, alertUp
    // would hold at once and the viewer's alert would not be waited for.
    qv::OverlaySlots::close(app->QV.overlays.alertGroup);
    tap("report:open");
    ASSERT_TRUE(waitFor(alertUp));
    EXPECT_EQ(countShownTexts("Not opened\nThe report could not be opened: xdg-open ended with status 3.\n\nIt is saved as\n" +
                              pdf.string()),
              1);
}

TEST_F(ReportScreenTest, HeadlessWithoutMailProgramSaysWhereTheReportIs) {
    startWith(false, false);
    app->nav.open(app::screen::report, Json{{"period", "28days"}});
    wait(100);
    tap("report:make");
    ASSERT_TRUE(waitFor([&] { return ready(); })) << status();
    const std::filesystem::path pdf = temporary("wendleReport_Mar07_28days.pdf");
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_NE(status().find("no mail program"), std::string::npos) << status();
    EXPECT_NE(status().find(pdf.string()), std::string::npos) << status();
    EXPECT_FALSE(shown("report:open"));  // no viewer without a window
    // With no mail program the launcher must not be asked to start anything; the status text alone
    // tells where the report is.
    EXPECT_TRUE(launcher->launched.empty());
}

TEST_F(ReportScreenTest, AFolderThatCannotBeWrittenIsTold) {
    startWith(true, true);
    app->nav.open(app::screen::report);
    wait(100);
    // A plain file takes the place of the temporary folder, so nothing can be created below that
    // path. It is done after the screen is open, so that making the report is the step that fails.
    std::filesystem::remove_all(folders->temporary());
    testsupport::TempFolders::put(folders->temporary(), "not a folder");
    tap("report:make");
    ASSERT_TRUE(waitFor([&] { return status().find("could not be made") != std::string::npos; })) << status();
    EXPECT_NE(status().find("temporary folder"), std::string::npos) << status();
    EXPECT_FALSE(shown("report:open"));
    EXPECT_TRUE(launcher->launched.empty());
    // A second try once the folder is back works.
    std::filesystem::remove(folders->temporary());
    std::filesystem::create_directories(folders->temporary());
    // The same screen is used again without being reopened, so a failure must leave the make
    // button working.
    tap("report:make");
    ASSERT_TRUE(waitFor([&] { return ready(); })) << status();
    std::filesystem::remove_all(folders->temporary());
    std::filesystem::create_directories(folders->temporary());
}

}  // namespace
