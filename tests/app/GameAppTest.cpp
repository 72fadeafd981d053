/*
 * Drives a GameApp through start, pause, return, day change, scene changes and exit, and compares
 * the calls it makes with exact lists. The scene host and the login session are fakes that write
 * into one shared FrameRecord, so the order between the two is checked as well, while bus messages
 * go to a separate Recorder. Time comes from a manual clock that starts at noon and moves only
 * when a test moves it; the director's timers advance separately through runFor and runFrames. The
 * stores write to a temporary folder, which lets a test open a second store and read what really
 * reached the file.
 */
#include "src/app/GameApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "src/app/GameController.h"
#include "src/app/models/login/LoginSession.h"
#include "src/app/scenes/SceneHost.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/utils/Utc8Time.h"
#include "tests/app/FakeServices.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

// 2024-03-09 12:00:00 at UTC+8.
const std::int64_t kNoon = utc8::fromCivil(2024, 3, 9, 12, 0, 0);

// Keeps names as the event carries them, not as they were registered: a listener for
// "didPauseTableSeat" records "DIDPAUSETABLESEAT", which is why the expected lists are in upper
// case.
struct Recorder : MsgTarget {
  std::vector<std::string> names;
  void listen(std::string_view name) {
    regMsg(*this, [this](const MsgEvent& e) { names.emplace_back(e.name); }, name);
  }
};

struct FakeController : GameController {
  std::vector<std::string> calls;
  // Records only whether there is a next controller, not which one, so the expected text does not
  // depend on the instance.
  void setWillEnterController(const std::shared_ptr<GameController>& next) override {
    calls.push_back(next ? "willEnter:other" : "willEnter:none");
  }
  void didShowScene(std::string_view name) override { calls.push_back("didShow:" + std::string(name)); }
  void addToast(std::string_view text) override { calls.push_back("toast:" + std::string(text)); }
};

class ExitCountingBridge : public AppMiddleManager {
 public:
  explicit ExitCountingBridge(int* count) : count_(count) {}
  bool app_exit() override {
    ++*count_;
    return false;  // the host refuses: the app ends the director itself
  }

 private:
  int* count_;
};

// What the application object asks of the scenes and of the session, into the test's calls.
struct FrameRecord {
  std::vector<std::string> calls;
  bool loggedIn = false;
  std::shared_ptr<FakeController> sceneController;
};

class RecordedScenes final : public SceneHost {
 public:
  explicit RecordedScenes(FrameRecord* record) : r_(record) {}
  std::shared_ptr<GameController> showScene(const SceneRequest& r) override {
    r_->calls.push_back("scene:" + r.name + "@" + std::to_string(r.time) + r.transition);
    // Null unless the test has set sceneController, so by default an entered scene has no
    // controller to notify.
    return r_->sceneController;
  }
  std::shared_ptr<GameController> runningSceneController() override { return r_->sceneController; }
  std::optional<std::string> runningSceneMusic() override { return std::nullopt; }

 private:
  FrameRecord* r_;
};

class RecordedSession final : public LoginSession {
 public:
  explicit RecordedSession(FrameRecord* record) : r_(record) {}
  void setIsLogin(bool on) override { r_->calls.push_back(on ? "setIsLogin:true" : "setIsLogin:false"); }
  // Read at each call, so a test can change loggedIn after the fake is installed.
  bool isSwitchSuccess() override { return r_->loggedIn; }
  void closeConnect() override { r_->calls.push_back("closeConnect"); }
  void stopSendHeadbeat() override { r_->calls.push_back("stopHeartbeat"); }
  void startSendHeadbeat() override { r_->calls.push_back("startHeartbeat"); }
  void clearEnterHomeTime() override { r_->calls.push_back("clearEnterHomeTime"); }

 private:
  FrameRecord* r_;
};

// FrameRecord is a base and not a member, so it is built before the fakes that point at it and
// destroyed after them, and tests can use its fields directly.
class GameAppTest : public ::testing::Test, protected FrameRecord {
 protected:
  // The director is reset before the services are built on it. The fakes stand in front and the
  // stores are loaded before the application object is made, so it never starts on the real scene
  // host or on empty stores.
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
    scenes.emplace(static_cast<FrameRecord*>(this));
    session.emplace(static_cast<FrameRecord*>(this));
    today.init();
    user.init();
    bus.listen("didPauseTableSeat");
    bus.listen("APP_ENTER_FOREGROUND_EVENT");
    bus.listen("kDidChangeDay");
    game = GameApp::create({&time, &today, &user, &audio});
  }
  // The application object goes first, while the fakes and stores it uses are still in place.
  // Clearing the bridge afterwards removes one that a test may have installed.
  void TearDown() override {
    game.reset();
    session.reset();
    scenes.reset();
    setAppMiddleMgr(nullptr);
    engine::Director::getInstance().reset();
  }

  // A fresh application object on the same stores, at noon again.
  void restart() {
    game.reset();
    engine::Director::getInstance().resume();
    // Lets anything the previous case left scheduled run out before the records are cleared;
    // otherwise a late message could land in the next case's list.
    engine::Director::getInstance().runFor(0.2);
    bus.names.clear();
    calls.clear();
    clock.set(static_cast<double>(kNoon));
    game = GameApp::create({&time, &today, &user, &audio});
  }

  std::int64_t storedPlayTime(const TodayManager& store) const {
    return store.getValueForKey(GameApp::kPlayTotalTimeKey, 0).get<std::int64_t>();
  }

  // First: the audio service below reads the bridge as it is made. SetUp builds the set afresh
  // once the director is reset.
  app::testing::TestServices services{"desktop"};
  testing::QuietLog quiet;
  testing::TempWritableDir dir;
  testing::FakeHost host{dir.path()};
  engine::ManualClock clock{static_cast<double>(kNoon)};
  // From here each object takes pointers to earlier ones: the time needs the clock, the day store
  // needs the host and the time, and the audio needs the user store. Members are built in this
  // order and destroyed in reverse, so moving one up would hand out a pointer to an object not yet
  // built.
  KVTime time{&clock};
  TodayManager today{&host, &time};
  UserDefaultManager user{&host};
  AudioManager audio{&user};
  Recorder bus;
  std::optional<app::testing::InFront<SceneHost, RecordedScenes>> scenes;
  std::optional<app::testing::InFront<LoginSession, RecordedSession>> session;
  std::unique_ptr<GameApp> game;
};

TEST_F(GameAppTest, RunEntersTheAuthorisationSceneWithoutTransitionAndStartsCounting) {
  game->run();
  // The list is exact, so it also shows that starting makes no recorded call on the session.
  EXPECT_EQ(calls, (std::vector<std::string>{"scene:AuthorizeScene@0.000000"}));
  EXPECT_EQ(game->enterTime(), kNoon);
  EXPECT_EQ(currentApp(), game.get());
}

TEST_F(GameAppTest, ReturnFromBackgroundLogsInAgainOnlyAfterMoreThan300Seconds) {
  struct Case {
    std::int64_t away;
    std::vector<std::string> calls;
    bool foregroundMsg;
  };
  // The limit itself still counts as a short absence: 300 seconds restart the heartbeat, 301 drop
  // the login and open LoginScene. The long case has no "stopHeartbeat" entry, so the heartbeat is
  // stopped on return as part of the restart and not on the way into the background.
  const Case cases[] = {
      {1, {"stopHeartbeat", "startHeartbeat"}, true},
      {300, {"stopHeartbeat", "startHeartbeat"}, true},
      {301, {"setIsLogin:false", "clearEnterHomeTime", "scene:LoginScene@0.000000"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.away);
    // A relogin leaves the out time set and the clock moved, so each case needs a new application
    // object at noon.
    restart();
    auto& director = engine::Director::getInstance();
    director.enterBackground();
    EXPECT_TRUE(director.isPaused());
    EXPECT_EQ(game->outTime(), kNoon);
    clock.advance(static_cast<double>(c.away));
    director.enterForeground();
    EXPECT_FALSE(director.isPaused());
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(game->outTime().has_value(), !c.foregroundMsg) << "a relogin leaves the out time set";
    // The bus is read after the director has run on, so messages sent with a delay are counted
    // too.
    director.runFor(0.2);
    const std::vector<std::string> expected =
        c.foregroundMsg ? std::vector<std::string>{"DIDPAUSETABLESEAT", "APP_ENTER_FOREGROUND_EVENT"}
                        : std::vector<std::string>{"DIDPAUSETABLESEAT"};
    EXPECT_EQ(bus.names, expected);
  }
}

TEST_F(GameAppTest, ForegroundWithoutPauseSendsNoForegroundMessage) {
  // Called directly, without enterBackground, so there is no out time to measure an absence from.
  game->onEnterForeground();
  engine::Director::getInstance().runFor(0.5);
  EXPECT_TRUE(bus.names.empty());
  EXPECT_TRUE(calls.empty()) << "no background time: nothing to restart";
}

TEST_F(GameAppTest, BackgroundWritesThePlayTimeAlthoughThePausedDirectorRunsNoTimers) {
  game->run();
  clock.advance(75);
  engine::Director::getInstance().enterBackground();
  // 75 seconds passed between run and the pause. With no save pending, the write cannot be waiting
  // for a timer that the paused director would not run.
  EXPECT_EQ(storedPlayTime(today), 75);
  EXPECT_FALSE(today.state().hasPendingSave());

  // A second store on the same folder has to read the file, so it cannot repeat a value held in
  // memory by the first.
  TodayManager reopened{&host, &time};
  reopened.init();
  EXPECT_EQ(storedPlayTime(reopened), 75) << "the count reached the file before the pause";
}

TEST_F(GameAppTest, PlayTimeCountsOnlyForwardAndAcrossMidnightIntoTheNewDay) {
  game->run();
  EXPECT_EQ(game->updatePlayTime(kNoon - 10), 0) << "an earlier time adds nothing";
  EXPECT_EQ(game->updatePlayTime(kNoon), 0);
  // Adding 0 seconds must not create the key.
  EXPECT_FALSE(today.data().contains(GameApp::kPlayTotalTimeKey));
  EXPECT_EQ(game->updatePlayTime(kNoon + 40), 40);
  // Repeating a time adds nothing, because the count runs from the last time given.
  EXPECT_EQ(game->updatePlayTime(kNoon + 40), 40);

  // From 23:00 to 01:00 the next day: the new day's total starts from 0 and takes both hours.
  const std::int64_t late = utc8::fromCivil(2024, 3, 9, 23, 0, 0);
  // Brings the count up to 23:00, which leaves 39600 seconds (noon to 23:00) on the old day. Had
  // the total carried over midnight, the result below would be 46800 instead of 7200.
  game->updatePlayTime(late);
  const std::int64_t after = late + 7200;
  clock.set(static_cast<double>(after));
  EXPECT_EQ(game->updatePlayTime(after), 7200);
}

TEST_F(GameAppTest, ExitRunsOnceAndWritesPendingSavesFirst) {
  int hostExits = 0;
  setAppMiddleMgr(std::make_unique<ExitCountingBridge>(&hostExits));
  game->run();
  // Drops the scene entry made by run, so the list below holds what exit did and nothing else.
  calls.clear();
  clock.advance(30);
  game->exit();
  // The second call must change nothing: one host exit and one "closeConnect" are expected for
  // both calls together.
  game->exit();
  EXPECT_EQ(hostExits, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"closeConnect"}));
  EXPECT_TRUE(engine::Director::getInstance().shouldQuit()) << "the host refused, the app ends itself";
  EXPECT_FALSE(today.state().hasPendingSave());
  TodayManager reopened{&host, &time};
  reopened.init();
  EXPECT_EQ(storedPlayTime(reopened), 30);
}

TEST_F(GameAppTest, DayChangeIsAnnouncedOnlyAfterTheFirstLogin) {
  struct Case {
    bool loggedIn;
    std::int64_t later;
    bool announced;
  };
  // One day later without a login stays silent, and so does one minute later on the same day; the
  // message needs both the login and a new date.
  const Case cases[] = {
      {false, 86400, false},
      {true, 60, false},
      {true, 86400, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.loggedIn ? "in" : "out") + " +" + std::to_string(c.later));
    bus.names.clear();
    clock.set(static_cast<double>(kNoon));
    // Takes noon as the day to compare with, so it has to follow the reset of the clock and come
    // before the clock advances.
    time.InitCheckIsSameDay();
    sceneController = std::make_shared<FakeController>();
    loggedIn = c.loggedIn;
    clock.advance(static_cast<double>(c.later));
    game->checkIsSameDay();
    EXPECT_EQ(bus.names, c.announced ? std::vector<std::string>{"KDIDCHANGEDAY"} : std::vector<std::string>{});
    const bool toasted = !sceneController->calls.empty();
    // The toast appears only in builds that are not releases, while the bus message is expected in
    // both.
    EXPECT_EQ(toasted, c.announced && !kIsRelease);
  }
}

TEST_F(GameAppTest, SceneGuardRefusesASecondChangeUntilTheTimePassed) {
  EXPECT_TRUE(game->enterScene("LobbyScene", nullptr, std::nullopt, 0.0f));
  EXPECT_FALSE(game->enterScene("MatchScene", nullptr, std::nullopt, 0.0f)) << "same frame";
  engine::Director::getInstance().runFrames(1);
  EXPECT_TRUE(game->canEnterScene()) << "time 0 reopens at the next tick";

  // An empty transition is none, whatever the time.
  EXPECT_TRUE(game->enterScene("MatchScene", nullptr, std::string(), 0.5f));
  // One frame is enough although 0.5 s was asked for: without a transition the time is dropped,
  // and the entry is recorded as "@0.000000".
  engine::Director::getInstance().runFrames(1);
  EXPECT_TRUE(game->canEnterScene());

  EXPECT_TRUE(game->enterScene("LoginScene"));  // fade of 0.5 s by default
  engine::Director::getInstance().runFor(0.4);
  EXPECT_FALSE(game->enterScene("LobbyScene"));
  // 0.4 s and 0.2 s add up to 0.6 s, past the 0.5 s fade.
  engine::Director::getInstance().runFor(0.2);
  EXPECT_TRUE(game->canEnterScene());
  // Five changes were requested and three are listed, so a refused one never reaches the scene
  // host.
  EXPECT_EQ(calls, (std::vector<std::string>{"scene:LobbyScene@0.000000", "scene:MatchScene@0.000000",
                                             "scene:LoginScene@0.500000FADE"}));
}

TEST_F(GameAppTest, ControllerIsHeldWeaklyAndFallsBackToTheRunningScene) {
  sceneController = std::make_shared<FakeController>();
  auto first = std::make_shared<FakeController>();
  auto second = std::make_shared<FakeController>();
  game->setController(first);
  game->setController(first);
  EXPECT_TRUE(first->calls.empty()) << "the same controller is not told about itself";
  game->setController(second);
  EXPECT_EQ(first->calls, (std::vector<std::string>{"willEnter:other"}));
  EXPECT_EQ(game->getController(), second);
  // Releases the last owner. The application object does not keep the controller alive, so it
  // answers with the running scene's controller.
  second.reset();
  EXPECT_EQ(game->getController(), sceneController);
}

// What the launcher may ask of the game: a toast reaches the current controller, and nothing holds
// the update alert back or refuses an exit, since no scene of this game has a seat.
TEST_F(GameAppTest, TheLaunchersFacadeToastsOnTheCurrentController) {
  GameLaunchToApp facade;
  auto controller = std::make_shared<FakeController>();
  game->setController(controller);
  facade.showToast("更新已下载");
  EXPECT_EQ(controller->calls, (std::vector<std::string>{"toast:更新已下载"}));
  EXPECT_TRUE(facade.shouldAutoShowUpdateAlert());
  EXPECT_TRUE(facade.shouldExit());
  game.reset();
  facade.showToast("nobody hears this");  // no application object: nothing happens
  EXPECT_EQ(controller->calls.size(), 1u);
}

TEST_F(GameAppTest, EnteredSceneControllerHearsItsName) {
  sceneController = std::make_shared<FakeController>();
  game->enterScene("LobbyScene");
  // The name arrives through the controller that the scene host returned, not through one set with
  // setController.
  EXPECT_EQ(sceneController->calls, (std::vector<std::string>{"didShow:LobbyScene"}));
}

TEST_F(GameAppTest, FirstEntryHoldsForTheWholeFirstRunOnly) {
  EXPECT_TRUE(game->isFirstEnterGame());
  // Asking must not use the answer up: it stays true for this application object, and the next one
  // on the same user store gets false.
  EXPECT_TRUE(game->isFirstEnterGame());
  game.reset();
  auto nextRun = GameApp::create({&time, &today, &user, &audio});
  EXPECT_FALSE(nextRun->isFirstEnterGame());
}

// The mapping is static and takes the platform as text, so it needs neither the fixture nor an
// application object.
TEST(GameAppPlatform, TypeByTargetPlatform) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"android", "1"}, {"windows", "1"}, {"ios", "2"}, {"mac", "2"}, {"linux", "2"}};
  for (auto [platform, type] : cases) EXPECT_EQ(GameApp::platformTypeFor(platform), type) << platform;
}

}  // namespace
}  // namespace app
