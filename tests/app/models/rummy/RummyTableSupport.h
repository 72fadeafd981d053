#pragma once
// A recording host, a seeded random source and a stepped clock for the rummy table, and a
// fixture that seats a table and opens its match against a fake socket.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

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

// Every card is in exactly one place: a hand, a pile, the turned card, the finish card or set
// aside for the prepared hand. The cards a player held before being handed the prepared hand
// belong nowhere any more (`vanished`); they may still be shown as the finish card.
inline void expectCardsConserved(const RummyTable& table, const std::set<int>& vanished = {}) {
  const TableData& t = table.getTableData();
  std::map<int, int> seen;
  for (const Player& p : t.players) {
    for (int id : p.cards) ++seen[id];
  }
  for (int id : t.openDeck) ++seen[id];
  for (int id : t.closedDeck) ++seen[id];
  if (t.laizi) ++seen[*t.laizi];
  if (t.finishCard) ++seen[*t.finishCard];
  for (const Card& c : table.deck().cards()) {
    if (c.owner == -9) ++seen[c.ID];
  }
  for (int id = 1; id <= kCardCount; ++id) {
    if (vanished.count(id)) EXPECT_LE(seen[id], 1) << "card " << id;
    else EXPECT_EQ(seen[id], 1) << "card " << id;
  }
}

// A hand judged apart from the table's own scoring, on the kinds of its groups: a pure sequence
// counts nothing, any other group the cards that are not wild (80 at most); a hand with a pure
// sequence and a second sequence counts only its ungrouped cards; 80 at most in all.
struct JudgedHand {
  int score = 0;
  bool canFinish = false;
};
inline JudgedHand judgeApart(const CardDeck& deck, const CardGroups& hand) {
  int pure = 0, sequences = 0, sum = 0, melded = 0;
  bool ungrouped = false;
  for (const Group& g : hand.groups) {
    const int kind = deck.getGroupInfo(g.cards).type;
    pure += kind == GroupType::pureSequence;
    sequences += kind == GroupType::pureSequence || kind == GroupType::sequence;
    int points = 0;
    for (int id : g.cards) points += deck.card(id).isWild() ? 0 : deck.card(id).score;
    if (kind == GroupType::pureSequence) points = 0;
    points = std::min(points, kMaxScore);
    sum += points;
    if (kind == GroupType::ungrouped) ungrouped = true;
    else melded += points;
  }
  const bool valid = pure >= 1 && sequences >= 2;
  return {std::min(valid ? sum - melded : sum, kMaxScore), valid && !ungrouped};
}

// The cards of a hand's groups are the hand's cards.
inline bool groupsHoldTheHand(const Player& p) {
  CardIds grouped;
  for (const Group& g : p.cardGroups.groups) grouped.insert(grouped.end(), g.cards.begin(), g.cards.end());
  CardIds hand = p.cards;
  std::sort(grouped.begin(), grouped.end());
  std::sort(hand.begin(), hand.end());
  return grouped == hand;
}

// What the whole-deal runs of a fixture have checked.
struct DealRunCounts {
  int deals = 0;
  long long steps = 0;
  int settlements = 0;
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
  // Lets every seat play itself until the deal is over; the number of steps taken. After every
  // step no card is lost or doubled, nothing was refused and every hand scores what its groups
  // give; at the end every declaration is settled at those scores.
  int playOut(int maxSteps = 5000) {
    table->setAutoPlay(kMe, true);
    std::set<int> vanished;
    checkStep(vanished);
    int steps = 0;
    for (;;) {
      if (table->getTableData().gameStatus == GameStatus::over || steps >= maxSteps) break;
      std::map<std::int64_t, CardIds> before;
      for (const Player& pl : t().players) before[pl.userId] = pl.cards;
      if (!table->stepAutoPlayers()) break;
      ++steps;
      for (const Player& pl : t().players) {
        if (!pl.forceRefresh) continue;
        // Handed the prepared hand in this step: the cards held before go nowhere.
        for (int id : before[pl.userId]) {
          if (std::find(pl.cards.begin(), pl.cards.end(), id) == pl.cards.end()) vanished.insert(id);
        }
      }
      checkStep(vanished);
      if (::testing::Test::HasFailure()) break;
    }
    ++counts.deals;
    counts.steps += steps;
    if (table->getTableData().gameStatus == GameStatus::over) checkSettlement();
    return steps;
  }
  void checkStep(const std::set<int>& vanished) {
    expectCardsConserved(*table, vanished);
    EXPECT_FALSE(host.refusedAny()) << host.logs.back();
    for (const Player& pl : t().players) {
      if (pl.dropped) continue;
      SCOPED_TRACE("seat " + std::to_string(pl.userId));
      EXPECT_TRUE(groupsHoldTheHand(pl)) << describe(pl);
      EXPECT_EQ(pl.cardGroups.gameScore, judgeApart(table->deck(), pl.cardGroups).score);
    }
  }
  std::string describe(const Player& pl) const {
    std::string out = "hand " + table->deck().getCardsName(pl.cards) + "; groups";
    for (const Group& g : pl.cardGroups.groups) out += " [" + table->deck().getCardsName(g.cards) + "]";
    return out;
  }
  void checkSettlement() {
    const TableData& tt = t();
    const Player* finisher = table->player(tt.winnerUid);
    if (!finisher) return;  // a drawn deal
    int sum = 0;
    for (const Player& pl : tt.players) {
      SCOPED_TRACE("seat " + std::to_string(pl.userId));
      EXPECT_FALSE(pl.finishErr) << "a false declaration";
      if (pl.userId == finisher->userId) continue;
      if (pl.dropped) {
        sum += pl.dropScore;
        continue;
      }
      const int score = judgeApart(table->deck(), pl.cardGroups).score;
      EXPECT_EQ(pl.cardGroups.totalScore, -score * tt.base);
      sum += score;
      ++counts.settlements;
    }
    EXPECT_TRUE(judgeApart(table->deck(), finisher->cardGroups).canFinish);
    const std::int64_t gross = sum * tt.base * (kBasisPoints - tt.rentRate);
    EXPECT_EQ(finisher->cardGroups.totalScore, gross / kBasisPoints);
    ++counts.settlements;
  }
  TableData& t() { return table->getTableData(); }
  Player& p(std::int64_t userId) { return *table->player(userId); }

  FakeHost host;
  SteppedClock clock;
  std::unique_ptr<SeededRandom> random;
  std::unique_ptr<RummyTable> table;
  DealRunCounts counts;
};

}  // namespace rummy::test
