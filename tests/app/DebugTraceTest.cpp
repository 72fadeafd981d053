/*
 * Checks that one script error reaches the statistics report, the debug message, the alert and the
 * log, and that a failing listener does not restart that chain. The fixture puts recording fakes
 * in front of the statistics and the alert, points the log at a temporary folder and listens on
 * the bus. Tests that expect an announcement call installDebugTrace first; the others call
 * debugTrace without it.
 */
#include "src/app/DebugTrace.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/ErrorAlert.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

// Where an error happens, as the report names it.
class LobbyNamedScene final : public engine::Scene {
 public:
  // This string, not the C++ class name, is what the report's sceneName must hold.
  const char* getClassName() const override { return "LobbyScene"; }
};

class AlertsInto final : public ErrorAlert {
 public:
  void showErrorAlert(std::string_view title, std::string_view text) override {
    alerts.push_back(std::string(title) + "|" + std::string(text));
  }
  std::vector<std::string> alerts;
};

struct DebugListener : MsgTarget {
  std::vector<std::string> texts;
};

class DebugTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services.build();
    AppLog::shared().reset();
    AppLog::shared().setFolderProvider([this] { return dir.path(); });
    engine::Director::getInstance().runWithScene(std::make_shared<LobbyNamedScene>());
    // A message without "msg" is recorded as an empty string, so it still counts as an
    // announcement.
    regMsg(listener, [this](const MsgEvent& e) { listener.texts.push_back(e.msg().value("msg", "")); },
           kDebugMsgName);
  }
  void TearDown() override {
    uninstallDebugTrace();
    engine::Director::getInstance().reset();
  }

  std::vector<std::string> logLines() {
    AppLog::shared().reset();  // closes the file
    std::vector<std::string> lines;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      for (auto& line : testing::readLines(entry.path().string())) lines.push_back(line);
    }
    return lines;
  }

  testing::QuietLog quiet;
  testing::TempWritableDir dir;
  DebugListener listener;
  app::testing::TestServices services;
  app::testing::FakeStatistics statistics;
  app::testing::InFront<ErrorAlert, AlertsInto> alertsInFront;
  // Both references bind to lists inside the fakes above; members are built in declaration order,
  // so they must stay below them.
  std::vector<ClientErrorReport>& reports = statistics->reports;
  std::vector<std::string>& alerts = alertsInFront->alerts;
};

TEST_F(DebugTraceTest, ReportsLogsAnnouncesAndAlerts) {
  installDebugTrace();
  const std::string text = debugTrace("attempt to index a nil value", "stack traceback:\n\tf()");
  EXPECT_EQ(text, "SCRIPT ERROR: attempt to index a nil value\nstack traceback:\n\tf()");

  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].id, 104);
  EXPECT_EQ(reports[0].sceneName, "LobbyScene");
  // The report's text lacks the SCRIPT ERROR prefix that the returned text, the message and the
  // alert carry.
  EXPECT_EQ(reports[0].text, "attempt to index a nil value\nstack traceback:\n\tf()");

  EXPECT_EQ(listener.texts, (std::vector<std::string>{text}));
  if constexpr (kIsRelease) {
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(logLines().empty());
  } else {
    EXPECT_EQ(alerts, (std::vector<std::string>{"程序错误|" + text}));
    const auto lines = logLines();
    ASSERT_FALSE(lines.empty());
    // The text spans several lines in the file, so only its first one is matched.
    EXPECT_NE(lines[0].find("INFO] SCRIPT ERROR: attempt to index a nil value"), std::string::npos)
        << lines[0];
  }
}

// SetUp has already registered the listener, so the silence comes from installDebugTrace not
// having been called.
TEST_F(DebugTraceTest, BeforeTheBusIsReadyNothingIsAnnounced) {
  debugTrace("early");
  EXPECT_TRUE(listener.texts.empty());
  EXPECT_TRUE(alerts.empty());
}

TEST_F(DebugTraceTest, WithoutATraceTheCallersStackIsTaken) {
  const std::string text = debugTrace("no trace given");
  // The frames depend on the caller and the build, so only the message, the header and the start
  // of a frame are matched.
  EXPECT_NE(text.find("no trace given\nstack traceback:\n\t"), std::string::npos) << text;
}

TEST_F(DebugTraceTest, AFailingBusListenerReachesTheHandlerAndTheOthersStillRun) {
  installDebugTrace();
  MsgTarget thrower, after;
  int afterRuns = 0;
  // Registered ahead of the counting listener, so that afterRuns shows whether delivery goes on
  // past the exception.
  regMsg(thrower, [](const MsgEvent&) { throw std::runtime_error("listener broke"); }, "ping");
  regMsg(after, [&](const MsgEvent&) { ++afterRuns; }, "ping");
  sendMsg("ping");
  EXPECT_EQ(afterRuns, 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find("listener broke"), std::string::npos) << reports[0].text;
}

TEST_F(DebugTraceTest, AnErrorWhileHandlingOneIsOnlyLogged) {
  installDebugTrace();
  MsgTarget broken;
  // This throws while "first" is still being handled; a second round would raise the counts of
  // reports and recorded texts to 2.
  regMsg(broken, [](const MsgEvent&) { throw std::runtime_error("the alert broke"); }, kDebugMsgName);
  debugTrace("first");
  EXPECT_EQ(reports.size(), 1u) << "the listener's own failure does not start another round";
  EXPECT_EQ(listener.texts.size(), 1u);
}

}  // namespace
}  // namespace app
