/*
 * Checks the small local listener that waits for a browser to be redirected to one fixed path. A
 * real HTTP client plays the browser; the listener answers it directly and posts the full address
 * to the service loop, where the callback stores it. Other paths and methods get a 404 and are not
 * passed on. Starting on an occupied port fails with a readable reason.
 */
#include "engine/services/http/loopback_listener.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "service_loop.h"
#include "support/free_port.h"

namespace {

int freePort() { return testsupport::freeLoopbackPort(); }

struct LoopbackFixture : ::testing::Test {
    engine::Log log;
    ServiceLoop loop;
    std::unique_ptr<engine::LoopbackListener> listener = engine::makeLoopbackListener(log, loop.poster());
    int port = freePort();
    std::vector<std::string> addresses;

    LoopbackFixture() { log.setEcho(false); }
    // Returns whether the listener started; on failure why holds the reason.
    bool start(std::string& why) {
        return listener->start(port, "/authorizeDropbox", [this](const std::string& a) { addresses.push_back(a); }, why);
    }
};

TEST_F(LoopbackFixture, OnlyTheRedirectPathIsAnsweredAndHandedToTheLoop) {
    std::string why;
    ASSERT_TRUE(start(why)) << why;
    EXPECT_TRUE(listener->listening());
    httplib::Client browser("127.0.0.1", port);
    const auto other = browser.Get("/favicon.ico");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
    // Begins with the right path but goes on, so the path has to be compared whole and not as a
    // prefix.
    const auto longer = browser.Get("/authorizeDropboxX?code=1");
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->status, 404);
    // The path is right here and only the method is wrong.
    const auto post = browser.Post("/authorizeDropbox?code=1", "", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 404);

    const auto page = browser.Get("/authorizeDropbox?code=abc&state=xyz");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("You can close this window"), std::string::npos);
    EXPECT_EQ(page->get_header_value("Cache-Control"), "no-store");
    // The browser can have its page before the callback has run, because the callback waits for
    // the loop, so the loop is run until the address arrives.
    ASSERT_TRUE(loop.runUntil([&] { return !addresses.empty(); }, std::chrono::seconds(10)));
    // The query comes through unchanged. A list of exactly one address also shows that none of the
    // three refused requests was handed over.
    EXPECT_EQ(addresses, std::vector<std::string>{"http://127.0.0.1:" + std::to_string(port) + "/authorizeDropbox?code=abc&state=xyz"});
    EXPECT_FALSE(log.contains("code=abc")) << "the address carries a one-time code";

    listener->stop();
    EXPECT_FALSE(listener->listening());
    // A fresh client is used so that no connection kept from before the stop can answer.
    EXPECT_FALSE(httplib::Client("127.0.0.1", port).Get("/authorizeDropbox?code=2")) << "nothing listens after stop";
}

TEST_F(LoopbackFixture, ATakenPortIsRefusedWithTheReason) {
    // A plain socket that binds the port and listens on it, standing for another program that got
    // there first.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    std::string why;
    EXPECT_FALSE(start(why));
    EXPECT_NE(why.find("port " + std::to_string(port) + " of 127.0.0.1 is taken"), std::string::npos) << why;
    // A failed start leaves the listener in its stopped state.
    EXPECT_FALSE(listener->listening());
    ::close(holder);
}

}  // namespace
