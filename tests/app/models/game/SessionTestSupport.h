/*
 * Lets a test drive a GameManager without network, real time or screen. The manager's calls go
 * into the fakes, which record them; the test then answers a waiting request, steps the timer or
 * changes a stored value, and reads the lists. ManagerFixture owns the fakes and hands their
 * addresses to the manager, so they have to outlive it. Replies and timers run their callbacks
 * inside the test's own call, so their effects can be checked on the next line.
 */
#pragma once
// Recording fakes of the game manager's services: the game socket, a stepped one-shot timer,
// toasts, parameters, the per-player store, the player record, tasks, clock and scene.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "src/app/models/game/GameManager.h"

namespace game::testing {

using json = nlohmann::ordered_json;

class FakeServer : public IMatchServer {
 public:
  struct Sent {
    std::string name;
    json data;
    std::function<void(const ServerReply&)> callback;
  };
  bool sendGameServer(const json& data, std::function<void(const ServerReply&)> callback,
                      const std::string& name) override {
    // A closed socket refuses the request: it is not recorded and its callback will not run.
    if (!open) return false;
    sent.push_back({name, data, std::move(callback)});
    // The queue holds positions in sent, not pointers, because growing the vector moves its
    // elements.
    pending.push_back(sent.size() - 1);
    return true;
  }
  // Answers the oldest request still waiting.
  void reply(int code, json data = nullptr) {
    ASSERT_FALSE(pending.empty()) << "no request is waiting";
    const Sent& s = sent[pending.front()];
    pending.pop_front();
    s.callback(ServerReply{code, std::move(data), s.data});
  }
  // A socket close: waiting requests get no reply.
  void drop() { pending.clear(); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& s : sent) out.push_back(s.name);
    return out;
  }

  bool open = true;
  std::vector<Sent> sent;
  // Positions in sent of the requests not yet answered, oldest first. Clearing it leaves sent
  // alone, so names() still lists dropped requests.
  std::deque<size_t> pending;
};

class FakeTimer : public IGameTimer {
 public:
  void performWithDelay(double seconds, std::function<void()> fn) override {
    timers.push_back({now + seconds, std::move(fn)});
  }
  // Time jumps to the end of the step before anything fires, so a delay started by a callback
  // counts from there. Due timers fire in the order they were added, not by deadline.
  void runFor(double seconds) {
    now += seconds;
    // The size is read again on each pass because a callback may add timers; one with delay 0
    // still fires in the same call.
    for (size_t i = 0; i < timers.size(); ++i) {
      // The small tolerance lets steps such as 0.1 + 0.2 reach a deadline of 0.3 in spite of
      // rounding.
      if (timers[i].fn && timers[i].at <= now + 1e-9) {
        // The function is moved out first, since a callback that adds a timer may relocate the
        // entries. The empty slot marks the timer as fired.
        auto fn = std::move(timers[i].fn);
        timers[i].fn = nullptr;
        fn();
      }
    }
  }
  struct Entry {
    double at;
    std::function<void()> fn;
  };
  double now = 0;
  std::vector<Entry> timers;
};

class FakeToasts : public IToastSink {
 public:
  void addToast(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

class FakeParams : public IGameParams {
 public:
  json getClientParam(const std::string& rowId, const std::string& key, const json& fallback) override {
    auto row = rows.find(rowId);
    // A stored false counts as missing and gives the fallback, while a stored 0 is returned as it
    // is.
    if (row == rows.end() || !row->second.contains(key) || row->second[key] == false) return fallback;
    return row->second[key];
  }
  // The count comes first because indexing would insert the key.
  bool getBoolValue(const std::string& key) override { return switches.count(key) && switches[key]; }
  std::map<std::string, json> rows;
  std::map<std::string, bool> switches;
};

class FakeStore : public IPlayerStore {
 public:
  json getValueForKey(const std::string& key, const json& fallback) override {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
  }
  void setValueForKey(const std::string& key, const json& value) override {
    values[key] = value;
    ++writes;
  }
  std::map<std::string, json> values;
  // Counts every write, also one that stores the value already there.
  int writes = 0;
};

class FakeUser : public IPlayerRecord {
 public:
  json getUserData() override { return user; }
  std::optional<json> getLevelData(int level) override {
    auto it = levels.find(level);
    if (it == levels.end()) return std::nullopt;
    return it->second;
  }
  // Keeps the whole record for the test, but merges just these three keys into user; other keys do
  // not show up in getUserData().
  void updUserProperty(const json& record) override {
    updates.push_back(record);
    for (const char* k : {"amount", "exp", "level"})
      if (record.contains(k)) user[k] = record[k];
  }
  json user = {{"level", 3}, {"dw", 1}, {"exp", 120}};
  std::map<int, json> levels;
  std::vector<json> updates;
};

class FakeTasks : public IDailyTasks {
 public:
  void increaseDailyTaskData(int group) override { groups.push_back(group); }
  std::vector<int> groups;
};

class FakeClock : public IGameClock {
 public:
  long long GetCurrentTime() override { return now; }
  // Time stands still unless a test changes this field.
  long long now = 1700000000;
};

class FakeScene : public IMatchScene {
 public:
  void startMatching() override { ++matching; }
  void stopTurns() override { ++stops; }
  int matching = 0;
  int stops = 0;
};

// A game manager with every fake wired in, created as the game creates it.
class ManagerFixture : public ::testing::Test {
 protected:
  ManagerFixture()
      : mgr({&bus, &random, &dayStore, &rewards, nullptr},
            {&server, &timer, &toasts, &params, &store, &user, &tasks, &clock, &scene}) {}
  void SetUp() override { mgr.init(); }

  // The deal of a new match, as the match screen runs it after the opening reply.
  void deal() {
    GameOperator::start_fanfanqi_game(mgr.get_game_chess_board(), GameConst::DIFFICULTY_LEVEL_NONE);
    // This fixture has no listener that resets the count when the pieces are dealt, so it is done
    // here.
    mgr.getGameData().moveNum = 0;
  }
  std::vector<std::pair<int, int>> history() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& r : mgr.getSettleHis()) out.push_back({r.result, r.reason});
    return out;
  }
  // The session's own broadcasts, in order.
  std::vector<std::string> broadcasts() const {
    std::vector<std::string> out;
    // The bus also carries the board's messages; filtering them out lets a test compare the
    // session's order alone.
    for (const auto& m : bus.messages)
      if (m.name == "event_enter_room" || m.name == "responseOpenMatch" || m.name == "responseCompleteMatch")
        out.push_back(m.name);
    return out;
  }

  RecordingBus bus;
  ScriptedRandom random;
  FakeDayStore dayStore;
  FakeRewards rewards;
  FakeServer server;
  FakeTimer timer;
  FakeToasts toasts;
  FakeParams params;
  FakeStore store;
  FakeUser user;
  FakeTasks tasks;
  FakeClock clock;
  FakeScene scene;
  // Declared last, so it is built after the fakes it points to and destroyed before them.
  GameManager mgr;
};

}  // namespace game::testing
