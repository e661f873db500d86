/*
 * Sends mail requests through a composer that works in a temporary folder, then checks the message
 * file it writes and the command line it hands on. The fixture's launcher records commands instead
 * of starting programs, and its compose() runs the service loop until the completion arrives, so a
 * test reads like a plain call. The written message is found through the result's emlName and
 * taken apart by partsOf() and headerOf(), or by Python's mail parser as a second opinion. The
 * last test swaps in the logging launcher and reads the log instead.
 */
#include "engine/services/mail/mail_composer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/services/crypto.h"
#include "engine/services/mail/mime_message.h"
#include "recording_launcher.h"
#include "service_loop.h"
#include "temp_folder.h"

namespace {

using engine::Folder;

// The parts of a multipart .eml, split by its boundary, each as (headers, decoded body).
struct Part {
    // Keeps the line end of its last header, so headerOf() finds where that value stops.
    std::string headers;
    // Holds "(not base64)" when decoding fails, so a wrongly encoded part shows up as a readable
    // mismatch.
    std::string body;
};

// Finds the first "name: " by plain, case-sensitive search and returns what follows, or an empty
// string when there is none. The line breaks of a folded value stay in the result.
std::string headerOf(const std::string& headers, const std::string& name) {
    const size_t at = headers.find(name + ": ");
    if (at == std::string::npos) return {};
    size_t end = headers.find("\r\n", at);
    // Folded lines continue a header.
    while (end != std::string::npos && end + 2 < headers.size() && headers[end + 2] == ' ') end = headers.find("\r\n", end + 2);
    return headers.substr(at + name.size() + 2, end - at - name.size() - 2);
}

// Walks from one boundary line to the next, cutting each part at its first blank line into headers
// and body. It expects a well-formed multipart message with a quoted boundary in its Content-Type.
std::vector<Part> partsOf(const std::string& eml, std::string& topHeaders) {
    const size_t headerEnd = eml.find("\r\n\r\n");
    topHeaders = eml.substr(0, headerEnd + 2);
    const std::string type = headerOf(topHeaders, "Content-Type");
    const size_t quote = type.find("boundary=\"");
    // The 10 skips the length of boundary=" up to the first character of the value. The two dashes
    // in front are how a delimiter line begins in the body.
    const std::string boundary = "--" + type.substr(quote + 10, type.find('"', quote + 10) - quote - 10);
    std::vector<Part> parts;
    size_t at = eml.find(boundary + "\r\n");
    while (at != std::string::npos) {
        const size_t start = at + boundary.size() + 2;
        // The line break before a delimiter belongs to the delimiter, so the search includes it
        // and it stays out of the part.
        const size_t next = eml.find("\r\n" + boundary, start);
        const std::string raw = eml.substr(start, next - start);
        const size_t split = raw.find("\r\n\r\n");
        parts.push_back({raw.substr(0, split + 2), engine::base64Decode(raw.substr(split + 4)).value_or("(not base64)")});
        // next stands on the line break, so next + 2 is the delimiter itself. Two more dashes
        // after the boundary mark the closing delimiter and end the loop; otherwise the next part
        // starts there.
        at = eml.compare(next + 2, boundary.size() + 2, boundary + "--") == 0 ? std::string::npos : next + 2;
    }
    return parts;
}

struct MailFixture : ::testing::Test {
    TempFolder folder;
    engine::Files files{folder / "documents", folder / "temp"};
    engine::Log log;
    ServiceLoop loop;
    RecordingLauncher launcher;
    // Declared after the files, log, loop and launcher it is made from: members are built in this
    // order and destroyed in reverse, so the composer goes first.
    std::unique_ptr<engine::MailComposer> mail = engine::makeMailComposer(files, launcher, log, loop.poster());
    std::string archive;

    MailFixture() {
        log.setEcho(false);
        // 7919 is odd, so its multiples run through all 256 byte values every 256 steps. The
        // attachment thus holds zero bytes and line breaks, which text handling would damage; it
        // need not be a real archive.
        for (int i = 0; i < 5000; ++i) archive += static_cast<char>((i * 7919) & 0xff);
        files.write(Folder::Temporary, "wendleDat_Mar07.zip", archive);
    }

    // The callback writes to a local variable, which is valid because the loop runs before this
    // returns. If the completion does not come, the expectation fails and a default result is
    // returned rather than reading an empty optional.
    engine::MailResult compose(const engine::MailRequest& request) {
        std::optional<engine::MailResult> result;
        mail->compose(request, [&](const engine::MailResult& r) { result = r; });
        EXPECT_FALSE(result.has_value()) << "the completion must follow, not come inside compose";
        EXPECT_TRUE(loop.runUntil([&] { return result.has_value(); }));
        return result.value_or(engine::MailResult{});
    }

    // A valid request without recipients; tests change just the fields they are about.
    static engine::MailRequest exportRequest() {
        engine::MailRequest request;
        request.subject = "Health journal Mar07";
        request.htmlBody = "These data were sent on 03/07/25.";
        request.attachments = {"wendleDat_Mar07.zip"};
        return request;
    }
};

TEST_F(MailFixture, WritesAStandardMessageAndHandsItToTheMailClient) {
    const auto result = compose(exportRequest());
    ASSERT_TRUE(result.composed) << result.error;
    EXPECT_TRUE(result.handedOver);

    const auto eml = files.read(Folder::Temporary, result.emlName);
    ASSERT_TRUE(eml);
    std::string headers;
    const auto parts = partsOf(*eml, headers);
    EXPECT_EQ(headerOf(headers, "MIME-Version"), "1.0");
    EXPECT_EQ(headerOf(headers, "Subject"), "Health journal Mar07");
    EXPECT_EQ(headers.find("To:"), std::string::npos) << "no recipients were given";
    EXPECT_FALSE(headerOf(headers, "Date").empty());
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(headerOf(parts[0].headers, "Content-Type"), "text/html; charset=UTF-8");
    EXPECT_EQ(parts[0].body, "These data were sent on 03/07/25.");
    EXPECT_EQ(headerOf(parts[1].headers, "Content-Type"), "application/zip; name=\"wendleDat_Mar07.zip\"");
    EXPECT_EQ(headerOf(parts[1].headers, "Content-Disposition"), "attachment; filename=\"wendleDat_Mar07.zip\"");
    EXPECT_EQ(parts[1].body, archive);

    ASSERT_EQ(launcher.launched.size(), 1u);
    const auto& argv = launcher.launched[0];
    // Each argument is an element of its own, so the spaces in the subject need no quoting. The
    // attachment is named relative to the temporary folder in the request but must reach the other
    // program as an absolute path.
    const std::vector<std::string> expected = {
        "xdg-email", "--utf8", "--subject", "Health journal Mar07", "--body", "These data were sent on 03/07/25.",
        "--attach", std::filesystem::absolute(folder / "temp" / "wendleDat_Mar07.zip").string()};
    EXPECT_EQ(argv, expected);
}

TEST_F(MailFixture, AnotherMailProgramReadsTheSameMessage) {
    if (engine::findOnPath("python3").empty()) GTEST_SKIP() << "python3 is not installed";
    auto request = exportRequest();
    request.to = {"care@example.org"};
    request.subject = "Journal \xc3\xa9t\xc3\xa9 \xe2\x9c\x93 with a long subject that must be split over several encoded words";
    const auto result = compose(request);
    ASSERT_TRUE(result.composed) << result.error;
    const auto path = *files.pathOf(Folder::Temporary, result.emlName);
    const auto out = folder / "parsed.txt";
    // Writes one value per line in the order the test reads them: recipient, subject, file name,
    // digest, body. The attachment goes through a digest because its raw bytes hold line breaks.
    const std::string script =
        "import sys, email, email.policy, hashlib\n"
        "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
        "a = [p for p in m.iter_attachments()]\n"
        "open(sys.argv[2], 'w', encoding='utf-8').write('\\n'.join([m['To'], m['Subject'], a[0].get_filename(), "
        "hashlib.sha256(a[0].get_content()).hexdigest(), m.get_body(('html',)).get_content().strip()]))\n";
    const auto scriptPath = folder / "parse.py";
    std::ofstream(scriptPath) << script;
    const std::string command = "python3 '" + scriptPath.string() + "' '" + path.string() + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    std::string to, subject, name, digest, body;
    std::getline(in, to);
    std::getline(in, subject);
    std::getline(in, name);
    std::getline(in, digest);
    std::getline(in, body);
    EXPECT_EQ(to, "care@example.org");
    EXPECT_EQ(subject, request.subject);
    EXPECT_EQ(name, "wendleDat_Mar07.zip");
    EXPECT_EQ(digest, engine::sha256Hex(archive));
    EXPECT_EQ(body, request.htmlBody);
}

TEST_F(MailFixture, BadRequestsAreRefusedWithoutAHandOver) {
    struct Case {
        std::vector<std::string> to;
        std::vector<std::string> attachments;
        std::string errorPart;
    };
    // Each case has one thing wrong: the address cases carry no attachment, and the attachment
    // case has no recipient, which is allowed. The refused addresses start with a dash, contain a
    // line break or lack the at sign.
    const Case cases[] = {
        {{}, {"missing.zip"}, "cannot read the attachment \"missing.zip\""},
        {{"--help@example.org"}, {}, "is not a mail address"},
        {{"a@example.org\r\nBcc: everyone@example.org"}, {}, "is not a mail address"},
        {{"no-at-sign"}, {}, "is not a mail address"},
    };
    for (const auto& c : cases) {
        auto request = exportRequest();
        request.to = c.to;
        request.attachments = c.attachments;
        const auto result = compose(request);
        EXPECT_FALSE(result.composed);
        EXPECT_FALSE(result.handedOver);
        EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
    }
    // The launcher records a command even when it then reports a failure, so an empty list means
    // that no launch was tried in any case.
    EXPECT_TRUE(launcher.launched.empty());
}

TEST_F(MailFixture, ASubjectCannotAddHeaders) {
    auto request = exportRequest();
    request.subject = "Hello\r\nBcc: everyone@example.org";
    const auto result = compose(request);
    const auto eml = files.read(Folder::Temporary, result.emlName);
    ASSERT_TRUE(eml);
    // A header has to start a line, so the search includes the line break. The word itself may
    // still stand inside the subject's value.
    EXPECT_EQ(eml->find("\r\nBcc:"), std::string::npos);
}

// A missing mail client makes the hand-over fail, not the composing: composed stays true and
// emlName still names a readable file.
TEST_F(MailFixture, WithoutAMailClientTheMessageIsStillWritten) {
    launcher.installed = false;
    EXPECT_FALSE(mail->available());
    const auto result = compose(exportRequest());
    EXPECT_TRUE(result.composed);
    EXPECT_FALSE(result.handedOver);
    EXPECT_NE(result.error.find("xdg-email is not installed"), std::string::npos) << result.error;
    EXPECT_TRUE(files.exists(Folder::Temporary, result.emlName));
}

// The mail program ran and failed (xdg-email's 3: no mail program it knows): not handed over.
TEST_F(MailFixture, AMailProgramThatFailsHasNotTakenTheMessage) {
    // Only runToEnd() looks at exitStatus; launch() would report success. The expected error
    // therefore also shows that the composer waits for the program to end.
    launcher.exitStatus = 3;
    const auto result = compose(exportRequest());
    EXPECT_TRUE(result.composed);
    EXPECT_FALSE(result.handedOver);
    EXPECT_NE(result.error.find("ended with status 3"), std::string::npos) << result.error;
}

TEST(HeadlessMail, TheHandOverIsLogged) {
    TempFolder folder;
    engine::Files files{folder / "documents", folder / "temp"};
    engine::Log log;
    log.setEcho(false);
    ServiceLoop loop;
    auto launcher = engine::makeLoggingLauncher(log);
    auto mail = engine::makeMailComposer(files, *launcher, log, loop.poster());
    ASSERT_TRUE(files.write(Folder::Temporary, "a.zip", "zip bytes"));
    EXPECT_TRUE(mail->available());
    std::optional<engine::MailResult> result;
    // The body has paragraph tags here, and the log line below expects [body]: the command line
    // gets the text without its markup.
    mail->compose({{}, {}, {}, "Health journal Mar07", "<p>body</p>", {"a.zip"}}, [&](const auto& r) { result = r; });
    ASSERT_TRUE(loop.runUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->handedOver);
    EXPECT_TRUE(log.contains("headless: would run [xdg-email] [--utf8] [--subject] [Health journal Mar07] [--body] [body]"));
    EXPECT_TRUE(log.contains("mail: handed outgoing_mail.eml to the mail client"));
}

}  // namespace
