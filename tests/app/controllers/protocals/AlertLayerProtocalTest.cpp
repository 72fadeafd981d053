#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/controllers/protocals/AlertLayerProtocal.h"
#include "src/app/views/public/AlertLayerBase.h"
#include "src/app/views/public/NormalAlertLayer.h"

namespace app {
namespace {

using Log = std::vector<std::string>;

// An alert that writes its hiding into the shared log.
class RecordingAlert : public views::AlertLayerBase {
 public:
  RecordingAlert(std::optional<int> id, Log& log) : log_(log) { setId(id); }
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
  explicit LvupAlert(Log& log) : RecordingAlert(std::nullopt, log), log_(log) {}
  LvupConformHandler* getLvupLayer() const override { return const_cast<LvupAlert*>(this); }
  void onLvupConform() override { log_.push_back("lvup"); }

 private:
  Log& log_;
};

class ChainController : public GameController, public StartAlertChain {
 public:
  explicit ChainController(Log& log) : log_(log) {}
  void showStartAlert(int step) override { log_.push_back("chain " + std::to_string(step)); }

 private:
  Log& log_;
};

class AlertLayerProtocalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    RoutingServices& s = routingServices();
    s.currentController = [this] { return current; };
    s.enterScene = [this](std::string_view scene, const RoutingPayload& args, std::optional<std::string> transition) {
      std::string line = "enter " + std::string(scene);
      if (!args.is_null()) line += " " + args.dump();
      line += transition ? (transition->empty() ? " (none)" : " " + *transition) : " (default)";
      log.push_back(line);
    };
    s.exitApp = [this] { log.push_back("exit"); };
    s.copyString = [this](std::string_view text) {
      log.push_back("copy " + std::string(text));
      return copyWorks;
    };
    s.didUserLeaveTable = [this] { log.push_back("leave"); };
    s.didUserDrop = [this] { log.push_back("drop"); };
    s.stShareGameAlertClicked = [this](std::string_view v) { log.push_back("st160 " + std::string(v)); };
    s.openUrl = [this](std::string_view url) {
      log.push_back("open " + std::string(url));
      return true;
    };
    s.toast = [this](std::string_view text) { log.push_back("toast " + std::string(text)); };
    controller = ControllerBase::create();
  }
  void TearDown() override {
    controller.reset();
    current.reset();
    resetRoutingServices();
    engine::Director::getInstance().reset();
  }
  AlertLayerProtocal& routing() { return controller->getAlertLayerProtocal(); }
  std::shared_ptr<RecordingAlert> alert(std::optional<int> id) { return std::make_shared<RecordingAlert>(id, log); }

  Log log;
  bool copyWorks = true;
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
    current = row.lobby ? std::make_shared<ChainController>(log) : std::make_shared<GameController>();
    auto a = alert(row.id);
    routing().alertDidClickedClose(*a);
    EXPECT_EQ(log, row.expected);
    EXPECT_TRUE(a->getHiding());
  }
}

TEST_F(AlertLayerProtocalTest, LeftButtonByAlertId) {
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
    current = row.lobby ? std::make_shared<ChainController>(log) : nullptr;
    routing().alertDidClickedLeft(*alert(row.id), nullptr);
    EXPECT_EQ(log, row.expected);
  }
  log.clear();
  LvupAlert lvup(log);
  routing().alertDidClickedLeft(lvup, nullptr);
  EXPECT_EQ(log, (Log{"lvup", "hide"}));
}

TEST_F(AlertLayerProtocalTest, RightButtonByAlertId) {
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
    current = row.lobby ? std::make_shared<ChainController>(log) : nullptr;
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
    EXPECT_TRUE(share->getHiding()) << "hidden whatever the copy did";
  }
}

TEST_F(AlertLayerProtocalTest, ControllerForwardsTheAlertCallbacks) {
  current = std::make_shared<ChainController>(log);
  auto a = alert(AlertId::kHongzuan);
  controller->alertDidClickedClose(*a);
  EXPECT_EQ(log, (Log{"hide", "chain 25"}));
}

}  // namespace
}  // namespace app
