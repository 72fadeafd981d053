// The load test against a server spawned in-process: a small clean run passes with every figure
// accounted for, and each kind of fault the server can be made to show fails the run.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include "devserver/loadtest/LoadRun.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "junqi_source_dir.h"

namespace devserver::loadtest {
namespace {

class LoadRunTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::net::shutdown(); }

  // Matches by substring and looks only at firstErrors, so a test can name the telling part of a
  // message without its full text.
  static bool mentions(const LoadReport& r, const std::string& text) {
    for (const std::string& e : r.firstErrors)
      if (e.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(LoadRunTest, SmallLoadAccountsForEveryRequestAndMatch) {
  LoadOptions options;
  options.clients = 20;
  options.matches = 3;
  options.deadlineSeconds = 20;
  LoadReport r = runLoad(options);

  EXPECT_TRUE(r.ok()) << formatReport(r);
  EXPECT_EQ(r.errors, 0) << formatReport(r);
  EXPECT_EQ(r.clientsDone, 20);
  // A client sends three login requests (Auth, Switch, FetchData) and two per match (RtOpenMatch,
  // RtCompleteMatch): 3 + 2 * 3 = 9, and 20 clients make 180.
  EXPECT_EQ(r.requests, 20 * (3 + 2 * 3));
  EXPECT_EQ(r.replies, r.requests);
  EXPECT_EQ(r.settled, 60);
  EXPECT_TRUE(r.storeChecked);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.latency.count, r.replies);
  EXPECT_GT(r.latency.maxMs, 0);
  EXPECT_LE(r.latency.p50Ms, r.latency.p90Ms);
  EXPECT_LE(r.latency.p90Ms, r.latency.p99Ms);
  EXPECT_LE(r.latency.p99Ms, r.latency.maxMs);
  EXPECT_EQ(r.store, "memory");
  EXPECT_GT(r.serverCpuSeconds, 0);
  EXPECT_GE(r.serverUserSeconds, 0);
  EXPECT_GE(r.serverSystemSeconds, 0);
  EXPECT_DOUBLE_EQ(r.serverCpuSeconds, r.serverUserSeconds + r.serverSystemSeconds);
  EXPECT_GT(r.clientCpuSeconds, 0);
  // Every request of the chain is measured on its own, once per client and match.
  std::map<std::string, int64_t> counts;
  for (const auto& l : r.byRequest) counts[l.request] = l.count;
  // Comparing whole maps also catches a request name that should not be there, and makes the order
  // of byRequest irrelevant. The counts add up to the 180 requests above.
  EXPECT_EQ(counts, (std::map<std::string, int64_t>{
                        {"Auth", 20}, {"FetchData", 20}, {"RtCompleteMatch", 60}, {"RtOpenMatch", 60}, {"Switch", 20}}));
  std::string text = formatReport(r);
  for (const char* figure : {"clients", "matches", "requests", "replies", "errors", "wall", "requests/s", "p50",
                             "p90", "p99", "max", "us per request", "result    ok"})
    EXPECT_NE(text.find(figure), std::string::npos) << figure << " missing from\n" << text;
}

TEST_F(LoadRunTest, SmallLoadOnAFileStoreIsCheckedFromTheFile) {
  // The process id keeps test processes running at the same time off each other's file.
  std::string path = ::testing::TempDir() + "loadtest-store-" + std::to_string(::getpid()) + ".sqlite";
  // SQLite may keep a write-ahead log and a shared-memory file beside the database, so all three
  // names are cleared; a leftover from an earlier run would otherwise be opened as this run's
  // store.
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  LoadOptions options;
  options.clients = 10;
  options.matches = 3;
  options.deadlineSeconds = 20;
  options.server.dataFile = path;
  LoadReport r = runLoad(options);
  EXPECT_TRUE(r.ok()) << formatReport(r);
  EXPECT_EQ(r.store, "file");
  EXPECT_TRUE(r.storeChecked);
  EXPECT_EQ(r.settled, 30);
  // A second run on the same file plays fresh accounts beside the first run's.
  r = runLoad(options);
  EXPECT_TRUE(r.ok()) << formatReport(r);
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
}

// The floor answers the whole chain well enough for every client to finish, and keeps no records.
TEST_F(LoadRunTest, SmallLoadOnTheFloorServerFinishes) {
  LoadOptions options;
  options.clients = 10;
  options.matches = 3;
  options.deadlineSeconds = 20;
  options.floor = true;
  LoadReport r = runLoad(options);
  EXPECT_TRUE(r.ok()) << formatReport(r);
  EXPECT_EQ(r.store, "floor");
  // The run above is still ok: an unchecked store is reported here but does not count as a
  // failure.
  EXPECT_FALSE(r.storeChecked);
  EXPECT_EQ(r.settled, 30);
  EXPECT_GT(r.serverCpuSeconds, 0);
}

TEST_F(LoadRunTest, LoginOnlyRunNeedsNoMatches) {
  LoadOptions options;
  options.clients = 5;
  options.matches = 0;
  options.deadlineSeconds = 20;
  LoadReport r = runLoad(options);
  EXPECT_TRUE(r.ok()) << formatReport(r);
  // With no matches only the login chain remains: 5 clients * 3 requests = 15.
  EXPECT_EQ(r.requests, 15);
}

struct FaultCase {
  // Also becomes the test's name suffix, so it must be unique and hold only characters GoogleTest
  // accepts in a name.
  const char* label;
  // A plain function pointer, so the lambdas in the table cannot capture anything; each changes
  // only the server's options.
  void (*configure)(ServerOptions&);
  const char* expectedError;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label for the
// parameter instead of the struct's raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.label;
}

class LoadRunFaultTest : public LoadRunTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(LoadRunFaultTest, FaultFailsTheRun) {
  LoadOptions options;
  options.clients = 4;
  options.matches = 2;
  options.deadlineSeconds = 20;
  GetParam().configure(options.server);
  LoadReport r = runLoad(options);

  EXPECT_FALSE(r.ok()) << formatReport(r);
  EXPECT_GT(r.errors, 0);
  // A faulty run must not report its clients as finished, even though some of their requests may
  // have been answered.
  EXPECT_LT(r.clientsDone, options.clients);
  EXPECT_TRUE(mentions(r, GetParam().expectedError)) << formatReport(r);
  EXPECT_NE(formatReport(r).find("FAILED"), std::string::npos);
}

// Forced codes are keyed by request name, and the expected text repeats that name with the code.
// For the dropped connection, a client needs 3 + 2 * 2 = 7 replies, so ending after 5 (Auth,
// Switch, FetchData, RtOpenMatch, RtCompleteMatch) leaves the second match unplayed.
INSTANTIATE_TEST_SUITE_P(
    Faults, LoadRunFaultTest,
    ::testing::Values(
        FaultCase{"SettlementRefused", [](ServerOptions& o) { o.forcedCodes["RtCompleteMatch"] = 2100; },
                  "RtCompleteMatch: code 2100"},
        FaultCase{"LoginRefused", [](ServerOptions& o) { o.forcedCodes["Switch"] = 40; }, "Switch: code 40"},
        // The connection ends right after the first settlement's reply.
        FaultCase{"ConnectionDropped", [](ServerOptions& o) { o.dropAfterFrames = 5; }, "connection lost"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LoadRunTest, ClientsSigningWithAnotherKeyAreRefused) {
  std::string path = ::testing::TempDir() + "loadtest-keys-" + std::to_string(::getpid()) + ".json";
  {
    // The inner block closes the stream, which flushes the file before runLoad reads it.
    std::ofstream out(path);
    out << R"({"socketSignKey":"000000000000000000000000000000000000"})";
  }
  LoadOptions options;
  options.clients = 3;
  options.matches = 1;
  options.deadlineSeconds = 20;
  options.keysFile = path;  // the clients' key
  options.server.keysFile = std::string(JUNQI_SOURCE_DIR) + "/res/settings/keys.json";
  LoadReport r = runLoad(options);
  std::remove(path.c_str());

  EXPECT_FALSE(r.ok());
  // Auth is the first request of the chain, so a refused signature stops each client before it can
  // log in.
  EXPECT_EQ(r.clientsDone, 0);
  EXPECT_TRUE(mentions(r, "Auth: code 500")) << formatReport(r);
}

TEST_F(LoadRunTest, DeadlineEndsAStalledRun) {
  LoadOptions options;
  options.clients = 3;
  options.matches = 1;
  options.deadlineSeconds = 0.3;
  // The reply delay of 5 s is far beyond the 0.3 s deadline. The bound of 3 s on wallSeconds below
  // then shows that the run stopped at the deadline and did not sit out the delay.
  options.server.delayMs = 5000;  // no reply comes in time
  LoadReport r = runLoad(options);

  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.replies, 0);
  EXPECT_LT(r.wallSeconds, 3);
  EXPECT_TRUE(mentions(r, "deadline")) << formatReport(r);
}

TEST_F(LoadRunTest, MissingKeysFileFailsBeforeAnyTraffic) {
  LoadOptions options;
  options.keysFile = "/nonexistent/keys.json";
  LoadReport r = runLoad(options);
  EXPECT_FALSE(r.ok());
  // No request may be counted, since without a key there is nothing to sign with.
  EXPECT_EQ(r.requests, 0);
  EXPECT_TRUE(mentions(r, "socketSignKey"));
}

// A game server that answers every request with success but breaks the one-reply rule, on the
// clients' own loop. It serves one connection.
class MisbehavingServer {
 public:
  enum class Fault { Duplicate, WrongCounter, DuplicateLast };

  // Port 0 lets the system pick a free port, which port() reports. The TCP accept, the WebSocket
  // handshake and the first read are chained, each started by the success of the one before; they
  // advance while runLoad turns the shared loop.
  explicit MisbehavingServer(Fault fault)
      : fault_(fault), acceptor_(engine::net::ioContextForTests(), {boost::asio::ip::make_address("127.0.0.1"), 0}),
        ws_(engine::net::ioContextForTests()) {
    acceptor_.async_accept(ws_.next_layer().socket(), [this](boost::beast::error_code ec) {
      if (!ec) ws_.async_accept([this](boost::beast::error_code ec2) {
        if (!ec2) read();
      });
    });
  }
  ~MisbehavingServer() {
    // The error_code overloads keep close from throwing out of the destructor. Closing comes
    // before shutdown so that pending operations end as aborted and their handlers, which capture
    // this, have something to finish with.
    boost::beast::error_code ec;
    ws_.next_layer().socket().close(ec);
    acceptor_.close(ec);
    engine::net::shutdown();  // runs the aborted handlers while this object is still alive
  }
  uint16_t port() const { return acceptor_.local_endpoint().port(); }

 private:
  // Keeps one read outstanding: the handler queues its answer and then calls read() again. An
  // error, such as the client closing, ends the chain.
  void read() {
    ws_.async_read(buffer_, [this](boost::beast::error_code ec, size_t) {
      if (ec) return;
      auto frame = nlohmann::json::parse(boost::beast::buffers_to_string(buffer_.data()));
      // async_read appends to the buffer, so without this the next frame would be parsed together
      // with the previous one.
      buffer_.consume(buffer_.size());
      int64_t proId = frame["proId"];
      // The body is JSON held as a string inside the JSON frame, so it is parsed a second time to
      // reach the request name, which the reply echoes.
      std::string name = nlohmann::json::parse(frame["body"].get<std::string>())["F"];
      nlohmann::json data = {{"session", "s1"}, {"player", {{"pid", 7}}}, {"match", nlohmann::json::object()}};
      std::string reply = nlohmann::json{
          {"proId", fault_ == Fault::WrongCounter ? proId + 1 : proId},
          {"body", nlohmann::json{{"E", 0}, {"F", name}, {"D", data}}.dump()}}.dump();
      queue(reply);
      // The copy carries the same counter as the first reply. DuplicateLast waits for FetchData,
      // the last request when a run has no matches.
      if (fault_ == Fault::Duplicate || (fault_ == Fault::DuplicateLast && name == "FetchData")) queue(reply);
      read();
    });
  }
  // A WebSocket stream allows one async_write at a time. A size of 1 after the push means nothing
  // was in flight, so writing starts here; otherwise the running write picks the text up when it
  // completes.
  void queue(std::string text) {
    outbox_.push_back(std::move(text));
    if (outbox_.size() == 1) write();
  }
  void write() {
    ws_.async_write(boost::asio::buffer(outbox_.front()), [this](boost::beast::error_code ec, size_t) {
      if (ec) return;
      // The text is removed only now because the write refers to its storage until it completes.
      // Pushing to the back of a deque meanwhile leaves that element in place.
      outbox_.pop_front();
      if (!outbox_.empty()) write();
    });
  }

  Fault fault_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;
};

TEST_F(LoadRunTest, RepliesOutOfStepFailTheRun) {
  struct Case {
    MisbehavingServer::Fault fault;
    const char* expectedError;
  };
  const Case cases[] = {
      {MisbehavingServer::Fault::WrongCounter, "Auth: reply counter 2, expected 1"},
      // The second answer to Auth comes while Switch waits for its own.
      {MisbehavingServer::Fault::Duplicate, "Switch: reply counter 1, expected 2"},
      // A second answer to the very last request still counts.
      {MisbehavingServer::Fault::DuplicateLast, "reply to no request (counter 3)"},
  };
  // A new server for each case, since one serves a single connection. It outlives runLoad, and its
  // destructor shuts the loop down before the next case.
  for (const Case& c : cases) {
    MisbehavingServer server(c.fault);
    LoadOptions options;
    options.clients = 1;
    // The chain is then Auth, Switch, FetchData with counters 1, 2, 3, which the expected texts
    // rely on. WrongCounter answers Auth's 1 with 2.
    options.matches = 0;
    // Giving a port points the run at this server instead of a spawned one, so there is no store
    // to check afterwards.
    options.port = server.port();
    options.deadlineSeconds = 10;
    LoadReport r = runLoad(options);
    EXPECT_FALSE(r.ok()) << c.expectedError;
    EXPECT_FALSE(r.timedOut) << c.expectedError;
    EXPECT_FALSE(r.storeChecked);
    EXPECT_TRUE(mentions(r, c.expectedError)) << formatReport(r);
  }
}

TEST(LoadArgsTest, ParsesAndRefuses) {
  struct Case {
    std::vector<std::string> args;
    bool valid;
    // Compared only when valid is true; the zeros in refused rows are fillers.
    int clients, matches, port;
    std::string data = {};
    bool floor = false;
    bool withFloor = false;
  };
  // The empty row pins the defaults: 200 clients, 20 matches and port 0. The refused rows cover
  // values out of range, trailing characters, a missing value, an unknown option and conflicts:
  // --port excludes the options for a spawned server, and --floor excludes --data and
  // --with-floor.
  const Case cases[] = {
      {{}, true, 200, 20, 0},
      {{"--clients", "7", "--matches", "2", "--spawn"}, true, 7, 2, 0},
      {{"--port", "9001", "--matches", "0"}, true, 200, 0, 9001},
      {{"--clients", "0"}, false, 0, 0, 0},
      {{"--clients", "12x"}, false, 0, 0, 0},
      {{"--port", "70000"}, false, 0, 0, 0},
      {{"--port", "9001", "--spawn"}, false, 0, 0, 0},
      {{"--matches"}, false, 0, 0, 0},
      {{"--bogus", "1"}, false, 0, 0, 0},
      {{"--data", "/tmp/l.sqlite", "--matches", "200"}, true, 200, 200, 0, "/tmp/l.sqlite"},
      {{"--port", "9001", "--data", "/tmp/l.sqlite"}, false, 0, 0, 0},
      {{"--data", ""}, false, 0, 0, 0},
      {{"--floor", "--clients", "3"}, true, 3, 20, 0, "", true},
      {{"--floor", "--port", "9001"}, false, 0, 0, 0},
      {{"--floor", "--data", "/tmp/l.sqlite"}, false, 0, 0, 0},
      {{"--data", "/tmp/l.sqlite", "--with-floor"}, true, 200, 20, 0, "/tmp/l.sqlite", false, true},
      {{"--with-floor", "--floor"}, false, 0, 0, 0},
      {{"--with-floor", "--port", "9001"}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    LoadArgs parsed = parseLoadArgs(c.args);
    // Fatal on purpose: after a mismatch the code below could dereference empty options.
    ASSERT_EQ(parsed.options.has_value(), c.valid) << joined << parsed.error;
    if (!c.valid) {
      // A refusal must come with a message as well as empty options.
      EXPECT_FALSE(parsed.error.empty()) << joined;
      continue;
    }
    EXPECT_EQ(parsed.options->clients, c.clients) << joined;
    EXPECT_EQ(parsed.options->matches, c.matches) << joined;
    EXPECT_EQ(parsed.options->port, c.port) << joined;
    EXPECT_EQ(parsed.options->server.dataFile, c.data) << joined;
    EXPECT_EQ(parsed.options->floor, c.floor) << joined;
    EXPECT_EQ(parsed.options->withFloor, c.withFloor) << joined;
  }
  // Help has a flag of its own, checked apart from the table, which looks only at options and
  // error.
  EXPECT_TRUE(parseLoadArgs({"--help"}).help);
}

}  // namespace
}  // namespace devserver::loadtest
