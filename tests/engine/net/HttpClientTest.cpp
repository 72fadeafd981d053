/*
 * Drives the HTTP client against a real loopback server that runs on the client's own loop, so one
 * thread plays both sides and nothing moves until a test pumps that loop. A test installs a
 * handler with serve(), builds a URL from the server's port, and usually goes through
 * sendAndWait(), which runs the loop until the callback has filled a shared Outcome. It then
 * compares the response with what the server recorded. Failures that never reach an HTTP reply are
 * expected as status 0 with an error text. The TLS tests reuse the same fixture with a certificate
 * made on the spot.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "tests/engine/net/LoopbackServers.h"

namespace engine::net {
namespace {

using testnet::fieldCount;
using testnet::fieldValue;
using testnet::Reply;

HttpRequest request(std::string url, std::string method = "GET", std::string body = {}) {
  HttpRequest r;
  r.url = std::move(url);
  r.method = std::move(method);
  r.body = std::move(body);
  return r;
}

// Takes the request by value and hands it back, so these helpers can wrap request() in one
// expression. The list keeps order and repeats, which the doubled X-Extra header relies on.
HttpRequest withHeaders(HttpRequest r, std::vector<std::pair<std::string, std::string>> headers) {
  r.headers = std::move(headers);
  return r;
}

HttpRequest withTimeout(HttpRequest r, double seconds) {
  r.timeoutSeconds = seconds;
  return r;
}

// What the callback saw; shared so a late callback can never touch a finished test's stack.
struct Outcome {
  // A count and not a flag, so that a second callback for the same request is noticed.
  int calls = 0;
  HttpResponse response;
};

class HttpClientTest : public ::testing::Test {
 protected:
  // The server goes first because its destructor closes sockets that belong to the loop. The reset
  // does nothing in tests that never called serve().
  void TearDown() override {
    server.reset();
    shutdown();
  }

  void serve(testnet::HttpServer::Handler handler, const testnet::Certificate* tls = nullptr) {
    // The new server is built before the old one is destroyed, so a second call within a test
    // gives a new port and an empty request list. The certificate is read during construction and
    // not kept by pointer.
    server = std::make_unique<testnet::HttpServer>(std::move(handler), tls);
  }

  // Needs a running server, since the port is read from it. The host can be changed so that the
  // TLS tests reach the same port as "localhost" or as an address.
  std::string url(const std::string& path, const char* scheme = "http", const char* host = "127.0.0.1") const {
    return std::string(scheme) + "://" + host + ":" + std::to_string(server->port()) + path;
  }

  // Starts a request without running the loop, so the outcome still has zero calls on return. The
  // response arrives by reference and is copied to outlive the callback.
  std::shared_ptr<Outcome> send(HttpRequest request) {
    auto outcome = std::make_shared<Outcome>();
    httpSend(std::move(request), [outcome](const HttpResponse& r) {
      ++outcome->calls;
      outcome->response = r;
    });
    return outcome;
  }

  HttpResponse sendAndWait(HttpRequest request) {
    auto outcome = send(std::move(request));
    EXPECT_TRUE(runUntil([&] { return outcome->calls > 0; }, 5));
    // One more turn of the loop after the first callback gives a wrongly repeated one the chance
    // to show up in the count below. If five seconds pass without a callback, the checks fail and
    // an untouched response is returned, so the test goes on instead of hanging.
    poll();
    EXPECT_EQ(outcome->calls, 1);
    return outcome->response;
  }

  std::unique_ptr<testnet::HttpServer> server;
};

// Includes zero bytes, line breaks and values above 127, so text handling anywhere on the way
// would cut or change the body. The counter is an int because an unsigned char could never reach
// 256 and end the loop.
std::string allByteValues() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes;
}

TEST_F(HttpClientTest, ReportsTheStatusAsGiven) {
  struct Case {
    int status;
    bool ok;
  } const cases[] = {{200, true}, {201, true}, {206, true}, {302, false}, {404, false}, {500, false}};
  serve([](const testnet::ReceivedRequest& r) {
    Reply reply;
    // The path carries the wanted status: "/404" becomes 404 and the body "status 404". A path
    // that isn't a number would make stoi throw inside the handler.
    reply.status = std::stoi(r.target.substr(1));
    reply.body = "status " + r.target.substr(1);
    if (reply.status == 302) reply.headers = {{"Location", "/elsewhere"}};
    return reply;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    const HttpResponse r = sendAndWait(request(url("/" + std::to_string(c.status))));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.ok(), c.ok);
    EXPECT_EQ(r.body, "status " + std::to_string(c.status));
    EXPECT_TRUE(r.error.empty());
  }
  // The redirect was reported, not followed.
  EXPECT_EQ(server->requests().size(), std::size(cases));
  // Comes after the count on purpose, because it sends one more request than there are cases.
  EXPECT_EQ(fieldValue(sendAndWait(request(url("/302"))).headers, "Location"), "/elsewhere");
}

TEST_F(HttpClientTest, SendsMethodTargetHeadersAndBody) {
  struct Case {
    const char* method;
    std::string body;
  } const cases[] = {{"GET", ""}, {"POST", "a=1&b=%E4%B8%AD"}, {"PUT", allByteValues()}, {"DELETE", ""}, {"PURGE", "x"}};
  serve([](const testnet::ReceivedRequest&) { return Reply{}; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    // The caller's Content-Length of 999 is wrong for each of these bodies. The checks below want
    // it replaced by the true size, or left out altogether where no length is due.
    const HttpRequest sent = withHeaders(request(url("/path/x?sign=ab%20c&n=1"), c.method, c.body),
                                         {{"Content-type", "application/x-www-form-urlencoded"},
                                          {"X-Extra", "one"},
                                          {"X-Extra", "two"},
                                          {"Content-Length", "999"}});
    EXPECT_EQ(sendAndWait(sent).status, 200);
    // Refers into the server's list, so it holds only until another request is recorded and the
    // list may move.
    const auto& got = server->requests().back();
    EXPECT_EQ(got.method, c.method);
    EXPECT_EQ(got.target, "/path/x?sign=ab%20c&n=1");
    EXPECT_EQ(got.body, c.body);
    EXPECT_EQ(fieldValue(got.headers, "Host"), "127.0.0.1:" + std::to_string(server->port()));
    EXPECT_EQ(fieldValue(got.headers, "Content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(fieldCount(got.headers, "X-Extra"), 2);
    // A length is due for a body of any method, and for POST and PUT even without one. So PURGE
    // with "x" must send 1, the PUT of all byte values 256, and the empty GET and DELETE no such
    // header.
    const bool lengthExpected = !c.body.empty() || std::string(c.method) == "POST" || std::string(c.method) == "PUT";
    EXPECT_EQ(fieldCount(got.headers, "Content-Length"), lengthExpected ? 1 : 0);
    if (lengthExpected) {
      EXPECT_EQ(fieldValue(got.headers, "Content-Length"), std::to_string(c.body.size()));
    }
  }
}

TEST_F(HttpClientTest, HostHeaderGivenByTheCallerWins) {
  serve([](const testnet::ReceivedRequest&) { return Reply{}; });
  sendAndWait(withHeaders(request(url("/")), {{"Host", "game.example"}}));
  ASSERT_EQ(server->requests().size(), 1u);
  // One Host field, not two: the caller's value must replace the default and not be added beside
  // it.
  EXPECT_EQ(fieldCount(server->requests()[0].headers, "Host"), 1);
  EXPECT_EQ(fieldValue(server->requests()[0].headers, "Host"), "game.example");
}

TEST_F(HttpClientTest, ReplyHeadersAndEveryByteValueArriveIntact) {
  serve([](const testnet::ReceivedRequest& r) {
    Reply reply;
    reply.headers = {{"Content-Type", "application/octet-stream"}, {"X-Reply", "yes"}};
    // The explicit length of 3 is needed because the constructor would otherwise stop at the first
    // zero byte and add nothing. The body is 259 bytes long.
    reply.body = allByteValues() + std::string("\0\0\xff", 3);
    reply.chunked = r.target == "/chunked";
    return reply;
  });
  for (const char* path : {"/plain", "/chunked"}) {
    SCOPED_TRACE(path);
    const HttpResponse r = sendAndWait(request(url(path)));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, allByteValues() + std::string("\0\0\xff", 3));
    EXPECT_EQ(fieldValue(r.headers, "X-Reply"), "yes");
    EXPECT_EQ(fieldValue(r.headers, "Content-Type"), "application/octet-stream");
  }
}

TEST_F(HttpClientTest, LargeBodiesGoBothWays) {
  std::string big(1 << 20, '\0');
  uint32_t x = 12345;
  // A multiply-and-add generator with a fixed start gives the same bytes on each run. The top byte
  // is used because the low bits of such a generator repeat after short cycles; the unsigned
  // overflow is well defined.
  for (char& c : big) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  serve([](const testnet::ReceivedRequest& r) { return testnet::replyWith(200, r.body + r.body); });
  const HttpResponse r = sendAndWait(request(url("/echo"), "POST", big));
  EXPECT_EQ(r.status, 200) << r.error;
  ASSERT_EQ(server->requests().size(), 1u);
  // Compared inside EXPECT_TRUE so that a mismatch doesn't print megabytes of binary data.
  EXPECT_TRUE(server->requests()[0].body == big);
  EXPECT_EQ(r.body.size(), 2 * big.size());
  EXPECT_TRUE(r.body == big + big);
}

TEST_F(HttpClientTest, ReplyLongerThanTheCallersLimitFails) {
  serve([](const testnet::ReceivedRequest& r) {
    Reply reply = testnet::replyWith(200, std::string(1 << 20, 'b'));
    reply.chunked = r.target == "/chunked";  // no length to refuse up front
    return reply;
  });
  for (const char* target : {"/sized", "/chunked"}) {
    SCOPED_TRACE(target);
    HttpRequest limited = request(url(target));
    // The reply is 1 MiB against a limit of 64 KiB. Its status of 200 must not survive the
    // failure, nor any part of the body.
    limited.maxReplyBytes = 64 * 1024;
    const HttpResponse r = sendAndWait(limited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.error, "reply too large");
    EXPECT_TRUE(r.body.empty());
    HttpRequest enough = request(url(target));
    // Exactly the size of the reply, which shows that the limit is inclusive.
    enough.maxReplyBytes = 1 << 20;
    EXPECT_EQ(sendAndWait(enough).body.size(), size_t{1} << 20);
  }
}

TEST_F(HttpClientTest, RefusedConnectionHasNoStatus) {
  uint16_t closedPort = 0;
  {
    // Binding to port 0 lets the system pick a free port. The acceptor closes at the end of this
    // block, so the number is known while nothing listens on it.
    boost::asio::ip::tcp::acceptor probe(ioContextForTests(),
                                         {boost::asio::ip::make_address("127.0.0.1"), 0});
    closedPort = probe.local_endpoint().port();
  }
  const HttpResponse r = sendAndWait(request("http://127.0.0.1:" + std::to_string(closedPort) + "/"));
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.ok());
  // rfind with position 0 matches only at the start, so this tests a prefix and leaves the rest of
  // the text, which may differ by platform, open.
  EXPECT_EQ(r.error.rfind("connect", 0), 0u) << r.error;
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOut) {
  serve([](const testnet::ReceivedRequest&) { return testnet::silence(); });
  const auto start = std::chrono::steady_clock::now();
  const HttpResponse r = sendAndWait(withTimeout(request(url("/slow")), 0.3));
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.error, "timed out");
  // The request did arrive, so the time ran out while waiting for the reply and not while
  // connecting.
  EXPECT_EQ(server->requests().size(), 1u);
  // Slightly below the 0.3 seconds asked for, to allow for timer rounding. The upper bound leaves
  // room for a slow machine but stays under the five seconds of sendAndWait().
  EXPECT_GE(waited, 0.25);
  EXPECT_LT(waited, 3.0);
}

TEST_F(HttpClientTest, CancelledRequestNeverCallsBack) {
  serve([](const testnet::ReceivedRequest& r) { return r.target == "/hold" ? testnet::silence() : Reply{}; });
  // Cancelled before it even started, and cancelled while waiting on the reply.
  auto early = std::make_shared<Outcome>();
  const HttpRequestId earlyId = httpSend(request(url("/now")), [early](const HttpResponse&) { ++early->calls; });
  // The loop hasn't run since httpSend(), so nothing has gone out yet.
  httpCancel(earlyId);
  auto late = std::make_shared<Outcome>();
  const HttpRequestId lateId = httpSend(request(url("/hold")), [late](const HttpResponse&) { ++late->calls; });
  // Once the server has recorded "/hold", the request is known to be in flight, and the next
  // cancel hits it while it waits for a reply.
  ASSERT_TRUE(runUntil([&] { return server->requests().size() == 1; }, 5));
  httpCancel(lateId);
  httpCancel(lateId);  // twice is harmless

  // A request sent afterwards completes, which shows the loop ran past both.
  EXPECT_EQ(sendAndWait(request(url("/after"))).status, 200);
  EXPECT_EQ(early->calls, 0);
  EXPECT_EQ(late->calls, 0);
  // The two are "/hold" and "/after".
  EXPECT_EQ(server->requests().size(), 2u);  // the first one was never sent
}

TEST_F(HttpClientTest, InvalidRequestsFailInsidePoll) {
  // The first five have a bad URL, such as a scheme other than HTTP or a port above 65535. The
  // rest have a good URL and a bad method or header; a line break in a value, for one, would start
  // a new header line on the wire.
  const HttpRequest cases[] = {
      request(""),
      request("ftp://127.0.0.1/"),
      request("ws://127.0.0.1/"),
      request("http://127.0.0.1:99999/"),
      request("http://bad host/"),
      request("http://127.0.0.1:1/", "GE T"),
      request("http://127.0.0.1:1/", ""),
      withHeaders(request("http://127.0.0.1:1/"), {{"X-Split", "a\r\nInjected: yes"}}),
      withHeaders(request("http://127.0.0.1:1/"), {{"Bad Name", "v"}}),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.url);
    auto outcome = send(c);
    EXPECT_EQ(outcome->calls, 0) << "must not call back from inside httpSend";
    // A single poll has to be enough, because these requests are refused without any network
    // traffic. The "bad " prefix below also tells a refusal from a failed connection to port 1.
    poll();
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->response.status, 0);
    EXPECT_EQ(outcome->response.error.rfind("bad ", 0), 0u) << outcome->response.error;
  }
}

TEST_F(HttpClientTest, ThrowingCallbackDoesNotEscapeTheLoop) {
  serve([](const testnet::ReceivedRequest&) { return Reply{}; });
  bool called = false;
  httpSend(request(url("/")), [&](const HttpResponse&) {
    // Set before the throw, or the wait below would never see its condition met.
    called = true;
    throw std::runtime_error("listener failed");
  });
  EXPECT_NO_THROW(runUntil([&] { return called; }, 5));
  EXPECT_TRUE(called);
  // A second request shows that the loop still works after the exception.
  EXPECT_EQ(sendAndWait(request(url("/"))).status, 200);
}

// TLS: one certificate the client was told to trust, for "localhost" and 127.0.0.1, and checks
// that verification refuses what it should.
class HttpsTest : public HttpClientTest {};

TEST_F(HttpsTest, TrustedCertificateIsAccepted) {
  // Names both hosts used below, since a certificate is matched against the name or the address in
  // the URL.
  const auto cert = testnet::makeSelfSigned({"localhost"}, {"127.0.0.1"});
  ASSERT_TRUE(trustCertificateForTests(cert.certPem));
  serve([](const testnet::ReceivedRequest& r) { return testnet::replyWith(200, "secure " + r.body); }, &cert);
  for (const char* host : {"localhost", "127.0.0.1"}) {
    SCOPED_TRACE(host);
    const HttpResponse r = sendAndWait(request(url("/", "https", host), "POST", "hi"));
    EXPECT_EQ(r.status, 200) << r.error;
    EXPECT_EQ(r.body, "secure hi");
  }
  ASSERT_EQ(server->requests().size(), 2u);
  EXPECT_EQ(fieldValue(server->requests()[0].headers, "Host"), "localhost:" + std::to_string(server->port()));
}

// All three cases connect to 127.0.0.1. The first certificate matches that address but isn't
// trusted; the other two are trusted but list only a different name or address. Trust and match
// are thus each shown to be required.
TEST_F(HttpsTest, VerificationRefusesUntrustedOrMismatchedCertificates) {
  struct Case {
    const char* what;
    bool trusted;
    std::vector<std::string> names;
    std::vector<std::string> ips;
  } const cases[] = {
      {"self-signed, not trusted", false, {"localhost"}, {"127.0.0.1"}},
      {"trusted, but for another name", true, {"game.example"}, {}},
      {"trusted, but for another address", true, {"localhost"}, {"127.0.0.2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new certificate per case, so trust given to one doesn't carry over to the next.
    const auto cert = testnet::makeSelfSigned(c.names, c.ips);
    if (c.trusted) {
      ASSERT_TRUE(trustCertificateForTests(cert.certPem));
    }
    serve([](const testnet::ReceivedRequest&) { return Reply{}; }, &cert);
    const HttpResponse r = sendAndWait(request(url("/", "https")));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.error.rfind("tls", 0), 0u) << r.error;
    // The handshake failed before any HTTP was exchanged, so no request reached the handler.
    EXPECT_TRUE(server->requests().empty());
  }
}

}  // namespace
}  // namespace engine::net
