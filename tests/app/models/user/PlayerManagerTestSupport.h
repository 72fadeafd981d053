/*
 * Gives manager tests a closed world in which a request goes nowhere until the test answers it. A
 * derived fixture passes its services structure through fill(), builds the manager on it and then
 * alternates calls with answer(), reading the effects from user, bus and toasts. The lambdas from
 * fill() point back into the fixture, so a manager must be destroyed before the fixture's members
 * are.
 */
#pragma once
// The managers of tasks, sign-in, invitations and mail on recording fakes: requests are kept and
// answered by the test, toasts and broadcasts are recorded, the player record and the per-player
// store are plain records, the clock is a number.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/app/models/user/PlayerManagerBase.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/FakeServices.h"
#include "tests/app/models/user/RedManagerTestSupport.h"

namespace app::testing {

class PlayerManagerFixture : public ServicesTest, public MsgTarget {
 public:
  static constexpr std::int64_t kNow = 1700000000;

 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    gMgr().reset();
    auto launcher = std::make_unique<TablesLauncher>();
    // The raw pointer is taken before ownership moves to the launcher slot; it is valid until
    // TearDown clears that slot.
    launcher_ = launcher.get();
    setAppToLaunch(std::move(launcher));
    replies.emplace();
    user = {{"pid", 6}, {"amount", 500}, {"signTotal", 2}, {"groupTag", "a"}, {"regTp", kNow - 1000}};
  }
  void TearDown() override {
    // Message handlers capture this fixture, so they are removed first, while it is still whole.
    unregAllMsg(*this);
    replies.reset();
    setAppToLaunch(nullptr);
    gMgr().reset();
    ServicesTest::TearDown();
  }

  void setTables(Value tables) {
    launcher_->tables = std::move(tables);
    // Resetting after the swap makes the next reader load the new tables instead of ones already
    // held.
    gMgr().reset();
  }

  void listen(std::initializer_list<const char*> names) {
    for (const char* name : names)
      regMsg(*this, [this](const MsgEvent& e) { bus.emplace_back(std::string(e.name), e.msg()); }, name);
  }

  void fill(PlayerServices& s) {
    // Offline, the request is refused with false and not recorded, so answer() finds nothing for
    // it.
    s.send = [this](const Value& data, RequestBase::Callback cb, std::string_view name, std::string*) {
      if (!online) return false;
      sent.push_back({std::string(name), data, std::move(cb)});
      return true;
    };
    s.now = [this] { return now; };
    s.userData = [this] { return user; };
    // Only these two properties reach the record, the second under another name: sign_total is
    // kept as signTotal. Other properties are dropped silently.
    s.updUserProperty = [this](const Value& props) {
      if (props.contains("amount")) user["amount"] = props["amount"];
      if (props.contains("sign_total")) user["signTotal"] = props["sign_total"];
    };
    s.playerValue = [this](std::string_view key, const Value& fallback) {
      auto it = store.find(key);
      return it == store.end() ? fallback : *it;
    };
    s.setPlayerValue = [this](std::string_view key, const Value& value) { store[std::string(key)] = value; };
    s.onPlayerChange = [this](std::function<void()> listener) { playerChange.push_back(std::move(listener)); };
    s.increaseDailyTaskData = [this](int task) { tasks.push_back(task); };
    s.taskCompleted = [this](const Value& id, const Value& desc) { completed.push_back({id, desc}); };
    s.awards = &awards;
  }

  // Answers the oldest unanswered request with server code `e` and data `d`.
  void answer(int e, Value d = Value::object()) {
    ASSERT_FALSE(sent.empty()) << "no request to answer";
    // The request is taken out of the list before its callback runs, since that callback may send
    // again and so change sent. With two waiting, the first answer() serves the older one.
    SentRequest req = std::move(sent.front());
    sent.erase(sent.begin());
    RequestBase request(req.data, req.callback, req.name);
    request.handleResponse(Value{{"E", e}, {"F", req.name}, {"D", std::move(d)}});
  }

  // Another player logged in: the per-player store is emptied, then the listeners run.
  void changePlayer(std::int64_t pid) {
    user["pid"] = pid;
    store = Value::object();
    for (auto& listener : playerChange) listener();
  }

  std::int64_t now = kNow;
  bool online = true;
  Value user;
  Value store = Value::object();
  std::vector<std::function<void()>> playerChange;
  std::vector<int> tasks;
  std::vector<std::pair<Value, Value>> completed;
  std::vector<SentRequest> sent;
  std::vector<std::string> toasts;
  std::vector<std::string> layerToasts;
  app::testing::InFront<Toasts, app::testing::LayerToastsApart> shownToasts{toasts, layerToasts};
  std::optional<app::testing::FakeReplies> replies;
  std::vector<std::pair<std::string, Value>> bus;
  std::shared_ptr<ScriptedRandom> random = std::make_shared<ScriptedRandom>();
  AdAwardRegistry awards;
  TablesLauncher* launcher_ = nullptr;
};

}  // namespace app::testing
