/*
 * Sends the engine's system events to a running journal and checks what reaches the document files
 * and what stays in memory. A test puts its files in place, starts the journal, changes data in
 * memory and then sends suspend, exit, resume or another event. Suspend records in savedOnSuspend
 * whether the save worked, and the next resume depends on it: after a good save it reloads the
 * months from the files, after a failed one it tries to save again first. Delayed work runs as the
 * test advances the clock.
 */
#include "app/lifecycle/save_on_exit.h"

#include <gtest/gtest.h>

#include "support/journal_fixture.h"

namespace {

using app::Json;

class AppEventsTest : public testsupport::JournalTest {
protected:
    // The events go in through the engine, so the tests also cover that the journal has registered
    // its handlers.
    void send(engine::AppEventType type, const std::string& url = "") { engine->appEvent({type, url}); }
};

TEST_F(AppEventsTest, SuspendAndExitSaveSettingsListAndTheMonthsInMemory) {
    const struct {
        engine::AppEventType type;
        // Says whether December has a file and so is in memory as the month before. Without one,
        // saving must not create an empty December file.
        bool previousHeld;
        const char* line;
    } cases[] = {{engine::AppEventType::Suspend, true, "suspending and canceling popup"},
                 {engine::AppEventType::Exit, true, "exiting"},
                 {engine::AppEventType::Suspend, false, "suspending and canceling popup"}};
    for (const auto& c : cases) {
        // The folder is emptied because the files saved in the round before would otherwise be
        // loaded by the next start.
        for (const auto& e : std::filesystem::directory_iterator(folders.documents())) std::filesystem::remove_all(e.path());
        putDocument("Defaults.json", R"({"UID":"FF1"})");
        putDocument("wendleDat_Jan.json", R"({"R":{"Itch":[1]}})");
        if (c.previousHeld) putDocument("wendleDat_Dec.json", R"({"R":{"Itch":[2]}})");
        Setup setup;
        setup.moment = "2027-01-20 10:00";
        // The tests that read QV.consoleLog start the journal in this environment.
        setup.environment = "simulator";
        app::App& a = start(setup);
        // From here on the changes are in memory alone, so finding them in the files later proves
        // that the event saved them.
        a.lobal["headerText"] = "Mine";
        a.dailyIndicators.push_back(Json{{"name", "New"}, {"itype", "yesno"}});
        a.store.putDayValue("Jan", "R", "Itch", 1, 7);
        if (c.previousHeld) a.store.putDayValue("Dec", "R", "Itch", 1, 8);
        send(c.type);
        EXPECT_TRUE(a.BB.DIV.empty());
        EXPECT_TRUE(a.savedOnSuspend);
        EXPECT_NE(a.QV.consoleLog.find(c.line), std::string::npos);
        EXPECT_NE(a.QV.consoleLog.find("SYSTEM EVENT: {\"type\":\"application"), std::string::npos);
        EXPECT_EQ(documentJson("Defaults.json")["headerText"], "Mine");
        EXPECT_EQ(documentJson("indicators_data.json"), a.dailyIndicators);
        // Day 1 is index 0 of the month's array, so this is the value put for day 1 above.
        EXPECT_EQ(documentJson("wendleDat_Jan.json")["R"]["Itch"][0], 7);
        if (c.previousHeld)
            EXPECT_EQ(documentJson("wendleDat_Dec.json")["R"]["Itch"][0], 8);
        else
            EXPECT_FALSE(hasDocument("wendleDat_Dec.json"));
    }
}

TEST_F(AppEventsTest, ASuspendThatCannotWriteKeepsTheOldFilesWhole) {
    putDocument("Defaults.json", R"({"UID":"FF1"})");
    putDocument("wendleDat_Mar.json", R"({"R":{"Itch":[1]}})");
    app::App& a = start();
    a.store.putDayValue("Mar", "R", "Itch", 1, 9);
    // Writes now fail before the new file takes the old one's place, so a failed save leaves the
    // old content whole.
    files.failBeforeRenameForTest(true);
    send(engine::AppEventType::Suspend);
    files.failBeforeRenameForTest(false);
    EXPECT_FALSE(a.savedOnSuspend);
    // The raw text is compared, not the parsed JSON, so even a rewrite with equal values would be
    // noticed.
    EXPECT_EQ(document("wendleDat_Mar.json"), R"({"R":{"Itch":[1]}})");
    EXPECT_EQ(document("Defaults.json"), R"({"UID":"FF1"})");
    EXPECT_EQ(a.BB.didata["Mar"]["R"]["Itch"][0], 9);  // still in memory for the next save
}

// After a suspend that could not write, the resume must not reload the months over what only
// memory holds: it saves again first, and keeps memory while the files still refuse.
TEST_F(AppEventsTest, AResumeAfterAFailedSuspendSavesAgainOrKeepsMemory) {
    // The last case adds a turn of the month: March becomes the previous month, and its unsaved
    // value still has to survive.
    const struct {
        const char* label;
        bool stillFailing;
        const char* resumeAt;
    } cases[] = {{"the save now works", false, "2027-03-31 11:00"},
                 {"the save still fails", true, "2027-03-31 11:00"},
                 {"still fails, the month turned", true, "2027-04-01 09:00"}};
    for (const auto& c : cases) {
        for (const auto& e : std::filesystem::directory_iterator(folders.documents())) std::filesystem::remove_all(e.path());
        putDocument("Defaults.json", R"({"UID":"FF1"})");
        putDocument("wendleDat_Mar.json", R"({"R":{"Itch":[1]}})");
        app::App& a = start("2027-03-31 10:00");
        a.store.putDayValue("Mar", "R", "Itch", 1, 9);
        a.lobal["headerText"] = "Mine";
        files.failBeforeRenameForTest(true);
        send(engine::AppEventType::Suspend);
        ASSERT_FALSE(a.savedOnSuspend) << c.label;
        // The switch is set before the resume because the resume itself tries to save again.
        files.failBeforeRenameForTest(c.stillFailing);
        setClock(c.resumeAt);
        const int shown = homeShown;
        send(engine::AppEventType::Resume);
        files.failBeforeRenameForTest(false);
        EXPECT_EQ(a.BB.didata["Mar"]["R"]["Itch"][0], 9) << c.label;
        EXPECT_EQ(a.savedOnSuspend, !c.stillFailing) << c.label;
        // The journal moves on to the current month even while the files refuse. In the last case
        // that is April, which has no file and still needs its division R, as the next check
        // shows.
        EXPECT_EQ(a.BB.MONTH, a.currentMonth()) << c.label;
        EXPECT_TRUE(a.BB.didata[a.BB.MONTH].contains("R")) << c.label;
        EXPECT_EQ(homeShown, shown + 1) << c.label;
        if (c.stillFailing) {
            EXPECT_EQ(document("wendleDat_Mar.json"), R"({"R":{"Itch":[1]}})") << c.label;
            EXPECT_TRUE(log.contains("memory is kept")) << c.label;
        } else {
            // Here the resume alone has written the value, since no second suspend has been sent
            // yet.
            EXPECT_EQ(documentJson("wendleDat_Mar.json")["R"]["Itch"][0], 9) << c.label;
            EXPECT_EQ(documentJson("Defaults.json")["headerText"], "Mine") << c.label;
        }
        // The next suspend writes what memory kept.
        send(engine::AppEventType::Suspend);
        EXPECT_TRUE(a.savedOnSuspend) << c.label;
        EXPECT_EQ(documentJson("wendleDat_Mar.json")["R"]["Itch"][0], 9) << c.label;
    }
}

TEST_F(AppEventsTest, ResumeReloadsTheMonthsAndKeepsTheDayShown) {
    putDocument("Defaults.json", R"({"UID":"FF1"})");
    putDocument("wendleDat_Mar.json", R"({"R":{"timeDivName":"Night"},"O":{"startDiv":"08:00","timeDivName":"Day"}})");
    app::App& a = start("2027-03-30 10:00");
    EXPECT_EQ(a.BB.DIV, "O");
    // The day shown is moved off today, so the resume can be seen to keep 29 although the date
    // goes from the 30th to the 31st.
    a.NUMDAY = 29;
    send(engine::AppEventType::Suspend);
    setClock("2027-03-31 07:00");
    send(engine::AppEventType::Resume);
    // The division follows the clock while the day does not: at 07:00 O with its start of 08:00
    // has not begun, so R is current.
    EXPECT_EQ(a.BB.DIV, "R");
    EXPECT_EQ(a.NUMDAY, 29);
    // The home screen was shown once at the start and once by the resume.
    EXPECT_EQ(homeShown, 2);
    // The month changed while the phone was put away: the new month goes on with March's
    // divisions, and March keeps its names.
    send(engine::AppEventType::Suspend);
    setClock("2027-04-01 09:00");
    send(engine::AppEventType::Resume);
    EXPECT_EQ(a.BB.MONTH, "Apr");
    // April has no file, so its divisions are taken over from March. R has no startDiv in March's
    // file and gets the default 00:00.
    EXPECT_EQ(a.BB.TIMEDIVS, (Json{{"R", "00:00"}, {"O", "08:00"}}));
    EXPECT_EQ(a.BB.DIV, "O");
    EXPECT_EQ(a.lobal["orderedDivs"], Json::array({"R", "O"}));
    EXPECT_EQ(a.BB.didata["Apr"]["O"]["timeDivName"], "Day");
    // Handing the divisions on must copy them: March still needs its own names after April has
    // them.
    EXPECT_EQ(a.BB.didata["Mar"]["O"]["timeDivName"], "Day");
    EXPECT_EQ(a.BB.didata["Mar"]["R"]["timeDivName"], "Night");
    EXPECT_EQ(homeShown, 3);
}

TEST_F(AppEventsTest, ResumeMeasuresReadinessOnlyUntilReadyAndCallsTheDelayedServices) {
    putDocument("Defaults.json", R"({"UID":"FF1"})");
    Setup setup;
    setup.environment = "simulator";
    app::App& a = start(setup);
    std::vector<std::string> calls;
    a.hooks.sendRecord = [&] { calls.push_back("record"); };
    a.hooks.fetchDevMessages = [&] { calls.push_back("messages"); };
    // The message due after start-up is let through and cleared first, or it would be taken for
    // one that the resume has sent.
    advance(600);  // start-up's own developer message
    EXPECT_EQ(calls, std::vector<std::string>{"messages"});
    calls.clear();
    // Ten days with a value: ten recorded days.
    const Json tenDays = Json::array({0, 0, 1, 2, 1, 2, 1, 2, 1, 2, 1, 3});
    // The values go straight into memory and no suspend follows, so the files do not have them
    // when the resume reads the months again.
    a.BB.didata["Mar"]["R"]["Itch"] = tenDays;
    a.QV.consoleLog.clear();
    send(engine::AppEventType::Resume);
    // The resume reloads the months from the files, so what was not saved does not count.
    EXPECT_FALSE(a.BB.correlationReady);
    EXPECT_NE(a.QV.consoleLog.find("LONG: 1"), std::string::npos);
    a.BB.didata["Mar"]["R"]["Itch"] = tenDays;
    // This time the suspend writes the ten days before the resume reloads them, and the measure
    // finds enough.
    send(engine::AppEventType::Suspend);
    send(engine::AppEventType::Resume);
    EXPECT_TRUE(a.BB.correlationReady);
    a.QV.consoleLog.clear();
    // Once correlationReady is set, a further resume skips the measure, which shows in the log as
    // the missing LONG line.
    send(engine::AppEventType::Resume);
    EXPECT_EQ(a.QV.consoleLog.find("LONG:"), std::string::npos);
    calls.clear();
    // The clock has stood still over the last three resumes, so what they have delayed is due from
    // the same moment: nothing by 499 ms, the messages at 500.
    advance(499);
    EXPECT_TRUE(calls.empty());
    advance(1);
    EXPECT_FALSE(calls.empty());
    // The last call is looked at rather than the number of calls, as several resumes may each have
    // asked for one.
    EXPECT_EQ(calls.back(), "messages");
    advance(700);
    // The record is sent after the messages and within 1200 ms of the resume.
    EXPECT_EQ(calls.back(), "record");
}

// An address is handed on if it carries an access token or names authorizeDropbox. Another address
// with the same scheme is dropped.
TEST_F(AppEventsTest, OnlyADropboxAnswerReachesTheDropboxClientFiftyMillisecondsLater) {
    app::App& a = start();
    std::vector<Json> received;
    a.hooks.authorizeDropbox = [&](const Json& record) { received.push_back(record); };
    const struct {
        const char* url;
        bool handed;
    } cases[] = {{"zizerovevozad://org.example/#access_token=abc&uid=1", true},
                 {"zizerovevozad://authorizeDropbox?x=1", true},
                 {"zizerovevozad://somewhere/else", false}};
    for (const auto& c : cases) {
        received.clear();
        send(engine::AppEventType::OpenUrl, c.url);
        advance(49);
        // Nothing may arrive during the first 49 ms, so the client is not called from within the
        // event itself.
        EXPECT_TRUE(received.empty()) << c.url;
        advance(1);
        // This stops the test on a wrong count, because received[0] is read below.
        ASSERT_EQ(received.size(), c.handed ? 1u : 0u) << c.url;
        if (c.handed) {
            // The client gets the whole event as a record, with the address unchanged, so it has
            // to take the token out itself.
            EXPECT_EQ(received[0], (Json{{"type", "applicationOpen"}, {"url", c.url}}));
        }
    }
}

TEST_F(AppEventsTest, NotificationsAreLoggedOnly) {
    Setup setup;
    setup.environment = "simulator";
    app::App& a = start(setup);
    // The event has a name and a custom table but no further field, which the log line shows as
    // "reminder:nil". The custom values follow on lines of their own.
    engine->dispatchEvent("notification", {{"name", "reminder"}, {"custom", {{"foo", "bar"}}}});
    EXPECT_NE(a.QV.consoleLog.find("notification: reminder:nil"), std::string::npos);
    EXPECT_NE(a.QV.consoleLog.find("\nbar"), std::string::npos);
}

TEST_F(AppEventsTest, TheJournalLeavesNoHandlerBehindOnTheEngine) {
    start();
    // The journal is destroyed while the engine lives on, so a handler left behind would run on an
    // object that is gone.
    journal.reset();
    engine->appEvent({engine::AppEventType::Suspend, ""});
    engine->appEvent({engine::AppEventType::Resume, ""});
    // The wait lets delayed calls come due as well, because a timer left behind would do the same
    // harm as a handler.
    advance(2000);
    // A suspend that was still handled would have saved March, so the missing file shows that
    // nobody was listening.
    EXPECT_FALSE(hasDocument("wendleDat_Mar.json"));
}

}  // namespace
