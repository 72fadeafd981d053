/*
 * Checks how an event action id becomes an effect: entering a scene, opening a web address,
 * writing a warning, or nothing. The fake routing and the fake host write to one log, so a test
 * sees both kinds of effect in order, while console lines are captured separately. Calls go
 * through the controller or directly through its ActionProtocal.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "src/app/configs/EventActionConfig.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/controllers/protocals/ActionProtocal.h"
#include "src/app/controllers/protocals/AlertLayerProtocal.h"
#include "tests/app/FakeHost.h"
#include "tests/app/FakeRouting.h"

namespace app {
namespace {

using Payload = ActionProtocal::Payload;

// Logs each address opened beside the scenes entered, in the order they happen.
class LoggedHostActions : public testing::RecordedHostActions {
 public:
  // The log is borrowed, not owned, so it must outlive this object.
  explicit LoggedHostActions(std::vector<std::string>* log) : log_(log) {}
  bool openUrl(std::string_view url) override {
    log_->push_back("open " + std::string(url));
    return true;
  }

 private:
  std::vector<std::string>* log_;
};

class ActionProtocalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    scenes->onEnter = [this](const testing::EnteredScene& entry) {
      // Null arguments and a missing transition add nothing to the line, so a plain "enter
      // LobbyScene" also proves that neither was passed.
      log.push_back("enter " + entry.scene + (entry.args.is_null() ? "" : " " + entry.args.dump()) +
                    (entry.transition ? " transition" : ""));
    };
    controller = ControllerBase::create();
  }
  void TearDown() override {
    controller.reset();
    engine::Director::getInstance().reset();
  }
  ActionProtocal& actions() { return controller->getActionProtocal(); }

  testing::FakeRouting scenes;
  // Declared before host, which receives its address, so it is destroyed after host.
  std::vector<std::string> log;
  testing::InFront<HostActions, LoggedHostActions> host{&log};
  app::testing::FakeOutput output;
  // A reference into output, which therefore has to be declared, and so constructed, first.
  std::vector<std::string>& console = output->consoleLines;
  std::shared_ptr<ControllerBase> controller;
};

TEST(ActionProtocalIdsTest, ExistingIdsAreTheTableValues) {
  for (const NamedInt& row : kEventActionIdTable) EXPECT_TRUE(ActionProtocal::isExistActionById(row.value)) << row.key;
  EXPECT_EQ(kEventActionIdTable.size(), 22u);
  // 3 lies between ids that the tests below use without a warning, so a range check would not do.
  // An empty id does not exist either; -12345 is just its label in a failure message.
  for (std::optional<int> id : {std::optional<int>(0), std::optional<int>(3), std::optional<int>(-1),
                                std::optional<int>(99), std::optional<int>()})
    EXPECT_FALSE(ActionProtocal::isExistActionById(id)) << id.value_or(-12345);
}

TEST_F(ActionProtocalTest, ActionsWithoutAnEffectDoNothingAndReturnTheController) {
  // The ids all get the same filled-in parameters, so an action that did read a hall, game or tab
  // id would have something to act on and would show in the log.
  for (int id : {2, 17, 19, 20, 21, 22, 23, 6, 10, 11, 12, 26, 29, 30, 31, 32, 34, 36}) {
    SCOPED_TRACE(id);
    // Comparing addresses proves that the controller itself comes back, not a copy.
    EXPECT_EQ(&actions().doEventAction(id, {{"hallId", 1}, {"gameId", 3}, {"tabId", 2}}), controller.get());
  }
  // A missing id stays silent, unlike an unknown one such as 99, which writes a warning.
  EXPECT_EQ(&actions().doEventAction(std::nullopt), controller.get());
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(console.empty());
}

TEST_F(ActionProtocalTest, LobbyActionEntersTheLobbyWithTheDefaultTransition) {
  controller->doEventAction(EventActionId::kShowLobbyScene);
  EXPECT_EQ(log, (std::vector<std::string>{"enter LobbyScene"}));
}

TEST_F(ActionProtocalTest, UnknownIdWritesTheWarningLine) {
  EXPECT_EQ(&actions().doEventAction(99), controller.get());
  // The text is compared exactly, including its spelling and the space and tab before the id.
  EXPECT_EQ(console, (std::vector<std::string>{"Warning: unkown actionId \t99"}));
  EXPECT_TRUE(log.empty());
}

TEST_F(ActionProtocalTest, WebLinkOpensOnlyWebAddresses) {
  struct Case {
    Payload params;
    bool opens;
  };
  const std::vector<Case> cases = {
      {{{"link", "https://h5.example/notice"}}, true},
      {{{"link", "http://h5.example/a?b=1"}}, true},
      {{{"link", "file:///etc/passwd"}}, false},
      {{{"link", "intent://scan#Intent;end"}}, false},
      {{{"link", "javascript:alert(1)"}}, false},
      {{{"link", "https://"}}, false},
      {{{"link", ""}}, false},
      {{{"link", 35}}, false},
      {Payload::object(), false},
      {nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.dump());
    log.clear();
    controller->doEventAction(EventActionId::kOpenWebLink, c.params);
    if (c.opens) {
      // The link is read in this branch alone: operator[] on a const object needs the key to
      // exist, and some refused rows lack it or hold a number.
      EXPECT_EQ(log, (std::vector<std::string>{"open " + c.params["link"].get<std::string>()}));
    } else {
      EXPECT_TRUE(log.empty());
    }
  }
}

}  // namespace
}  // namespace app
