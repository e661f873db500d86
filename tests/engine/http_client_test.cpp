/*
 * Runs the HTTP client against real servers on the loopback address and checks what each side
 * receives. A request goes out from the test, a handler answers on a server thread, and the client
 * hands the response to the service loop, which the test runs until the callback has fired. Routes
 * have to be registered before the server starts, and its address is known only after that. The
 * tests separate an answer with an error status from a transport error, where no complete and
 * acceptable answer arrived.
 */
#include "engine/services/http/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <optional>

#include "service_loop.h"
#include "support/free_port.h"
#include "temp_folder.h"

namespace {

// A cpp-httplib server on 127.0.0.1, on a port of its own, for the length of one test.
class StandInServer {
public:
    // Takes the server by base pointer so that a TLS server can be passed in; without an argument
    // it is a plain HTTP one.
    explicit StandInServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : server_(std::move(server)) {}
    // A std::thread that is destroyed while still joinable ends the program, so the thread is
    // always joined here, also when a test returns early.
    ~StandInServer() { stop(); }
    httplib::Server& routes() { return *server_; }
    void start() {
        // Binding happens on the calling thread, so the port is known when start returns.
        // Listening blocks and therefore gets its own thread, and the wait at the end keeps a
        // request or a stop from coming before the server runs.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::yield();
    }
    void stop() {
        // Covers a server that was never started and a second call after the join, so an explicit
        // stop and the destructor can both run.
        if (!thread_.joinable()) return;
        server_->stop();
        thread_.join();
    }
    // Meaningful only after start, since the port is 0 until then.
    std::string url(const std::string& path, const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

// A latch the server's handlers wait on, opened by the test.
class Gate {
public:
    void open() {
        std::lock_guard lock(mutex_);
        // Stays true for good, so a handler that arrives after the opening passes straight
        // through.
        open_ = true;
        changed_.notify_all();
    }
    bool waitOpen(std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        // The predicate handles an opening that came before the wait as well as spurious wakeups.
        // The result is false when the limit passes first, so a failing test cannot hold a server
        // thread forever.
        return changed_.wait_for(lock, limit, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

struct HttpFixture : ::testing::Test {
    // The server is declared first so the client, and its kept-alive connections, go first.
    StandInServer server;
    engine::Log log;
    ServiceLoop loop;
    // Built last because it uses the log and the loop's poster, and therefore destroyed before
    // both.
    std::unique_ptr<engine::HttpClient> client = engine::makeHttpClient(log, loop.poster());

    HttpFixture() { log.setEcho(false); }

    // Turns the asynchronous request into a plain call by running the loop until the callback has
    // stored the response.
    engine::HttpResponse fetch(engine::HttpRequest request) {
        std::optional<engine::HttpResponse> response;
        client->request(std::move(request), [&](const engine::HttpResponse& r) { response = r; });
        EXPECT_TRUE(loop.runUntil([&] { return response.has_value(); }));
        // If the loop gave up waiting, the failure is already recorded and a blank response is
        // returned, so the caller does not read an empty optional.
        return response.value_or(engine::HttpResponse{});
    }
    engine::HttpResponse get(const std::string& path, int64_t timeoutMs = 30000) {
        engine::HttpRequest request;
        request.url = server.url(path);
        request.timeoutMs = timeoutMs;
        return fetch(request);
    }
};

TEST_F(HttpFixture, GetDeliversStatusBodyAndHeadersOfAnyLetterCase) {
    server.routes().Get("/2/files/download", [](const httplib::Request&, httplib::Response& res) {
        res.status = 200;
        // The odd letter case is sent deliberately; the lookups below use three other spellings
        // and all must find it.
        res.set_header("dRoPbOx-ApI-rEsUlT", R"({"name":"wendleDat_Mar.json"})");
        res.set_content("month bytes", "application/octet-stream");
    });
    server.routes().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 409;
        res.set_content(R"({"error_summary":"path/not_found/"})", "application/json");
    });
    server.start();

    const auto ok = get("/2/files/download");
    EXPECT_FALSE(ok.transportError) << ok.errorText;
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "month bytes");
    for (const char* name : {"Dropbox-API-Result", "dropbox-api-result", "DROPBOX-API-RESULT"})
        EXPECT_EQ(ok.header(name), R"({"name":"wendleDat_Mar.json"})") << name;
    EXPECT_EQ(ok.header("content-type"), "application/octet-stream");
    // A header that was not sent gives an empty optional, not an empty string.
    EXPECT_FALSE(ok.header("X-Not-Sent").has_value());

    // An error answer is an answer, not a transport error: its body reaches the caller.
    const auto missing = get("/missing");
    EXPECT_FALSE(missing.transportError);
    EXPECT_EQ(missing.status, 409);
    EXPECT_NE(missing.body.find("not_found"), std::string::npos);
}

TEST_F(HttpFixture, PostSendsABinaryBodyAndCustomHeadersUnchanged) {
    // Filled on the server's thread and compared only after fetch has returned.
    std::string receivedBody, receivedArg, receivedType, receivedAuth;
    server.routes().Post("/2/files/upload", [&](const httplib::Request& req, httplib::Response& res) {
        receivedBody = req.body;
        receivedArg = req.get_header_value("Dropbox-API-Arg");
        receivedType = req.get_header_value("Content-Type");
        receivedAuth = req.get_header_value("Authorization");
        res.set_content(R"({"size":)" + std::to_string(req.body.size()) + "}", "application/json");
    });
    server.start();

    std::string body;
    // Contains every byte value 300 times, 300 * 256 = 76800 bytes, so a body cut at a zero byte
    // or with altered line endings would not match. The same number comes back in the server's
    // answer.
    for (int round = 0; round < 300; ++round)
        for (int b = 0; b < 256; ++b) body += static_cast<char>(b);
    engine::HttpRequest request;
    request.method = "POST";
    request.url = server.url("/2/files/upload");
    request.headers = {{"Authorization", "Bearer t0ken"},
                       {"Dropbox-API-Arg", R"({"path":"/Wendle/a b.zip","mode":"overwrite","autorename":false})"},
                       {"Content-type", "application/octet-stream"}};
    request.body = body;
    const auto response = fetch(request);

    EXPECT_FALSE(response.transportError) << response.errorText;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(receivedBody, body);
    EXPECT_EQ(receivedArg, R"({"path":"/Wendle/a b.zip","mode":"overwrite","autorename":false})");
    EXPECT_EQ(receivedType, "application/octet-stream");
    EXPECT_EQ(receivedAuth, "Bearer t0ken");
    EXPECT_EQ(response.body, R"({"size":76800})");
    EXPECT_FALSE(log.contains("t0ken")) << "a request header reached the log";
}

TEST_F(HttpFixture, TransfersRunSideBySide) {
    // /first answers only after /second has arrived: a client that ran one transfer at a time
    // would see /first time out.
    Gate secondArrived;
    server.routes().Get("/first", [&](const httplib::Request&, httplib::Response& res) {
        // The limit gives a client that works one by one a wrong answer, "alone", instead of an
        // endless wait.
        res.set_content(secondArrived.waitOpen(std::chrono::seconds(20)) ? "after second" : "alone", "text/plain");
    });
    server.routes().Get("/second", [&](const httplib::Request&, httplib::Response& res) {
        secondArrived.open();
        res.set_content("second", "text/plain");
    });
    server.start();

    std::optional<engine::HttpResponse> first, second;
    engine::HttpRequest a, b;
    a.url = server.url("/first");
    b.url = server.url("/second");
    // The order of these two requests carries the test: with /second first, the gate could be open
    // before /first arrived and nothing would be shown.
    client->request(a, [&](const engine::HttpResponse& r) { first = r; });
    client->request(b, [&](const engine::HttpResponse& r) { second = r; });
    ASSERT_TRUE(loop.runUntil([&] { return first && second; }));
    EXPECT_EQ(first->body, "after second");
    EXPECT_EQ(second->body, "second");
}

// A port nobody listens on.
int closedPort() { return testsupport::freeLoopbackPort(); }

TEST_F(HttpFixture, FailuresOfTheExchangeAreTransportErrors) {
    Gate release;
    server.routes().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        release.waitOpen(std::chrono::seconds(20));
        res.set_content("late", "text/plain");
    });
    server.routes().Get("/cut", [](const httplib::Request&, httplib::Response& res) {
        // The length of 1000 is announced up front, which is how the client can tell that 10 bytes
        // are not the whole answer.
        res.set_content_provider(1000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
            sink.write("0123456789", 10);
            return false;  // the server drops the connection 10 bytes into a 1000-byte answer
        });
    });
    server.routes().Get("/huge", [](const httplib::Request&, httplib::Response& res) {
        // Chunked, so no total length is announced and the client has to notice the excess while
        // the data is arriving.
        res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
            static const std::string megabyte(1 << 20, 'x');
            // offset is the number of bytes sent so far, so the stream ends after 100 chunks of
            // 1048576 bytes.
            if (offset >= 100u * megabyte.size()) {
                sink.done();
                return true;
            }
            // A failed write, such as after the client has hung up, returns false and ends the
            // stream early.
            return sink.write(megabyte.data(), megabyte.size());
        });
    });
    server.start();

    const auto timedOut = get("/slow", 300);
    // Opened as soon as the client has given up; otherwise the handler would stay in its wait and
    // hold up the server's shutdown for up to 20 seconds.
    release.open();
    EXPECT_TRUE(timedOut.transportError);
    EXPECT_NE(timedOut.errorText.find("within 300 ms"), std::string::npos) << timedOut.errorText;

    const auto cut = get("/cut");
    EXPECT_TRUE(cut.transportError);
    // The 10 bytes that did arrive are not handed over, so a caller cannot mistake a fragment for
    // the full body.
    EXPECT_TRUE(cut.body.empty());

    const auto huge = get("/huge");  // 100 MB, over the client's default limit
    EXPECT_TRUE(huge.transportError);
    EXPECT_NE(huge.errorText.find("larger than"), std::string::npos) << huge.errorText;
    EXPECT_TRUE(huge.body.empty());

    engine::HttpRequest refused;
    refused.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    const auto noServer = fetch(refused);
    EXPECT_TRUE(noServer.transportError);
    // Status 0 marks that there was no answer at all to take a status from.
    EXPECT_EQ(noServer.status, 0);
    EXPECT_FALSE(noServer.errorText.empty());
}

TEST_F(HttpFixture, RequestsThatCannotBeSentSafelyAreRefused) {
    int hits = 0;
    server.routes().Get("/", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content("ok", "text/plain");
    });
    server.start();
    struct Case {
        std::string method, url;
        engine::HttpHeaders headers;
    };
    // In turn: a line break inside a header value, which would start a second header; a space in a
    // header name; a method the client does not offer; two schemes other than http and https; and
    // text that is no URL.
    const Case cases[] = {
        {"GET", server.url("/"), {{"Authorization", "Bearer x\r\nX-Injected: 1"}}},
        {"GET", server.url("/"), {{"Bad Name", "v"}}},
        {"DELETE", server.url("/"), {}},
        {"GET", "file:///etc/passwd", {}},
        {"GET", "ftp://127.0.0.1/", {}},
        {"GET", "not a url", {}},
    };
    for (const auto& c : cases) {
        engine::HttpRequest request;
        request.method = c.method;
        request.url = c.url;
        request.headers = c.headers;
        // A refusal comes through the same callback as any other response, so callers need only
        // one path for errors.
        const auto response = fetch(request);
        EXPECT_TRUE(response.transportError) << c.method << " " << c.url;
        EXPECT_FALSE(response.errorText.empty());
    }
    // The first two cases point at a route that exists, so if they were sent the handler would
    // count them. A DELETE that was sent would show up as an ordinary 404 without a transport
    // error.
    EXPECT_EQ(hits, 0);
}

// A self-signed certificate for 127.0.0.1, written as PEM files.
void writeSelfSignedCertificate(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The version field counts from zero, so 2 means X.509 version 3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    // Valid from now for 3600 seconds, so expiry is not what the client objects to.
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, and the key signs its own certificate, so no known
    // authority stands behind it.
    X509_set_issuer_name(cert, name);
    // Signing comes last because the signature covers all the fields set above; a later change
    // would make it invalid.
    X509_sign(cert, key, EVP_sha256());
    FILE* certFile = std::fopen(certPath.c_str(), "w");
    PEM_write_X509(certFile, cert);
    std::fclose(certFile);
    FILE* keyFile = std::fopen(keyPath.c_str(), "w");
    // No cipher and no passphrase are given, so the key is written unencrypted and the server can
    // load it without asking.
    PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(keyFile);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TEST(HttpTls, AnUntrustedCertificateIsATransportError) {
    TempFolder folder;
    const std::string cert = (folder / "cert.pem").string(), key = (folder / "key.pem").string();
    writeSelfSignedCertificate(cert, key);
    bool served = false;
    auto tls = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    // False if the certificate or key could not be loaded. Without this check the request could
    // fail for that reason and the test would pass for the wrong one.
    ASSERT_TRUE(tls->is_valid());
    tls->Get("/", [&](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content("secret page", "text/plain");
    });
    // Declared before the client, so that the client and its connections are gone before the
    // server stops.
    StandInServer server(std::move(tls));
    server.start();

    engine::Log log;
    log.setEcho(false);
    ServiceLoop loop;
    auto client = engine::makeHttpClient(log, loop.poster());
    engine::HttpRequest request;
    request.url = server.url("/", "https");
    std::optional<engine::HttpResponse> response;
    client->request(request, [&](const engine::HttpResponse& r) { response = r; });
    ASSERT_TRUE(loop.runUntil([&] { return response.has_value(); }));
    EXPECT_TRUE(response->transportError);
    EXPECT_NE(response->errorText.find("certificate"), std::string::npos) << response->errorText;
    // The client has to break off during the handshake, before the request itself is sent, so the
    // handler is never reached.
    EXPECT_FALSE(served);
}

}  // namespace
