// The Dropbox client against the stand-in: the browser authorisation with PKCE, the stored
// tokens, the waits for a token, the refresh of an expired token and the header arguments.
#include "support/network_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/backup/dropbox_client.h"
#include "toolkit/url_codec.h"

namespace {

using testsupport::NetworkTest;
using qv::Json;

// The challenge is the SHA-256 of the verifier's characters in base64url without padding: 32 bytes
// give 43 characters. The expected text holds a "-", where plain base64 would put a "+", so the
// wrong alphabet or a trailing "=" fails here.
TEST(DropboxArguments, PkceChallengeIsTheS256OfTheVerifier) {
    // The example of RFC 7636, appendix B.
    EXPECT_EQ(qv::pkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(DropboxArguments, ApiArgIsPlainAsciiAndReadsBackTheSame) {
    // The paths cover the ways an escape can go wrong: two-byte letters, a four-byte character
    // that JSON can only escape as a surrogate pair, the DEL control character, and the quote and
    // backslash that JSON itself escapes.
    for (const std::string& path : std::vector<std::string>{"/Wendle/plain.json", "/Wendle/Über Ärger.json", "/Wendle/\xF0\x9F\x98\x80.json",
                                   std::string("/Wendle/del\x7f.json"), "/Wendle/quote\"back\\slash.json"}) {
        const std::string arg = qv::dropboxApiArg(Json{{"path", path}});
        // The bound leaves out 0x7f itself, so DEL has to be escaped although JSON allows it raw.
        // The loop variable is unsigned because a signed char would turn bytes from 0x80 up
        // negative and let them pass.
        for (unsigned char c : arg) EXPECT_LT(c, 0x7f) << arg;
        EXPECT_EQ(Json::parse(arg)["path"], path);
    }
}

TEST(DropboxArguments, LoopbackRedirects) {
    EXPECT_EQ(qv::loopbackAddress("http://127.0.0.1:53682/authorizeDropbox")->port, 53682);
    EXPECT_EQ(qv::loopbackAddress("http://127.0.0.1:53682/authorizeDropbox")->path, "/authorizeDropbox");
    // Each address breaks one rule: a foreign scheme, https, port 0, a port above 65535, a host
    // name in place of the numeric address, and a query after the path.
    for (const char* other : {"zizerovevozad://org.example/", "https://127.0.0.1:53682/x", "http://127.0.0.1:0/x",
                              "http://127.0.0.1:99999/x", "http://localhost:53682/x", "http://127.0.0.1:5368/x?y=1"})
        EXPECT_FALSE(qv::loopbackAddress(other)) << other;
}

TEST_F(NetworkTest, FirstConnectionAuthorisesThroughTheBrowserAndKeepsBothTokens) {
    start("2026-04-12 10:00", Json{{"useDropBox", true}});
    journal->QV.DEBUG = true;  // everything the console says reaches the log
    EXPECT_NE(alertText().find("No dropbox"), std::string::npos) << alertText();
    shot("dropbox-not-authorised");
    // Asserted, not just expected, because the next line reads the first opened address.
    ASSERT_EQ(browser->opened.size(), 1u);
    const auto query = qv::addressParameters(browser->opened[0]);
    EXPECT_EQ(query.at("response_type"), "code");
    EXPECT_EQ(query.at("client_id"), "standinkey");
    EXPECT_EQ(query.at("code_challenge_method"), "S256");
    // Asking for offline access is what makes Dropbox hand out a refresh token along with the
    // short-lived access token; the check for both tokens further down depends on it.
    EXPECT_EQ(query.at("token_access_type"), "offline");
    EXPECT_EQ(query.at("redirect_uri"), "http://127.0.0.1:" + std::to_string(redirectPort()) + "/authorizeDropbox");
    // With PKCE the verifier proves who started the sign-in, so no client secret has to travel in
    // an address that the browser shows and keeps.
    EXPECT_FALSE(query.count("client_secret"));
    EXPECT_TRUE(services->loopback->listening());

    const std::string location = followBrowser();
    ASSERT_TRUE(runUntil([&] { return alertText().find("Authorized") != std::string::npos; }, 5000)) << alertText();
    EXPECT_NE(alertText().find("Authorization for Dropbox successful."), std::string::npos);
    shot("dropbox-authorized");
    EXPECT_TRUE(qv::isSet(journal->lobal, "DBsetup"));
    EXPECT_FALSE(services->loopback->listening()) << "the journal listens only while an authorisation is pending";
    const std::optional<std::string> access = services->credentials->get("access_token");
    const std::optional<std::string> refresh = services->credentials->get("refresh_token");
    ASSERT_TRUE(access && refresh);
    // The first request to the token address has to trade the code for tokens; a refresh grant
    // here would mean the code was never used.
    EXPECT_EQ(servers.seen("oauth2/token").at(0).form.at("grant_type"), "authorization_code");

    // Nothing secret reaches the log: the tokens, the code, the verifier, the redirect with them.
    const std::string code = qv::addressParameters(location).at("code");
    // The log is read only after the sign-in is complete, and with the debug flag set above, so
    // the search covers what was written during the whole exchange.
    const std::string run = wholeLog();
    for (const std::string& secret : {*access, *refresh, code, location})
        EXPECT_EQ(run.find(secret), std::string::npos) << secret;
    EXPECT_EQ(run.find("code_verifier"), std::string::npos);

    // The next start finds the tokens and needs no browser.
    start("2026-04-12 11:00");
    // Checked straight after the start, without running any time: the token must come from the
    // store and not from a new exchange.
    EXPECT_TRUE(journal->network->DB->hasToken());
    EXPECT_TRUE(browser->opened.empty());
    EXPECT_EQ(alertText(), "");
}

TEST_F(NetworkTest, RedirectsThatAreNotTheAnswerAreIgnored) {
    start("2026-04-12 10:00", Json{{"useDropBox", true}});
    // With false the redirect is returned but not delivered, so the sign-in is still pending and
    // the test can hand in altered versions of it first.
    const std::string location = followBrowser(false);
    const auto real = qv::addressParameters(location);
    const std::string base = "http://127.0.0.1:" + std::to_string(redirectPort()) + "/authorizeDropbox";
    // In turn: a wrong state, the right code and state with an extra parameter, no code, and no
    // state. The real code is used wherever there is one, so an exchange started by mistake could
    // succeed and would show up.
    for (const std::string& address : {base + "?code=" + real.at("code") + "&state=not-the-state",
                                       base + "?code=" + real.at("code") + "&state=" + real.at("state") + "&callback=1",
                                       base + "?state=" + real.at("state"),
                                       base + "?code=" + real.at("code")}) {
        engine->appEvent({engine::AppEventType::OpenUrl, address});
        wait(500);
        EXPECT_FALSE(journal->network->DB->hasToken()) << address;
        EXPECT_FALSE(services->credentials->get("access_token")) << address;
        // A refused redirect must not end the sign-in either, otherwise any stray address opened
        // in the app would cancel it and the real answer would come too late.
        EXPECT_TRUE(journal->network->DB->authorizing()) << address;
    }
    // No exchange was even tried. An authorisation code works only once, so an early attempt would
    // have spent the one that the real answer needs.
    EXPECT_TRUE(servers.seen("oauth2/token").empty());
    // The real answer still completes it, also through the app's URL-scheme address.
    engine->appEvent({engine::AppEventType::OpenUrl, "zizerovevozad://org.example.rozazed/?code=" + real.at("code") +
                                                         "&state=" + real.at("state")});
    EXPECT_TRUE(runUntil([&] { return journal->network->DB->hasToken(); }, 5000));
}

// Access denied on Dropbox's page, or a sign-in port another program holds: "Use Dropbox:" goes
// back off and an alert says why (naming the port); nothing waits for an answer that never comes.
TEST_F(NetworkTest, ASignInThatCannotCompleteTurnsDropboxOffWithAnAlert) {
    start("2026-04-12 10:00");
    servers.inject("oauth2/authorize", standin::Fault::AccessDenied);
    // The setting is changed first and the hook called after it, on a journal that started with
    // Dropbox off.
    journal->lobal["useDropBox"] = true;
    journal->hooks.connectDropBox();
    // An upload waiting for the authorisation gives up with it.
    std::optional<qv::DropboxAnswer> waiting;
    // The answer is captured by reference, so the optional is declared outside the call and lives
    // until the end of the test, longer than the wait for it.
    journal->network->DB->putFile("{}", "/Wendle/early.json", [&](const qv::DropboxAnswer& a) { waiting = a; });
    followBrowser();
    ASSERT_TRUE(runUntil([&] { return !qv::isSet(journal->lobal, "useDropBox"); }, 5000)) << alertText();
    EXPECT_EQ(alertText(), "No dropbox\nConnection to dropbox failed: access was not allowed on the Dropbox page.\n\n"
                           "\"Use Dropbox:\" is off again; turn it on in the settings to try once more.");
    shot("dropbox-access-denied");
    EXPECT_FALSE(journal->network->DB->authorizing());
    EXPECT_FALSE(services->loopback->listening());
    EXPECT_TRUE(servers.seen("oauth2/token").empty());
    ASSERT_TRUE(runUntil([&] { return waiting.has_value(); }, 5000));
    // No token was ever issued here; the waiting upload still ends with the same mark as one whose
    // token was refused.
    EXPECT_TRUE(waiting->tokenRejected);
    EXPECT_TRUE(servers.seen("files/upload").empty());
    closeAlert();

    // The sign-in's port is held by another program.
    const int other = ::socket(AF_INET, SOCK_STREAM, 0);
    // Address reuse is switched on because the journal has just listened on this port, and
    // connections still winding down could otherwise make the bind fail.
    const int yes = 1;
    ::setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(redirectPort()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // If the port cannot be taken the rest proves nothing, so the test stops here and prints the
    // system's reason.
    ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ASSERT_EQ(::listen(other, 1), 0);
    journal->lobal["useDropBox"] = true;
    journal->hooks.connectDropBox();
    wait(300);
    EXPECT_NE(alertText().find("port " + std::to_string(redirectPort()) + " of 127.0.0.1 is taken by another program"),
              std::string::npos) << alertText();
    shot("dropbox-port-taken");
    EXPECT_FALSE(qv::isSet(journal->lobal, "useDropBox"));
    // The one page counted is from the denied sign-in above; the second attempt must add none.
    EXPECT_EQ(browser->opened.size(), 1u) << "no page opens whose answer could not be received";
    ::close(other);
}

TEST_F(NetworkTest, ATokenFileOfAnOlderReleaseMovesIntoTheStore) {
    // The old file ends in a newline, which must be gone from the stored token: the check below
    // compares the bare text.
    putDocument("access_token", "old-plain-token\n");
    start("2026-04-12 10:00", Json{{"useDropBox", true}});
    EXPECT_FALSE(hasDocument("access_token"));
    EXPECT_EQ(services->credentials->get("access_token").value_or(""), "old-plain-token");
    // The moved token counts as a finished setup, so the sign-in is not started again.
    EXPECT_TRUE(qv::isSet(journal->lobal, "DBsetup"));
    EXPECT_TRUE(browser->opened.empty());
    EXPECT_EQ(wholeLog().find("old-plain-token"), std::string::npos);
}

TEST_F(NetworkTest, AnUploadWaitsForTheTokenAndIsSentOnceItArrives) {
    start("2026-04-12 10:00");
    journal->lobal["useDropBox"] = true;
    journal->hooks.connectDropBox();
    std::optional<qv::DropboxAnswer> answer;
    journal->network->DB->putFile("{}", "/Wendle/early.json", [&](const qv::DropboxAnswer& a) { answer = a; });
    // Thirty seconds is well past the point where a download without a token gives up, in the next
    // test; an upload keeps waiting.
    wait(30000);
    EXPECT_FALSE(answer);
    followBrowser();
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }, 10000));
    EXPECT_TRUE(answer->ok());
    // Comparing the whole list also shows that the upload was sent exactly once, not once per
    // wait.
    EXPECT_EQ(paths("files/upload"), std::vector<std::string>{"/Wendle/early.json"});
}

TEST_F(NetworkTest, ADownloadWithoutATokenGivesUpAfterElevenWaitsAndAtOnceAfterwards) {
    start("2026-04-12 10:00");
    int answers = 0;
    journal->network->DB->getFile("/Wendle/x.json", [&](const qv::DropboxAnswer&) { ++answers; });
    // The give-up point is bracketed: nothing after 10.5 seconds, the alert by 11.5, which fits
    // eleven waits of a second each.
    wait(10500);
    EXPECT_EQ(alertText(), "");
    wait(1000);
    EXPECT_NE(alertText().find("Cannot Dropbox"), std::string::npos) << alertText();
    closeAlert();
    authorize();
    journal->network->DB->getFile("/Wendle/x.json", [&](const qv::DropboxAnswer&) { ++answers; });
    wait(100);
    EXPECT_NE(alertText().find("Cannot Dropbox"), std::string::npos) << "at once, even with a token";
    // The callback is not called for either download; the alert is the only sign of the failure.
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(servers.seen("files/download").empty());
}

TEST_F(NetworkTest, AnExpiredTokenIsRefreshedAndTheRequestSentOnceMore) {
    start("2026-04-12 10:00");
    authorize();
    // Kept so that the check below can tell a new token from the expired one.
    const std::string before = services->credentials->get("access_token").value_or("");
    servers.expireTokens();
    std::optional<qv::DropboxAnswer> answer;
    journal->network->DB->putFile("{}", "/Wendle/a.json", [&](const qv::DropboxAnswer& a) { answer = a; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->ok()) << answer->reason();
    EXPECT_NE(services->credentials->get("access_token").value_or(""), before);
    EXPECT_EQ(servers.seen("oauth2/token").back().form.at("grant_type"), "refresh_token");
    // Two uploads arrive for one call: the first is refused for its expired token, the second
    // carries the refreshed one.
    EXPECT_EQ(servers.seen("files/upload").size(), 2u);

    // With the refresh token revoked as well, the answer says the token is refused.
    servers.revokeTokens();
    // Without the reset the next wait would end at once on the answer of the first upload.
    answer.reset();
    journal->network->DB->putFile("{}", "/Wendle/a.json", [&](const qv::DropboxAnswer& a) { answer = a; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->ok());
    EXPECT_TRUE(answer->tokenRejected);
}

TEST_F(NetworkTest, TooManyRequestsIsWaitedOutOnceThenReported) {
    start("2026-04-12 10:00");
    authorize();
    struct Case {
        int faults;
        bool ok;
    };
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        // Faults left over from the previous round would otherwise add to the new count.
        servers.clearFaults();
        servers.inject("files/upload", standin::Fault::TooManyRequests, c.faults);
        std::optional<qv::DropboxAnswer> answer;
        journal->network->DB->putFile("{}", "/Wendle/a.json", [&](const qv::DropboxAnswer& a) { answer = a; });
        ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->ok(), c.ok) << c.faults;
        if (!c.ok) {
            EXPECT_EQ(answer->http.status, 429);
        }
    }
}

TEST_F(NetworkTest, ANonAsciiPathReachesDropboxIntact) {
    start("2026-04-12 10:00");
    authorize();
    std::optional<qv::DropboxAnswer> answer;
    journal->network->DB->putFile("x", "/Wendle/Blutdruck über 140.json", [&](const qv::DropboxAnswer& a) { answer = a; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->ok()) << answer->reason();
    EXPECT_EQ(paths("files/upload").back(), "/Wendle/Blutdruck über 140.json");
}

}  // namespace
