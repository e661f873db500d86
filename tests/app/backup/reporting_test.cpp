// The maker's server and the log service against their stand-ins: developer messages, the form
// post and its retries, usage events, and error reports only with the user's consent.
#include "support/network_fixture.h"

#include "toolkit/dialogs.h"

namespace {

using qv::Json;

// Drives the journal's messages, form posts and error reports directly and plays the user in front
// of the consent dialog. The helpers find that dialog in the overlay slot and read or tap it
// through the drawn objects, so a test sees what is on the screen and not only internal flags. A
// journal must have been started before any of them is used.
class CommTest : public testsupport::NetworkTest {
protected:
    // Looked up through the journal on every call, so no reference is kept across a restart.
    qv::Comm& comm() { return *journal->network->comm; }
    // Taps the named button of the confirmation dialog.
    void answer(const std::string& button) {
        const engine::GroupPtr& dialog = journal->QV.overlays.QVpauseGroup;
        // A failed assertion leaves only this helper, not the test that called it; the test's own
        // checks afterwards still run.
        ASSERT_TRUE(qv::OverlaySlots::holds(dialog));
        const engine::DisplayObject* target = nullptr;
        engine::forEachInDrawingOrder(*dialog, [&](const engine::DisplayObject& o) {
            if (o.name == button) target = &o;
        });
        ASSERT_NE(target, nullptr);
        const engine::Point c = target->contentBounds().center();
        // Press and release are separated by a short wait, so the engine handles them as two
        // events with time passing between them.
        engine->touch(1, engine::TouchPhase::Began, c.x, c.y);
        wait(33);
        engine->touch(1, engine::TouchPhase::Ended, c.x, c.y);
        wait(33);
    }
    std::string question() const {
        const engine::GroupPtr& dialog = journal->QV.overlays.QVpauseGroup;
        // An empty text stands for "no dialog is up", which the tests use to prove that nothing
        // was asked.
        if (!qv::OverlaySlots::holds(dialog)) return {};
        std::string text;
        engine::forEachInDrawingOrder(*dialog, [&](const engine::DisplayObject& o) {
            if (o.kind() == engine::Kind::Text && o.name == "question") text = static_cast<const engine::Text&>(o).text();
        });
        return text;
    }
};

TEST_F(CommTest, ADeveloperMessageIsShownOncePerVersion) {
    start("2026-04-12 10:00");
    struct Case {
        std::string file;
        double latestBefore;
        std::string shown;  // "" = nothing
        double latestAfter;
    };
    // The version is the number before the first "@@", the message the trimmed text up to the next
    // one. So "version 12 of the notes\n@@Twelve@@ignored" gives 12 and "Twelve". A bare "13"
    // raises the version without showing anything, while a web page is refused although it holds
    // both a number and the mark.
    const std::vector<Case> cases{
        {"3@@ Old news ", 3, "", 3},
        {"4@@ New tools \n", 3, "Developer Message\nNew tools", 4},
        {"4@@ New tools", 4, "", 4},
        {"version 12 of the notes\n@@Twelve@@ignored", 4, "Developer Message\nTwelve", 12},
        {"13", 12, "", 13},
        {"<html><body>14@@Error page</body></html>", 13, "", 13},
        {"no digits@@text", 13, "", 13},
        {"", 13, "", 13},
    };
    for (const Case& c : cases) {
        // An alert still open from the last case would keep the next message from being shown.
        closeAlert();
        journal->lobal["latestDevMsg"] = c.latestBefore;
        comm().handleDevMessage(c.file);
        EXPECT_EQ(alertText(), c.shown) << c.file;
        EXPECT_EQ(journal->lobal["latestDevMsg"].get<double>(), c.latestAfter) << c.file;
    }
    // With another alert up the message waits for no one, but its version is kept.
    closeAlert();
    qv::alert(journal->QV, "Other", "alert");
    comm().handleDevMessage("20@@Missed");
    EXPECT_EQ(alertText(), "Other\nalert");
    EXPECT_EQ(journal->lobal["latestDevMsg"].get<double>(), 20);
}

TEST_F(CommTest, TheDeveloperMessageIsFetchedFromTheServersFolder) {
    servers.setDevMessage("7@@Hello from the stand-in");
    start("2026-04-12 10:00");
    ASSERT_TRUE(runUntil([&] { return !alertText().empty(); }, 5000));
    EXPECT_EQ(alertText(), "Developer Message\nHello from the stand-in");
    shot("developer-message");
    const std::vector<standin::Seen> fetched = servers.seen("devmsg");
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].path, "/messages/QVOrvaneRozazedMsg.txt");
    // The version is read from the settings file, not from memory, since only a saved one stops
    // the message from returning at the next start.
    EXPECT_EQ(Json::parse(document("Defaults.json"))["latestDevMsg"], 7);

    // A file far too long is dropped, not shown.
    closeAlert();
    servers.setDevMessage("99@@" + std::string(1 << 20, 'x'));
    comm().fetchDevMessages();
    wait(2000);
    EXPECT_EQ(alertText(), "");
    // The version stays at 7 as well. Had 99 been kept, later messages with lower numbers would
    // never be shown.
    EXPECT_EQ(journal->lobal["latestDevMsg"], 7);
}

TEST_F(CommTest, AFailedPostIsTriedFiveTimesThreeMinutesApart) {
    start("2026-04-12 10:00");
    servers.setPostAnswer("invalid request");
    comm().QVhttpPOST({{"data", "x"}, {"month", "Apr"}}, "wendleDat");
    ASSERT_TRUE(runUntil([&] { return servers.seen("post").size() == 1; }, 5000));
    for (size_t attempt = 2; attempt <= 5; ++attempt) {
        // One second short of three minutes, so a retry that comes too early is caught here, and
        // one that comes too late by the five-second limit below.
        wait(179000);
        EXPECT_EQ(servers.seen("post").size(), attempt - 1);
        ASSERT_TRUE(runUntil([&] { return servers.seen("post").size() == attempt; }, 5000)) << attempt;
    }
    // More than two further intervals, long enough for a sixth attempt to show itself.
    wait(400000);
    EXPECT_EQ(servers.seen("post").size(), 5u);
    // A 500 is no success either, whatever its text.
    servers.forget();
    servers.setPostAnswer("OK");
    servers.inject("post", standin::Fault::Status500, 1);
    comm().QVhttpPOST({{"data", "y"}}, "wendleDat");
    runUntil([&] { return servers.seen("post").size() == 1; }, 5000);
    wait(181000);
    EXPECT_TRUE(runUntil([&] { return servers.seen("post").size() == 2; }, 5000));
    // The server has seen the retry before the client has read its answer.
    EXPECT_TRUE(runUntil([&] { return comm().retryCount() == 0; }, 5000)) << comm().retryCount();
}

TEST_F(CommTest, PostValuesArriveIntactWithSemicolonsAsThreeAts) {
    start("2026-04-12 10:00");
    // The value holds the characters that carry meaning in a form body, "&", "=", "%" and "+"; one
    // left unescaped would split or change the field.
    comm().QVhttpPOST({{"data", "a;b & c=d%e+f über"}}, "wendleDat");
    ASSERT_TRUE(runUntil([&] { return servers.seen("post").size() == 1; }, 5000));
    const standin::Seen post = servers.seen("post")[0];
    EXPECT_EQ(post.form.at("data"), "a@@@b & c=d%e+f über");
    EXPECT_EQ(post.form.at("alias"), "anonymous");
    EXPECT_EQ(post.form.at("topic"), "none");
    // The count shows that the "&" and "=" inside the value made no extra fields.
    EXPECT_EQ(post.form.size(), 5u) << post.body;
}

TEST_F(CommTest, UsageEventsSendNothing) {
    start("2026-04-12 10:00");
    wait(1000);
    // Clears the requests of the start itself, so that whatever is seen later comes from the
    // events below.
    servers.forget();
    journal->hooks.sendRecord();
    comm().sendEvent("EMAIL", "Apr", "uid:NUMINDIC:8");
    engine->appEvent({engine::AppEventType::Suspend, {}});
    engine->appEvent({engine::AppEventType::Resume, {}});
    wait(3000);
    for (const standin::Seen& s : servers.seen()) EXPECT_EQ(s.path.find("/cgi-bin"), std::string::npos) << s.path;
    EXPECT_TRUE(servers.seen("log").empty());
    EXPECT_EQ(journal->lobal["partner"], "Anon");
}

TEST_F(CommTest, ErrorReportsGoOnlyWithTheUsersConsent) {
    start("2026-04-12 10:00");
    journal->hooks.reportError("first failure");
    EXPECT_EQ(question(), qv::Comm::kConsentQuestion + "\n\nAre you sure?");
    shot("report-consent");
    answer("no");
    // The refusal is stored as false, which differs from a missing value: missing means ask, false
    // means stay silent.
    EXPECT_EQ(journal->lobal["allowLog"], false);
    journal->hooks.reportError("second failure");
    journal->hooks.logglyLog("a user with no valid keys: ROYGBV");
    wait(1000);
    EXPECT_EQ(question(), "") << "asked once";
    EXPECT_TRUE(servers.seen("log").empty());

    // Removing the stored choice brings the question back for the next error.
    journal->lobal.erase("allowLog");
    journal->QV.console("a console line");
    journal->hooks.reportError("third failure");
    answer("yes");
    // The report that raised the question is held until the answer and then sent; the two failures
    // refused earlier are not sent after it, as the count of one shows.
    ASSERT_TRUE(runUntil([&] { return servers.seen("log").size() == 1; }, 5000));
    Json report = Json::parse(servers.seen("log")[0].body);
    EXPECT_EQ(report["errorMessage"], "third failure");
    EXPECT_FALSE(report.contains("consoleLog")) << "the console log goes only in developer mode";
    EXPECT_EQ(report["deviceMetaData"]["gameVersion"], "2.21");
    EXPECT_EQ(Json::parse(document("Defaults.json"))["allowLog"], true);

    journal->lobal["realuser"] = "dev";
    // Consent is already stored, so this report goes out with no tap in between.
    journal->hooks.reportError("fourth failure");
    ASSERT_TRUE(runUntil([&] { return servers.seen("log").size() == 2; }, 5000));
    EXPECT_TRUE(Json::parse(servers.seen("log")[1].body).contains("consoleLog"));
}

TEST_F(CommTest, WithoutALogServiceNothingIsAskedOrSent) {
    // The last argument edits the service settings before the start; here it takes out the log
    // service's address.
    start("2026-04-12 10:00", Json::object(), [](nlohmann::json& s) { s.erase("logServiceUrl"); });
    journal->hooks.reportError("a failure");
    journal->hooks.logglyLog("a message");
    wait(1000);
    // Without an address there is nothing to consent to, so even the question must not appear.
    EXPECT_EQ(question(), "");
    EXPECT_TRUE(servers.seen("log").empty());
}

TEST_F(CommTest, TheDevelopmentHandlerNamesThePlaceOfTheError) {
    start("2026-04-12 10:00", Json::object(), {}, "simulator");
    struct Case {
        std::string error, says;
    };
    // The place comes from the second line: folder and extension are dropped, so "/home/dev/Orvane
    // Rozazed/settings.lua:123: ..." becomes "settings 123", even with a space in the folder name.
    // An error of a single line has no place to name and gets the fixed text instead.
    for (const Case& c : {Case{"runtime error\n/home/dev/Orvane Rozazed/settings.lua:123: attempt to index nil", "'bug at settings 123'"},
                          Case{"no second line", "'double bug at error handling'"}}) {
        closeAlert();
        journal->hooks.showProgrammerError(c.error);
        EXPECT_EQ(alertText(), "Programmer error\nThere has been a programmer error, you should restart the app. Please send the "
                               "developer the message: " + c.says + ".")
            << c.error;
    }
}

}  // namespace
