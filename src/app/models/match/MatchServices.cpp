/*
 * Joins the game core to the engine and the application: small adapters implement the core's
 * interfaces, and services() gathers them in one object. installMatchServices sets the core's log
 * and registers a module whose factory passes board() and session() to a new GameManager. The
 * core's calls then go out through an adapter to a singleton or to the running scene. The scene is
 * looked up at each call, so a change of scene needs no new wiring.
 */
#include "src/app/models/match/MatchServices.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameLog.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/views/match/GameUi.h"
#include "src/app/views/match/MatchRootLayer.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/match/MatchScreenManagers.h"
#include "src/app/controllers/ControllerBase.h"

namespace app {
namespace {

using Value = nlohmann::ordered_json;

class EngineGameLog final : public game::IGameLog {
 public:
  void write(game::LogLevel level, std::string_view tag, std::string_view message) override {
    engine::log(static_cast<engine::LogLevel>(level), tag, message);
  }
};
// The cast in write keeps the number unchanged, so both enums have to number their levels alike; a
// differing Error stops the build.
static_assert(static_cast<int>(game::LogLevel::Error) == static_cast<int>(engine::LogLevel::Error));

class BusService final : public game::IGameBus {
 public:
  void send(const std::string& name, const Value& payload) override { sendMsg(name, payload); }
};

class RandomService final : public game::IGameRandom {
 public:
  // An inverted range answers lo without drawing: uniform(5, 3) gives 5, and randomInt is called
  // only with lo not above hi.
  int uniform(int lo, int hi) override { return hi < lo ? lo : static_cast<int>(ex::randomInt(lo, hi)); }
};

class DayStoreService final : public game::IDayStore {
 public:
  Value getTodayValue(const std::string& key, const Value& fallback) override {
    return TodayManager::shared().getValueForKey(key, fallback);
  }
  void setTodayValue(const std::string& key, const Value& value) override {
    TodayManager::shared().setValueForKey(key, value);
  }
};

class ServerService final : public game::IMatchServer {
 public:
  bool sendGameServer(const Value& data, std::function<void(const game::ServerReply&)> callback,
                      const std::string& name) override {
    return gSocketClient().sendGameServer(
        data,
        [callback = std::move(callback)](RequestBase& request) {
          // The wrapper given to the socket is never empty, so an empty callback from the core has
          // to be caught here; calling it would throw.
          if (!callback) return;
          callback({request.getCode(), request.getResponseModel(), request.getRequestModel()});
        },
        name);
  }
};

class TimerService final : public game::IGameTimer {
 public:
  void performWithDelay(double seconds, std::function<void()> fn) override {
    // The scheduler passes a float that the core's function does not take, hence the wrapper. fn
    // has to hold a function, as an empty one throws when the timer fires.
    engine::Director::getInstance().getScheduler().scheduleOnce([fn = std::move(fn)](float) { fn(); },
                                                                 static_cast<float>(seconds));
  }
};

class ToastService final : public game::IToastSink {
 public:
  void addToast(const std::string& text) override {
    toasts().showToast(text);
  }
};

class ParamsService final : public game::IGameParams {
 public:
  Value getClientParam(const std::string& rowId, const std::string& key, const Value& fallback) override {
    return gMgr().getClientParam(rowId, key, fallback);
  }
  bool getBoolValue(const std::string& key) override { return gParamsManager().getBoolValue(key); }
};

class ClockService final : public game::IGameClock {
 public:
  long long GetCurrentTime() override { return KVTime::shared().GetCurrentTime(); }
};

// The running scene as the session sees it: the match screen's overlay and the turns.
class SceneService final : public game::IMatchScene {
 public:
  void startMatching() override {
    auto* controller = views::currentController();
    // A missing controller and a scene with another kind of root both end in null, so the request
    // has no effect outside the match screen.
    auto* root = controller ? dynamic_cast<views::MatchRootLayer*>(controller->getSceneRootLayer()) : nullptr;
    if (root) root->startMatching();
  }
  // Any end of play (resignation, draw, time-out, leaving) stops the pending computer move and
  // both rings, as the end by the rules does.
  void stopTurns() override { game::GameUi::stop_turns(); }
};

// The settlement's daily-task steps go to the task manager.
class TaskService final : public game::IDailyTasks {
 public:
  void increaseDailyTaskData(int group) override { getTaskManager().increaseDailyTaskData(group); }
};

// A capture's rewards: the match tasks of the task manager, the red-packet piece settings of the
// reward manager, and the amount pop-up on the running scene (which pays through its video).
class RewardService final : public game::IGameRewards {
 public:
  game::RedChessData getRedChessData() override { return getRedManager().getRedChessSettings(); }
  void increaseMatchTaskData(int taskId) override { getTaskManager().increaseMatchTaskData(taskId); }
  void showGotAmountAlert(const Value& options) override {
    auto* controller = views::currentController();
    // Without a controller or an alert layer the pop-up is dropped; it is not kept for a later
    // scene.
    if (auto* alerts = controller ? controller->getAlertRootLayer() : nullptr) alerts->showGotAmountAlert(options);
  }
};

// What the game manager and its board work with, for the rest of the process.
struct MatchServices {
  EngineGameLog log;
  BusService bus;
  RandomService random;
  DayStoreService dayStore;
  ServerService server;
  TimerService timer;
  ToastService toast;
  ParamsService params;
  ClockService clock;
  SceneService scene;
  TaskService tasks;
  RewardService rewards;

  // The pointers lead into this object, so it has to stay in place for as long as the game manager
  // lives.
  game::GameServices board() { return {&bus, &random, &dayStore, &rewards, nullptr}; }
  game::GameSessionServices session() {
    game::GameSessionServices s;
    s.server = &server;
    s.timer = &timer;
    s.toast = &toast;
    s.params = &params;
    s.clock = &clock;
    s.scene = &scene;
    s.user = &views::managerPlayerRecord();
    s.store = &views::managerPlayerStore();
    s.tasks = &tasks;
    return s;
  }
};

MatchServices& services() {
  static MatchServices* instance = new MatchServices();  // never released: the manager outlives scenes
  return *instance;
}

// Handed to the game manager as its file reader, which keeps the engine's file access out of the
// core.
std::optional<std::string> readPackagedFile(const std::string& name) {
  return engine::FileUtils::getInstance().getDataFromFile(name);
}

}  // namespace

void installMatchServices(Manager& registry) {
  // The log is set at once while the manager is made on request, so core code that runs earlier
  // already has it.
  game::setGameLog(&services().log);
  Manager::Module module;
  module.type = typeid(game::GameManager);
  module.make = [] {
    // The cast to void keeps the control block made for GameManager, so the last release still
    // runs its destructor. The pointer's value is that of the GameManager itself, which init
    // relies on when it casts back.
    return std::static_pointer_cast<void>(
        std::make_shared<game::GameManager>(services().board(), services().session(), readPackagedFile));
  };
  module.init = [](void* manager) { static_cast<game::GameManager*>(manager)->init(); };
  // The registry's clear step does nothing here, so the manager keeps its state.
  module.clear = [](void*) {};
  module.asBase = [](void*) -> ManagerBase* { return nullptr; };  // it takes no server push
  registry.addModule(ManagerPath::kGame, std::move(module));
}

}  // namespace app
