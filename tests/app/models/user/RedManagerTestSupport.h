/*
 * Runs a RedManager without network, device or real clock. make() puts the test's tables into the
 * launcher, builds the manager over the hooks from fakes() and calls init(). What the manager then
 * sends piles up in `sent` until answer() feeds a reply to the oldest entry, and what it changes
 * on the player lands in `user`, which the userData hook hands back on the next read. Tests steer
 * it by setting members such as `now`, `online` or `invited` between calls.
 */
#pragma once
// A red-packet manager on recording fakes: requests are kept and answered by the test, toasts
// and broadcasts are recorded, the player record is a plain record, the random source is
// scripted, the clock is a number.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/app/AppToLaunch.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameServices.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/network/RequestBase.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/FakeServices.h"
#include "tests/app/ServicesTestSupport.h"

namespace app::testing {

using Value = nlohmann::ordered_json;

// Draws given by the test, in order; a draw outside its range fails the test.
class ScriptedRandom final : public game::IGameRandom {
 public:
  // A range with no choice, such as 5 to 5, counts in `draws` but takes nothing from `script`, so
  // only real choices need scripting. Both failures are non-fatal: the draw still returns a value
  // and the test runs on.
  int uniform(int lo, int hi) override {
    ++draws;
    if (hi <= lo) return lo;
    if (script.empty()) {
      ADD_FAILURE() << "unscripted draw from " << lo << " to " << hi;
      return lo;
    }
    int v = script.front();
    script.pop_front();
    EXPECT_TRUE(v >= lo && v <= hi) << v << " outside " << lo << ".." << hi;
    return v;
  }
  std::deque<int> script;
  int draws = 0;
};

// `tables` stays public so that make() can swap the tables after the launcher has been installed.
class TablesLauncher : public AppToLaunch {
 public:
  std::optional<LaunchValue> getGameParam() override { return tables; }
  LaunchValue tables = LaunchValue::object();
};

// A settings row {id, value = JSON text}.
inline Value settingRow(const std::string& id, const Value& value) { return {{"id", id}, {"value", value.dump()}}; }

// Keeps the callback with the request, so a reply can be delivered long after send() has returned.
struct SentRequest {
  std::string name;
  Value data;
  RequestBase::Callback callback;
};

class RedManagerFixture : public ServicesTest, public MsgTarget {
 public:
  static constexpr std::int64_t kNow = 1700000000;

 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    gMgr().reset();
    auto launcher = std::make_unique<TablesLauncher>();
    // The plain pointer is taken before the move gives the launcher away; it must not be used once
    // TearDown() has replaced the launcher.
    launcher_ = launcher.get();
    setAppToLaunch(std::move(launcher));
    replies.emplace();
    user = {{"pid", 6}, {"level", 3}, {"dw", 1}, {"exp", 250}, {"amount", 500}, {"signTotal", 2},
            {"adTotal", 4}, {"rdTotal", 900}, {"groupTag", "a"}, {"onceOpt", 0}};
  }
  // The manager goes first, because its hooks capture this fixture and it holds a pointer to
  // `awards`. The base class is torn down last, mirroring SetUp().
  void TearDown() override {
    red.reset();
    unregAllMsg(*this);
    replies.reset();
    setAppToLaunch(nullptr);
    gMgr().reset();
    ServicesTest::TearDown();
  }

  void listen(std::initializer_list<const char*> names) {
    for (const char* name : names)
      regMsg(*this, [this](const MsgEvent& e) { bus.emplace_back(std::string(e.name), e.msg()); }, name);
  }

  // Most hooks read the fixture at call time, so changing `now` or `user` affects a running
  // manager. `random` is copied as a shared pointer: script the existing object, since assigning a
  // new one after make() has no effect.
  RedServices fakes() {
    RedServices s;
    // Offline, nothing is recorded and the callback is dropped, so there is no request left to
    // answer.
    s.send = [this](const Value& data, RequestBase::Callback cb, std::string_view name, std::string*) {
      if (!online) return false;
      sent.push_back({std::string(name), data, std::move(cb)});
      return true;
    };
    s.now = [this] { return now; };
    s.random = random;
    s.userData = [this] { return user; };
    // Takes snake_case keys and writes the camelCase ones of `user`; keys other than these five
    // are ignored.
    s.updUserProperty = [this](const Value& props) {
      if (props.contains("amount")) user["amount"] = props["amount"];
      if (props.contains("exp")) user["exp"] = props["exp"];
      if (props.contains("level")) user["level"] = props["level"];
      if (props.contains("sign_total")) user["signTotal"] = props["sign_total"];
      if (props.contains("ad_total")) user["adTotal"] = props["ad_total"];
    };
    s.setOnceOpt = [this](int v) { user["onceOpt"] = v; };
    s.setAlipayData = [this](const std::string& account, const std::string& name) {
      alipay = {{"account", account}, {"name", name}};
    };
    s.vemoDeviceInfo = [] { return Value{{"tuid", "T-1"}, {"tk", "K-1"}}; };
    // With the default pid 6 the remainder is 2, so position 104 is true and 108 is false. Other
    // positions are false for every pid.
    s.chbcTester = [this](int pos) {
      std::int64_t m = user.value("pid", 0) % 4;
      return pos == 108 ? (m == 0 || m == 1) : pos == 104 ? (m == 0 || m == 2) : false;
    };
    s.registerDay = [this] { return registerDay; };
    s.setRecordTotal = [this](int group, std::int64_t total) {
      user[group == 5 ? "signTotal" : group == 2 ? "adTotal" : "rdTotal"] = total;
    };
    s.adTotal = [this] { return user.value("adTotal", 0); };
    s.matchTotal = [this] { return matchTotal; };
    s.setMatchTotals = [this](const Value& totals) {
      if (totals.contains("match_total")) matchTotal = totals["match_total"];
    };
    s.increaseDailyTaskData = [this](int task) { tasks.push_back(task); };
    s.finishedInviteCount = [this](int) { return invited; };
    s.awards = &awards;
    return s;
  }

  // A manager over the given tables.
  RedManager& make(Value tables) {
    // `user`, `sent` and `bus` are left as they are, so a second make() acts like a new manager
    // for the same player.
    launcher_->tables = std::move(tables);
    gMgr().reset();
    red = std::make_unique<RedManager>(fakes());
    red->init();
    return *red;
  }

  // Answers the oldest unanswered request with server code `e` and data `d`.
  void answer(int e, Value d = Value::object()) {
    ASSERT_FALSE(sent.empty()) << "no request to answer";
    // The entry is moved out and erased before the reply runs, because the callback may send again
    // and so change `sent`.
    SentRequest req = std::move(sent.front());
    sent.erase(sent.begin());
    RequestBase request(req.data, req.callback, req.name);
    request.handleResponse(Value{{"E", e}, {"F", req.name}, {"D", std::move(d)}});
  }

  std::int64_t now = kNow;
  bool online = true;
  Value user;
  Value alipay;
  int matchTotal = 0;
  int registerDay = 1;
  int invited = 0;
  std::vector<int> tasks;
  std::vector<SentRequest> sent;
  std::vector<std::string> toasts;
  std::vector<std::string> layerToasts;
  // Refers to the two lists above, so it must stay declared after them.
  app::testing::InFront<Toasts, app::testing::LayerToastsApart> shownToasts{toasts, layerToasts};
  std::optional<app::testing::FakeReplies> replies;
  std::vector<std::pair<std::string, Value>> bus;
  std::shared_ptr<ScriptedRandom> random = std::make_shared<ScriptedRandom>();
  AdAwardRegistry awards;
  std::unique_ptr<RedManager> red;
  TablesLauncher* launcher_ = nullptr;
};

}  // namespace app::testing
