// The settlement path killed at chosen points: a child process runs the game service on an
// SQLite file and settles match after match until it is killed; the file, reopened, must hold
// every settlement that was acknowledged, none twice, and balances that match their ledger.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "devserver/Database.h"
#include "devserver/DevServer.h"
#include "devserver/GameService.h"
#include "devserver/Store.h"
#include "engine/crypto/Md5.h"
#include "junqi_source_dir.h"

namespace dstest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int64_t kNow = 1700000000;
constexpr const char* kDevice = "kill-test";

void report(int fd, int64_t value) {
  if (::write(fd, &value, sizeof value) != sizeof value) ::_exit(4);
}

// The child: frames go straight into the game service, signed as a client signs them. Each
// settlement whose reply says success is reported as acknowledged (its match id); with
// stopAfterCommit = n the n-th settlement stops for good after its commit, before its reply,
// and reports minus its match id.
[[noreturn]] void settleUntilKilled(const std::string& file, int out, int stopAfterCommit) {
  int settling = 0;  // the settlement in progress, counted from 1; 0 between them
  int clockCalls = 0;
  int64_t inFlight = 0;
  devserver::ServerOptions options;
  options.dataFile = file;
  options.clock = [&]() -> int64_t {
    // A settlement reads the clock three times: the frame's freshness check, the request itself,
    // and the reply's time stamp after the commit. The third is the point between the two.
    if (settling > 0 && settling == stopAfterCommit && ++clockCalls == 3) {
      report(out, -inFlight);
      for (;;) ::pause();
    }
    return kNow;
  };
  std::string error;
  auto server = devserver::DevServer::create(options, &error);
  if (!server) ::_exit(2);
  const std::string key = json::parse(std::ifstream(std::string(JUNQI_SOURCE_DIR) + "/res/settings/keys.json"))
                              .at("socketSignKey")
                              .get<std::string>();
  devserver::ConnectionState conn;
  int64_t counter = 0;
  std::string session;
  auto call = [&](const std::string& name, const json& data) {
    std::string body = json{{"D", data}, {"F", name}}.dump();
    ++counter;
    json frame = {{"tp", kNow}, {"proId", counter}, {"body", body},
                  {"sign", engine::md5Hex(body + std::to_string(kNow) + std::to_string(counter) + session + key)}};
    if (!session.empty()) frame["session"] = session;
    json reply = json::parse(json::parse(server->game().onText(conn, frame.dump()))["body"].get<std::string>());
    if (reply.value("E", -1) != 0) ::_exit(3);
    return reply["D"];
  };
  session = call("Auth", {{"t", 0}, {"udid", kDevice}})["session"].get<std::string>();
  json match = call("FetchData", json::object())["match"];
  // A match left open by the previous process is settled first.
  int64_t id = match.value("match_status", 0) == 1 ? match.value("match_id", int64_t{0}) : 0;
  for (int n = 1; n < 100000; ++n) {
    if (id == 0) id = call("RtOpenMatch", {{"room_id", 1}})["match_id"].get<int64_t>();
    settling = n;
    clockCalls = 0;
    inFlight = id;
    call("RtCompleteMatch", {{"result", n % 3 - 1}, {"match_id", id}, {"reason", 1}});
    settling = 0;
    report(out, id);
    id = 0;
  }
  ::_exit(0);
}

// Reads one reported value; nothing at the end of the pipe or after the time limit.
std::optional<int64_t> readReport(int fd, int timeoutMs = 20000) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
  int64_t value = 0;
  return ::read(fd, &value, sizeof value) == sizeof value ? std::optional<int64_t>(value) : std::nullopt;
}

struct KillPoint {
  const char* label;
  int acks;             // acknowledged settlements awaited before the kill
  int stopAfterCommit;  // > 0: kill while that settlement is committed but not yet answered
};

class SettlementKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = fs::temp_directory_path() / ("junqi-kill-" + std::to_string(::getpid()) + ".sqlite");
    removeFiles();
  }
  void TearDown() override { removeFiles(); }
  void removeFiles() {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
  }

  // Starts the child, kills it at the point, and returns the match ids it acknowledged (and the
  // one committed but unanswered, when the point asks for it).
  void runAndKill(const KillPoint& point, std::vector<int64_t>* acknowledged, int64_t* committed) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      settleUntilKilled(file.string(), fds[1], point.stopAfterCommit);
    }
    ::close(fds[1]);
    *committed = 0;
    int awaited = point.acks;
    while (awaited > 0 || (point.stopAfterCommit > 0 && *committed == 0)) {
      std::optional<int64_t> v = readReport(fds[0]);
      if (!v) break;
      if (*v < 0) {
        *committed = -*v;
      } else {
        acknowledged->push_back(*v);
        --awaited;
      }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended on its own, status " << status;
    // Settlements acknowledged before the kill landed but were not read yet.
    while (std::optional<int64_t> v = readReport(fds[0], 0))
      if (*v > 0) acknowledged->push_back(*v);
    ::close(fds[0]);
    EXPECT_GE(static_cast<int>(acknowledged->size()), point.acks);
    if (point.stopAfterCommit > 0) {
      EXPECT_NE(*committed, 0);
    }
  }

  fs::path file;
};

TEST_F(SettlementKillTest, ReopenedFileHoldsEveryAcknowledgedSettlementOnce) {
  const KillPoint points[] = {
      {"AfterFiveSettlements", 5, 0},
      {"RightAtTheStart", 0, 0},  // anywhere in opening, migrating or logging in
      {"BetweenCommitAndReply", 0, 3},
      {"AfterSixtySettlements", 60, 0},
      {"FirstSettlementBetweenCommitAndReply", 0, 1},
  };
  std::vector<int64_t> acknowledged;
  for (const KillPoint& point : points) {
    SCOPED_TRACE(point.label);
    int64_t committed = 0;
    runAndKill(point, &acknowledged, &committed);

    std::string error;
    auto store = devserver::Store::open(file.string(), &error);
    ASSERT_TRUE(store) << error;
    std::optional<int64_t> pid = store->findAccountByKey(std::string("udid:") + kDevice);
    if (acknowledged.empty() && committed == 0 && !pid) continue;  // killed before the first login
    ASSERT_TRUE(pid);
    for (int64_t id : acknowledged) {
      std::optional<devserver::MatchRecord> m = store->match(id);
      ASSERT_TRUE(m) << id;
      EXPECT_EQ(m->pid, *pid);
      EXPECT_EQ(m->status, devserver::MatchStatus::Settled) << "acknowledged match " << id << " lost";
    }
    if (committed) {
      EXPECT_EQ(store->match(committed)->status, devserver::MatchStatus::Settled);
    }

    // The counters, the balance and the ledger agree with the settled history: nothing was
    // booked twice or half.
    auto db = devserver::Database::open(file.string());
    ASSERT_TRUE(db);
    auto history = db->prepare(
        "SELECT COUNT(*), COALESCE(SUM(result = 1), 0), COALESCE(SUM(result = -1), 0), "
        "COALESCE(SUM(result = 0), 0), COALESCE(SUM(add_amount), 0), COALESCE(SUM(add_amount <> 0), 0) "
        "FROM matches WHERE pid = ? AND status = 2");
    history.bind(1, *pid);
    ASSERT_TRUE(history.step());
    auto booked = db->prepare("SELECT COALESCE(SUM(delta), 0), COUNT(*) FROM ledger WHERE pid = ? AND reason = 'match'");
    booked.bind(1, *pid);
    ASSERT_TRUE(booked.step());
    auto open = db->prepare("SELECT COUNT(*) FROM matches WHERE pid = ? AND status = 1");
    open.bind(1, *pid);
    ASSERT_TRUE(open.step());

    devserver::Account a = *store->account(*pid);
    EXPECT_GE(history.getInt(0), static_cast<int64_t>(acknowledged.size()));
    EXPECT_EQ(a.matches.total, history.getInt(0));
    EXPECT_EQ(a.matches.win, history.getInt(1));
    EXPECT_EQ(a.matches.lose, history.getInt(2));
    EXPECT_EQ(a.matches.tie, history.getInt(3));
    EXPECT_EQ(booked.getInt(0), history.getInt(4));
    EXPECT_EQ(booked.getInt(1), history.getInt(5));
    EXPECT_EQ(store->ledgerSum(*pid), a.amount);
    EXPECT_LE(open.getInt(0), 1);
  }
  EXPECT_GE(acknowledged.size(), 67u);
}

}  // namespace
}  // namespace dstest
