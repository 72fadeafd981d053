/*
 * Checks what the alert buttons do for each alert id, and in which order. The fixture replaces
 * routing, toasts, the current game and the host bridge with recorders that append to one shared
 * log, so a test can compare the whole sequence of effects as a list of strings. Each row clears
 * the log, sets the current controller, presses close, left or right through routing() and
 * compares. Whether the current controller has the start-alert chain decides if closing an alert
 * goes on to the next one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/controllers/protocals/AlertLayerProtocal.h"
#include "src/app/models/st/STManager.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/views/public/AlertLayerBase.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "tests/app/FakeRouting.h"
#include "tests/app/FakeServices.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

using Log = std::vector<std::string>;

// An alert that writes its hiding into the shared log.
class RecordingAlert : public views::AlertLayerBase {
 public:
  RecordingAlert(std::optional<int> id, Log& log) : log_(log) { setId(id); }
  // Logs first and then really hides, so tests can check both the order in the log and
  // getHiding().
  void hide(bool animated) override {
    log_.push_back("hide");
    AlertLayerBase::hide(animated);
  }

 private:
  Log& log_;
};

// An id-less alert that carries a level-up layer.
class LvupAlert : public RecordingAlert, public LvupLayerCarrier, public LvupConformHandler {
 public:
  // Keeps a second reference to the log because the one in RecordingAlert is private.
  explicit LvupAlert(Log& log) : RecordingAlert(std::nullopt, log), log_(log) {}
  // The alert acts as its own level-up layer; the cast is needed because the getter is const while
  // the handler it returns is not.
  LvupConformHandler* getLvupLayer() const override { return const_cast<LvupAlert*>(this); }
  void onLvupConform() override { log_.push_back("lvup"); }

 private:
  Log& log_;
};

// Stands for a lobby: implementing StartAlertChain is what tells it from the plain GameController
// used for a match. It records the step it is asked for and opens nothing.
class ChainController : public GameController, public StartAlertChain {
 public:
  explicit ChainController(Log& log) : log_(log) {}
  std::optional<bool> showStartAlert(int step) override {
    log_.push_back("chain " + std::to_string(step));
    return std::nullopt;
  }

 private:
  Log& log_;
};

// The host's copy and exit, in the shared log. A copy first logs the share statistics queued
// since the last look, so the log shows whether the statistic went out before the copy.
class LoggingBridge : public AppMiddleManager {
 public:
  // The success flag is held by reference, so a test can change the outcome of the copy after
  // SetUp has installed the bridge.
  LoggingBridge(Log& log, const bool& copyWorks) : log_(log), copyWorks_(copyWorks) {}
  bool device_copyString(std::string_view text) override {
    const auto& queued = gKVSTMgr().queued();
    // The index is kept between copies, so each statistic is logged once, even though the queue
    // goes on growing over the cases of a test.
    for (; seenStats_ < queued.size(); ++seenStats_)
      if (queued[seenStats_].id == STManager::kLEShareGameAlertClicked) log_.push_back("st160 " + queued[seenStats_].label);
    log_.push_back("copy " + std::string(text));
    return copyWorks_;
  }
  bool app_exit() override {
    log_.push_back("exit");
    return true;
  }

 private:
  Log& log_;
  const bool& copyWorks_;
  std::size_t seenStats_ = 0;
};

class LoggingToasts : public Toasts {
 public:
  explicit LoggingToasts(Log& log) : log_(log) {}
  using Toasts::showToast;
  using Toasts::showToastById;
  void showToast(std::string_view text, float) override { log_.push_back("toast " + std::string(text)); }
  void showToastById(int toastId, const nlohmann::ordered_json&) override {
    log_.push_back("toast id " + std::to_string(toastId));
  }

 private:
  Log& log_;
};

class AlertLayerProtocalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
    setAppMiddleMgr(std::make_unique<LoggingBridge>(log, copyWorks));
    scenes.emplace();
    (*scenes)->onEnter = [this](const testing::EnteredScene& entry) {
      // Builds lines such as "enter LobbyScene (none)". The arguments appear only when not null.
      // "(default)" means that no transition was given, "(none)" that an empty one was; any other
      // is written by name.
      std::string line = "enter " + entry.scene;
      if (!entry.args.is_null()) line += " " + entry.args.dump();
      line += entry.transition ? (entry.transition->empty() ? " (none)" : " " + *entry.transition) : " (default)";
      log.push_back(line);
    };
    game.emplace();
    (*game)->log = &log;
    toastLog.emplace(log);
    controller = ControllerBase::create();
  }
  void TearDown() override {
    // The controller goes first and the replacements after it, so nothing it does while being
    // destroyed finds them already gone.
    controller.reset();
    current.reset();
    toastLog.reset();
    game.reset();
    scenes.reset();
    setAppMiddleMgr(nullptr);
    services.reset();
    engine::Director::getInstance().reset();
  }
  AlertLayerProtocal& routing() { return controller->getAlertLayerProtocal(); }
  // The routing's current controller is the test's.
  void setCurrent(std::shared_ptr<GameController> c) {
    current = std::move(c);
    (*scenes)->current = current;
  }
  std::shared_ptr<RecordingAlert> alert(std::optional<int> id) { return std::make_shared<RecordingAlert>(id, log); }

  testing::QuietLog quiet;
  testing::TempWritableDir writable;
  testing::TestServices services;
  // Declared ahead of the recorders that hold references to it, so it is destroyed after them.
  Log log;
  bool copyWorks = true;
  std::optional<testing::FakeRouting> scenes;
  std::optional<testing::FakeCurrentGame> game;
  std::optional<testing::InFront<Toasts, LoggingToasts>> toastLog;
  std::shared_ptr<GameController> current;
  std::shared_ptr<ControllerBase> controller;
};

struct Row {
  const char* label;
  std::optional<int> id;
  bool lobby;  // the current controller has the start-alert chain
  Log expected;
};

TEST_F(AlertLayerProtocalTest, CloseHidesAndContinuesTheLobbyChainByAlertId) {
  // The id picks the step at which the chain goes on: 20 without an id or for the new pet packet,
  // 23 after items, 24 and 25 for the next two. The last three ids never continue it, and without
  // a chain the alert just hides.
  const std::vector<Row> rows = {
      {"no id, lobby", std::nullopt, true, {"hide", "chain 20"}},
      {"no id, match", std::nullopt, false, {"hide"}},
      {"new pet packet", AlertId::kNewPetHongzuan, true, {"hide", "chain 20"}},
      {"items", AlertId::kGotItems, true, {"hide", "chain 23"}},
      {"items, match", AlertId::kGotItems, false, {"hide"}},
      {"register packet", AlertId::kRegisterHongzuan, true, {"hide", "chain 24"}},
      {"cash-out centre", AlertId::kHongzuan, true, {"hide", "chain 25"}},
      {"network error, lobby", AlertId::kNetworkError, true, {"hide"}},
      {"maintenance", AlertId::kLoginBlockNotice, true, {"hide"}},
      {"exit", AlertId::kExit1, true, {"hide"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    log.clear();
    setCurrent(row.lobby ? std::make_shared<ChainController>(log) : std::make_shared<GameController>());
    auto a = alert(row.id);
    routing().alertDidClickedClose(*a);
    EXPECT_EQ(log, row.expected);
    EXPECT_TRUE(a->getHiding());
  }
}

TEST_F(AlertLayerProtocalTest, LeftButtonByAlertId) {
  // The order differs by id: a network error enters the lobby before it hides, while maintenance
  // hides before the program exits. With no id, the left button does not continue the chain even
  // in the lobby.
  const std::vector<Row> rows = {
      {"network error", AlertId::kNetworkError, false,
       {R"(enter LobbyScene {"failedCode":9,"toast":"当前未登录账号,只能进行单机游戏"} (default))", "hide"}},
      {"no id", std::nullopt, true, {"hide"}},
      {"exit", AlertId::kExit1, false, {"hide"}},
      {"share", AlertId::kShareGame, false, {"hide"}},
      // "退出" of the maintenance notice ends the program.
      {"maintenance", AlertId::kLoginBlockNotice, false, {"hide", "exit"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    log.clear();
    setCurrent(row.lobby ? std::make_shared<ChainController>(log) : nullptr);
    routing().alertDidClickedLeft(*alert(row.id), nullptr);
    EXPECT_EQ(log, row.expected);
  }
  log.clear();
  LvupAlert lvup(log);
  routing().alertDidClickedLeft(lvup, nullptr);
  // The level-up layer is told before the alert hides, and the alert is recognised by the
  // interface it carries, since it has no id.
  EXPECT_EQ(log, (Log{"lvup", "hide"}));
}

TEST_F(AlertLayerProtocalTest, RightButtonByAlertId) {
  // Order matters here as well: leaving the table logs "leave" before the alert hides and the
  // lobby is entered last, while the network error changes scene first. A single "exit" shows that
  // the program is ended once.
  const std::vector<Row> rows = {
      {"exit: one exit, the app's", AlertId::kExit1, false, {"hide", "exit"}},
      {"login refused", AlertId::kLoginRefuse, false, {"hide", "exit"}},
      {"restart", AlertId::kRestartGame, false, {"hide", "exit"}},
      {"data error", AlertId::kDataError, false, {"hide", "exit"}},
      {"leave the table", AlertId::kLeaveLoseTable, false, {"leave", "hide", "enter LobbyScene (none)"}},
      {"drop out", AlertId::kDropLoseConfirm, false, {"drop", "hide"}},
      {"network error", AlertId::kNetworkError, false, {"enter AuthorizeScene (none)", "hide"}},
      // "重试" logs in afresh, which asks for the notice again should the server still be down.
      {"maintenance", AlertId::kLoginBlockNotice, false, {"hide", "enter LoginScene (none)"}},
      {"no id", std::nullopt, true, {"hide"}},
      {"items", AlertId::kGotItems, true, {"hide"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    log.clear();
    setCurrent(row.lobby ? std::make_shared<ChainController>(log) : nullptr);
    routing().alertDidClickedRight(*alert(row.id), nullptr);
    EXPECT_EQ(log, row.expected);
  }
}

TEST_F(AlertLayerProtocalTest, ShareCopiesTheAddInfoAndToastsTheOutcome) {
  struct Case {
    const char* label;
    RoutingPayload record;
    bool copyWorks;
    Log expected;
  };
  // The statistic is queued before the copy is tried, so it counts the click even when the copy
  // fails. Without addInfo a fixed text is copied in its place.
  const std::vector<Case> cases = {
      {"copied", {{"id", AlertId::kShareGame}, {"addInfo", "来下军棋 https://x.example/s"}}, true,
       {"st160 0", "copy 来下军棋 https://x.example/s", "toast 拷贝成功"}},
      {"copy failed", {{"id", AlertId::kShareGame}, {"addInfo", "abc"}}, false,
       {"st160 0", "copy abc", "toast 拷贝失败"}},
      {"no addInfo", {{"id", AlertId::kShareGame}}, true, {"st160 0", "copy 分享内容未设置", "toast 拷贝成功"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    log.clear();
    copyWorks = c.copyWorks;
    auto share = mvc::LayerBase::create<views::NormalAlertLayer>(c.record);
    routing().alertDidClickedRight(*share, nullptr);
    EXPECT_EQ(log, c.expected);
    // This alert is a real one that does not write to the log, so its hiding has to be read from
    // the alert itself.
    EXPECT_TRUE(share->getHiding()) << "hidden whatever the copy did";
  }
}

// Calls the controller instead of routing() and expects the same result as the matching row of the
// close test.
TEST_F(AlertLayerProtocalTest, ControllerForwardsTheAlertCallbacks) {
  setCurrent(std::make_shared<ChainController>(log));
  auto a = alert(AlertId::kHongzuan);
  controller->alertDidClickedClose(*a);
  EXPECT_EQ(log, (Log{"hide", "chain 25"}));
}

}  // namespace
}  // namespace app
