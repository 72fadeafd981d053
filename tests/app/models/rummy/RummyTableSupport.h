#pragma once
// A recording host, a seeded random source and a stepped clock for the rummy table, and a
// fixture that seats a table and opens its match against a fake socket.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "src/app/models/chess/rummy/RummyTable.h"

namespace rummy::test {

class SeededRandom final : public IRummyRandom {
 public:
  explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}
  int uniform(int lo, int hi) override {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi)(engine_);
  }

 private:
  std::mt19937 engine_;
};

class SteppedClock final : public IRummyClock {
 public:
  std::int64_t now() override { return t; }
  std::int64_t t = 1'800'000'000;
};

class FakeHost final : public IRummyHost {
 public:
  struct Request {
    std::string name;
    Json data;
    Reply reply;
  };
  struct Credit {
    std::int64_t userId;
    std::int64_t amount;
    bool cash;
  };

  void send(const std::string& name, const Json& payload) override { messages.emplace_back(name, payload); }
  void toast(const std::string& text) override { toasts.push_back(text); }
  void log(const std::string& line) override { logs.push_back(line); }
  bool sendGameServer(const std::string& name, const Json& data, Reply reply) override {
    if (!connected) return false;
    requests.push_back({name, data, reply});
    if (answerAtOnce) reply(name == "RummyRtCompleteMatch" ? completeCode : openCode, modelFor(name));
    return true;
  }
  SeatRecord myself() override { return {1001, "me", 1}; }
  std::vector<SeatRecord> computerPlayers(int count) override {
    std::vector<SeatRecord> out;
    for (int i = 0; i < count; ++i) out.push_back({2001 + i, "bot" + std::to_string(i + 1), i + 2});
    return out;
  }
  void updUserProperty(const Json& model) override { updates.push_back(model); }
  void creditComputer(std::int64_t userId, std::int64_t amount, bool cash) override {
    credits.push_back({userId, amount, cash});
  }
  void saveState(const Json& table) override { saves.push_back(table); }

  Json modelFor(const std::string& name) const {
    if (name == "RummyRtOpenMatch") return openModel;
    return Json{{"match_id", openModel.value("match_id", 0)}, {"amount", 500}};
  }
  int count(const std::string& message) const {
    return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                          [&](const auto& m) { return m.first == message; }));
  }
  std::vector<Request> named(const std::string& name) const {
    std::vector<Request> out;
    for (const Request& r : requests) {
      if (r.name == name) out.push_back(r);
    }
    return out;
  }
  bool refusedAny() const {
    return std::any_of(logs.begin(), logs.end(), [](const std::string& l) { return l.find("refused") != std::string::npos; });
  }

  std::vector<std::pair<std::string, Json>> messages;
  std::vector<std::string> toasts;
  std::vector<std::string> logs;
  std::vector<Request> requests;
  std::vector<Credit> credits;
  std::vector<Json> updates;
  std::vector<Json> saves;
  bool connected = true;
  bool answerAtOnce = true;
  int openCode = 200;
  int completeCode = 200;
  Json openModel = Json{{"match_id", 77}, {"rt_type", 0}, {"win_rt_round", 0}, {"match_status", 1}};
};

inline constexpr std::int64_t kMe = 1001;
inline constexpr std::int64_t kBot1 = 2001;
inline constexpr std::int64_t kBot2 = 2002;

// Public, so tables of cases can drive it from their lambdas.
class RummyTableFixture : public ::testing::Test {
 public:
  void seat(std::uint32_t seed, int computers = 3, std::int64_t base = 10, int rentRate = 3000, int betType = 1) {
    random = std::make_unique<SeededRandom>(seed);
    table = std::make_unique<RummyTable>(host, *random, clock);
    TableData& t = table->getTableData();
    t.base = base;
    t.rentRate = rentRate;
    t.betType = betType;
    t.pCount = computers;
    table->startTable(0);
  }
  // Seats a table and opens its match; the fake socket answers at once.
  void deal(std::uint32_t seed, int computers = 3, std::int64_t base = 10, int rentRate = 3000, int betType = 1) {
    seat(seed, computers, base, rentRate, betType);
    table->requestOpenMatch();
    ASSERT_EQ(table->getTableData().gameStatus, GameStatus::playing);
  }
  // Lets every seat play itself until the deal is over; the number of steps taken.
  int playOut(int maxSteps = 5000) {
    table->setAutoPlay(kMe, true);
    int steps = 0;
    while (table->getTableData().gameStatus != GameStatus::over && steps < maxSteps && table->stepAutoPlayers()) ++steps;
    return steps;
  }
  TableData& t() { return table->getTableData(); }
  Player& p(std::int64_t userId) { return *table->player(userId); }

  FakeHost host;
  SteppedClock clock;
  std::unique_ptr<SeededRandom> random;
  std::unique_ptr<RummyTable> table;
};

}  // namespace rummy::test
