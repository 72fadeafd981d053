/*
 * Runs a PetManager whose services are lambdas over the fixture's members: a test sets fields to
 * choose what the manager reads, and checks counters and vectors to see what it did. SetUp
 * prepares the message bus and random numbers, then make() builds and initialises the manager. Its
 * requests wait in a list until answer() runs their handler, so a reply comes when the test wants
 * it. step() runs the Director's time, while the manager's two clocks stay where the test puts
 * them. Bus messages are recorded for count() and last().
 */
#pragma once
// A pet manager on fakes: its tables, the two stores, the clocks, the alert, toasts, statistics
// and the player server are the fixture's, and its save file lives in a fresh folder.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Director.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/models/pet/PetManager.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app::pet::testing {

using Json = nlohmann::ordered_json;
using app::testing::QuietLog;
using app::testing::TempWritableDir;

// 2026-12-28 12:00:00 at UTC+8.
constexpr std::int64_t kNow = 1798430400;

// A request as the manager sent it. The handler is kept so that the reply can be given later, or
// more than once.
struct Sent {
  std::string name;
  Json body;
  PetReplyHandler handler;
};

class PetFixture : public ::testing::Test, public MsgTarget {
 public:
  // The bus is installed before the listeners register, because regMsg is given no bus of its own.
  // Clearing the random source and seeding with 7 makes each test start from the same numbers.
  void SetUp() override {
    engine::Director::getInstance().reset();
    installService(&busService);
    ex::setRandomSource({});
    ex::seedRandom(7);
    for (std::string_view name : {"event_land_egg", "event_start_landegg_timer", "event_add_gold", "event_guide_finished",
                                  "responseMatchPlunderData", "event_add_plunder_count", "event_change_trial"})
      regMsg(*this, [this](const MsgEvent& e) { bus.emplace_back(std::string(e.name), e.msg()); }, name);
  }
  // The manager goes first, while the bus and the Director it may use are still in place; the
  // listeners are dropped before the bus is uninstalled.
  void TearDown() override {
    pets.reset();
    unregAllMsg(*this);
    // The cast names the service to clear, since a bare nullptr carries no type to choose by.
    installService(static_cast<MsgManager*>(nullptr));
    // A source set by draws() captures this fixture, so it must not stay installed after it.
    ex::setRandomSource({});
    engine::Director::getInstance().reset();
  }

  // The lambdas capture this and read the fields at call time: a test may change a field after
  // make(), but the manager must not outlive the fixture.
  PetServices services() {
    PetServices s;
    s.send = [this](const Json& body, PetReplyHandler handler, std::string_view name) {
      // The request is recorded whatever sendAnswer says, so a send reported as false can still be
      // answered.
      sent.push_back({std::string(name), body, std::move(handler)});
      return sendAnswer;
    };
    s.deviceNow = [this] { return deviceNow; };
    s.now = [this] { return now; };
    s.isBeedChanged = [this] { return beedChanged; };
    s.userValue = [this](std::string_view key, const Json& fallback) {
      auto it = user.find(key);
      return it == user.end() ? fallback : *it;
    };
    s.setUserValue = [this](std::string_view key, const Json& value) { user[std::string(key)] = value; };
    s.saveUserStore = [this] { ++userSaves; };
    s.todayValue = [this](std::string_view key, const Json& fallback) {
      auto it = today.find(key);
      return it == today.end() ? fallback : *it;
    };
    s.setTodayValue = [this](std::string_view key, const Json& value) { today[std::string(key)] = value; };
    s.showDataErrorAlert = [this](std::string_view) { ++alerts; };
    s.showToastById = [this](int id) { toasts.push_back(id); };
    s.statistic = [this](int id, std::string label) { stats.emplace_back(id, std::move(label)); };
    s.isRdOpen = [this] { return rdOpen; };
    s.isMainlineGuideFinish = [this] { return guideFinished; };
    s.videoStatus = [this] { return videoStatus; };
    s.controllerClassName = [this] { return controller; };
    s.networkAvailable = [this] { return network; };
    // A name without a table gives nullopt; removing an entry from tables is how a test plays a
    // missing config.
    s.readConfig = [this](std::string_view name) -> std::optional<Json> {
      auto it = tables.find(std::string(name));
      if (it == tables.end()) return std::nullopt;
      return it->second;
    };
    // Same path as savePath(), so a test can write the file before make() or read it afterwards.
    s.savePath = [this] { return dir.file("zq_pdenv.data"); };
    s.showToast = [this](std::string_view text) { textToasts.emplace_back(text); };
    s.showDiamondNotenough = [this](std::string_view text) { diamondAlerts.emplace_back(text); };
    s.checkNetword = [this] { return network; };
    // From here several services share one text log, which keeps their relative order;
    // setSignDay(3), for example, adds "setSignDay 3".
    s.signDrawSuccess = [this](int) { calls.push_back("signDrawSuccess"); };
    s.setSignDay = [this](std::int64_t day) { calls.push_back("setSignDay " + std::to_string(day)); };
    s.receiptRelieve = [this] { calls.push_back("receiptRelieve"); };
    s.addAwardedCountById = [this](int pos, const Json& task) { calls.push_back("awarded " + std::to_string(pos) + " " + task.dump()); };
    s.addCompletedCountById = [this](int pos) { calls.push_back("completed " + std::to_string(pos)); };
    s.setAdTaskComplete = [this](int pos, const Json& task) { calls.push_back("taskComplete " + std::to_string(pos) + " " + task.dump()); };
    s.didGotDiamondFromStore = [this](const Json& gid) { calls.push_back("store " + gid.dump()); };
    s.setAdTotal = [this](std::int64_t n) { calls.push_back("adTotal " + std::to_string(n)); };
    s.setAllGuideComplete = [this] { calls.push_back("allGuideComplete"); };
    s.registerTime = [this] { return registerTime; };
    s.registerDay = [this] { return registerDay; };
    s.attestLevel = [this] { return attestLevel; };
    s.playTimeLimit = [this] { return playTimeLimit; };
    s.showAttestAlert = [this](std::optional<int> index) { attestAlerts.push_back(index); };
    return s;
  }

  // The old manager is destroyed before the new one is built. A second call therefore acts as a
  // restart over the same save file and stores.
  PetManager& make() {
    pets.reset();
    pets = std::make_unique<PetManager>(services());
    pets->init();
    return *pets;
  }
  static void step(double seconds) { engine::Director::getInstance().runFor(seconds); }
  std::string savePath() const { return dir.file("zq_pdenv.data"); }
  // Bus names are compared in upper case. A name that neither SetUp nor listen() registered counts
  // 0 even if it was sent.
  int count(std::string_view name) const {
    int n = 0;
    for (const auto& [msg, payload] : bus) n += msg == MsgManager::upperName(name);
    return n;
  }
  void listen(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
      regMsg(*this, [this](const MsgEvent& e) { bus.emplace_back(std::string(e.name), e.msg()); }, name);
  }
  // The payload of the last message of that name; null when none came.
  Json last(std::string_view name) const {
    // Searches from the back, so the newest message wins.
    for (auto it = bus.rbegin(); it != bus.rend(); ++it)
      if (it->first == MsgManager::upperName(name)) return it->second;
    return nullptr;
  }
  // Answers the last request of that name with a reply; false when none was sent.
  bool answer(std::string_view name, int code, Json data = Json::object()) {
    // The newest request of that name is answered and stays in the list, so another call answers
    // it again.
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->name == name) {
        PetReply reply{code, std::move(data), it->body};
        // Copied because the handler may send a new request, and growing the vector would
        // invalidate the iterator while the handler runs.
        auto handler = it->handler;
        handler(reply);
        return true;
      }
    return false;
  }
  // Names must match exactly here, unlike in count().
  int sentCount(std::string_view name) const {
    int n = 0;
    for (const Sent& s : sent) n += s.name == name;
    return n;
  }
  // Numbers the random source gives, in order; then lo.
  void draws(std::vector<std::int64_t> numbers) {
    // Numbers left from an earlier call are discarded.
    queue = std::deque<std::int64_t>(numbers.begin(), numbers.end());
    ex::setRandomSource([this](std::int64_t lo, std::int64_t hi) {
      if (queue.empty()) return lo;
      std::int64_t v = queue.front();
      queue.pop_front();
      // A number outside the asked range is pulled to its nearer end: 9 asked for in 1..5 gives 5.
      return std::clamp(v, lo, hi);
    });
  }
  // A pet table of levels 1..n with types 1 + level % 3 and food = level.
  static Json petTable(int n) {
    // Level 3, for example, gets type 1 (1 + 3 % 3), blood 30 and food 3.
    Json rows = Json::array();
    for (int level = 1; level <= n; ++level)
      rows.push_back({{"level", level}, {"type", 1 + level % 3}, {"blood", 10 * level}, {"property", 2}, {"food", level}});
    return rows;
  }

  MsgManager busService;
  QuietLog quiet;
  TempWritableDir dir;
  std::map<std::string, Json> tables{{"PetConfig", petTable(30)}};
  Json user = Json::object();
  Json today = Json::object();
  // Two separate clocks that start equal; a test can set them apart.
  std::int64_t deviceNow = kNow, now = kNow;
  int beedChanged = 0, alerts = 0, userSaves = 0, videoStatus = 0;
  bool rdOpen = true, guideFinished = true, network = true, sendAnswer = false;
  std::string controller = "LobbyController";
  std::vector<int> toasts;
  std::vector<std::pair<int, std::string>> stats;
  std::vector<Sent> sent;
  std::vector<std::string> textToasts, diamondAlerts, calls;
  std::optional<std::int64_t> registerTime;
  std::int64_t registerDay = 1;
  std::optional<int> attestLevel;
  int playTimeLimit = 0;
  std::vector<std::optional<int>> attestAlerts;
  std::vector<std::pair<std::string, Json>> bus;
  std::deque<std::int64_t> queue;
  // Declared last and so destroyed first, before the members its services refer to.
  std::unique_ptr<PetManager> pets;
};

}  // namespace app::pet::testing
