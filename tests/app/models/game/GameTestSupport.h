/*
 * Puts a GameChessBoard in a test with its outside calls landing in plain members. Calls made
 * during play are appended to lists such as messages, alerts and statuses, while values a test
 * fills in first, such as queue, values, overrides and data, decide what the board is given back.
 * BoardFixture owns the fakes and the board; a test calls place(), which ends by clearing the bus,
 * then plays and reads what was recorded.
 */
#pragma once
// Recording fakes of the services the game core calls, and small board builders.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/app/models/game/GameChessBoard.h"
#include "src/app/models/game/GameOperator.h"
#include "src/app/models/game/GameRandom.h"

namespace game::testing {

struct SentMessage {
  std::string name;
  nlohmann::ordered_json payload;
};

class RecordingBus : public IGameBus {
 public:
  void send(const std::string& name, const nlohmann::ordered_json& payload) override {
    // Recorded before the listener runs, so anything the listener sends in turn is listed after
    // the message that caused it.
    messages.push_back({name, payload});
    if (auto it = listeners.find(name); it != listeners.end()) it->second(payload);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.name);
    return out;
  }
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& m : messages) n += m.name == name;
    return n;
  }
  // Finds the newest message of that name, or null when there is none. The pointer leads into
  // messages, so the next send() or clear() can make it invalid.
  const SentMessage* last(const std::string& name) const {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
  // Listeners stay registered; only the record is emptied.
  void clear() { messages.clear(); }

  std::vector<SentMessage> messages;
  std::map<std::string, std::function<void(const nlohmann::ordered_json&)>> listeners;
};

// Hands out queued draws first (each must lie in the asked range), then seeded ones.
class ScriptedRandom : public IGameRandom {
 public:
  explicit ScriptedRandom(std::uint32_t seed = 1) : seeded_(seed) {}
  int uniform(int lo, int hi) override {
    // Scripted and seeded draws are both noted, so a test can check the asked range even when it
    // supplied the value.
    calls.push_back({lo, hi});
    if (!queue.empty()) {
      const int v = queue.front();
      queue.pop_front();
      // A range with hi below lo counts as lo alone: for 5..2 only 5 fits. A misfit is reported,
      // but the value is still returned and the test runs on.
      EXPECT_TRUE(v >= lo && v <= (hi < lo ? lo : hi)) << v << " outside " << lo << ".." << hi;
      return v;
    }
    return seeded_.uniform(lo, hi);
  }
  std::deque<int> queue;
  std::vector<std::pair<int, int>> calls;

 private:
  SeededGameRandom seeded_;
};

class FakeDayStore : public IDayStore {
 public:
  // Nothing expires with the day here; a value stays until it is overwritten.
  nlohmann::ordered_json getTodayValue(const std::string& key, const nlohmann::ordered_json& fallback) override {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
  }
  void setTodayValue(const std::string& key, const nlohmann::ordered_json& value) override { values[key] = value; }
  std::map<std::string, nlohmann::ordered_json> values;
};

class FakeRewards : public IGameRewards {
 public:
  RedChessData getRedChessData() override { return data; }
  void increaseMatchTaskData(int taskId) override { tasks.push_back(taskId); }
  void showGotAmountAlert(const nlohmann::ordered_json& options) override { alerts.push_back(options); }
  RedChessData data;
  std::vector<int> tasks;
  std::vector<nlohmann::ordered_json> alerts;
};

// Packs the built-in deployments the way the saved-deployment list does: reading order,
// each kind numbered from 1.
inline std::vector<int> pack_layout(const GameConst::ComplaceLayout& layout, int color) {
  // An id is colour * 1000 + kind * 10 + running number: with colour 1, the first two pieces of
  // kind 3 become 1031 and 1032. Empty cells are skipped, so a position in the result counts
  // pieces, not cells.
  std::map<int, int> counter;
  std::vector<int> ids;
  for (const auto& line : layout)
    for (int kind : line)
      if (kind) ids.push_back(color * 1000 + kind * 10 + ++counter[kind]);
  return ids;
}

class FakeSession : public IGameSession {
 public:
  std::optional<int> get_game_move_num() override { return moveNum; }
  int getMatchTotal() override { return matchTotal; }
  void setGameStatus(int status) override { statuses.push_back(status); }
  // An override is returned as it stands, whatever the colour. An index found neither there nor
  // among the built-in deployments gives no value.
  std::optional<std::vector<int>> pack_complace_map_data(int index, int color) override {
    if (auto it = overrides.find(index); it != overrides.end()) return it->second;
    for (const auto& e : GameConst::COMPLACE_MAP_LIST())
      if (e.index == index) return pack_layout(e.default_map_data, color);
    return std::nullopt;
  }
  std::optional<int> moveNum;
  int matchTotal = 0;
  std::vector<int> statuses;
  std::map<int, std::vector<int>> overrides;
};

inline const nlohmann::ordered_json& shipped_setting() {
  // Read once, at the first call, then shared by all tests in the process; a test that wants to
  // alter it works on a copy.
  static const nlohmann::ordered_json setting = GameOperator::load_json_file("game_setting");
  return setting;
}

// Face up unless a fourth value says otherwise: {1, 9, id} is visible and {1, 9, id, 0} is hidden.
struct Placed {
  int col, row, id, visible = 1;
};

// A board on the shipped setting with every fake wired in.
class BoardFixture : public ::testing::Test {
 protected:
  BoardFixture() : board({&bus, &random, &dayStore, &rewards, &session}) {
    EXPECT_TRUE(board.initialize(shipped_setting()));
  }

  // Lays exactly these pieces. Ids not laid count as removed, so a test that passes the turn
  // lays both flags.
  void place(const std::vector<Placed>& pieces, std::string_view mode = GameConst::FANFAN_MODE,
             int state = GameConst::START_GAME_ROUND) {
    Layout layout{};
    for (const auto& p : pieces) layout[p.row - 1][p.col - 1] = {p.visible, p.id};
    board.set_game_mode(std::string(mode));
    board.load_game_chess(layout);
    // Set after the load, so the state asked for is the one the test starts in.
    board.set_game_state(state);
    bus.clear();
  }

  int id_at(int col, int row) const { return board.chess_at(cell_index(col, row)); }

  // The board holds the addresses of these fakes. Declared ahead of it, they are built before the
  // board and destroyed after it.
  RecordingBus bus;
  ScriptedRandom random;
  FakeDayStore dayStore;
  FakeRewards rewards;
  FakeSession session;
  GameChessBoard board;
};

}  // namespace game::testing
