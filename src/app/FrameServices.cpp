/*
 * Puts the program's services, views and manager modules in place in a fixed order. Control
 * arrives by two routes: installFrameServices installs the start-up steps object, among others,
 * and that object's two hooks run registerAllViews and initNetworkServices. Both routes take their
 * service objects from one shared FrameObjects, so it does not matter which asks first. Two
 * helpers serve as callbacks: one gives the network clients their reply delay, the other shows the
 * user manager's data errors.
 */
#include "src/app/FrameServices.h"

#include "src/app/DormantServices.h"
#include "src/app/GameApp.h"
#include "src/app/GameController.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/manager.h"
#include "src/app/models/chess/ChessManager.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/models/match/MatchServices.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/sign/SignManager.h"
#include "src/app/models/user/MailManager.h"
#include "src/app/models/user/ShareManager.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/network/HttpClient.h"
#include "src/app/network/SocketClient.h"
#include "src/app/scenes/SceneFactory.h"
#include "src/app/services/AlertLoginNotice.h"
#include "src/app/services/DirectorSceneHost.h"
#include "src/app/services/FrameStartUpSteps.h"
#include "src/app/services/GameLoginSession.h"
#include "src/app/services/GameReplyEffects.h"
#include "src/app/services/ManagerStatistics.h"
#include "src/app/services/ScreenAds.h"
#include "src/app/services/TaskAdAccount.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/advertisement/ADTestAlertLayer.h"
#include "src/app/views/advertisement/SelfADAlertLayer.h"
#include "src/app/views/alert/CardTableDialogs.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/SideDialogViews.h"
#include "src/app/views/guide/GuideLayer.h"
#include "src/app/views/alert/LobbyDialogViews.h"
#include "src/app/views/alert/MatchDialogViews.h"
#include "src/app/views/alert/RewardDialogViews.h"
#include "src/app/views/alert/RummyDialogViews.h"
#include "src/app/views/table/RummyTableHalf.h"
#include "src/app/views/alert/SocialDialogs.h"
#include "src/app/views/alert/side/SideDialogViews.h"
#include "src/app/views/lobby/LobbyScreenServices.h"
#include "src/app/views/match/MatchScreenManagers.h"
#include "src/app/views/public/PublicViews.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/RootLayerViews.h"
#include "src/app/views/table/TableScreens.h"
#if !JUNQI_IS_RELEASE
#include "src/app/views/TestRootLayer.h"
#endif
#include "src/app/views/standins/PlaceholderAlertLayer.h"

namespace app {
namespace {

// Handed to both clients as a function, so each call reads the store afresh. A stored number is
// used as it is, the text "1.5" gives 1.5, and a missing key, a boolean or a null gives 0.
double storedNetDelay() {
  const auto value = UserDefaultManager::shared().getValueForKey(kTestNetDelayKey, 0);
  if (value.is_number()) return value.get<double>();
  // The debug panel stores what was typed.
  if (value.is_string()) {
    // stod throws on text without a leading number and on a value out of range; either then counts
    // as no delay. It stops after the leading number, so "2s" gives 2.
    try {
      return std::stod(value.get<std::string>());
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

// The frame's own service objects, made at their first install and kept for the process, as
// the services are.
struct FrameObjects {
  GameReplyEffects replies;
  FrameStartUpSteps startUp;
  DirectorSceneHost scenes;
  ManagerStatistics statistics;
  GameLoginSession session;
  AlertLoginNotice loginNotice;
  ScreenAds adScreen;
  TaskAdAccount adAccount;
};

FrameObjects& frameObjects() {
  // Nothing deletes this object, so its destructor does not run at process exit and the raw
  // pointers given to installService stay valid to the end.
  static auto* objects = new FrameObjects;
  return *objects;
}

// Looks the controller up when the error happens, so the alert goes to the screen current at that
// moment. Without an app, with a controller that is not a ControllerBase (the cast gives null) or
// without an alert layer, the text is dropped.
void showDataErrorAlert(std::string_view text) {
  auto* game = currentApp();
  auto controller = game ? std::dynamic_pointer_cast<ControllerBase>(game->getController()) : nullptr;
  if (auto* alerts = controller ? controller->getAlertRootLayer() : nullptr) alerts->showDataErrorAlert(text);
}

}  // namespace

void registerAllViews() {
  views::registerPublicViews();
  views::registerRootLayerViews();
#if !JUNQI_IS_RELEASE
  // Guarded by the preprocessor because the test layer's header is included under the same
  // condition; the two conditions must stay alike.
  views::registerTestViews();
#endif
  views::registerAlertRootLayerView();
  views::registerAdvertisementViews();
  views::registerMatchDialogViews();
  views::registerLobbyDialogViews();
  views::registerRewardDialogViews();
  views::registerCashoutDialogViews();
  views::registerSocialDialogViews();
  views::registerSideDialogViews();
  views::registerRummyDialogViews();
  views::installRummyTableHalf();
  views::registerCardTableDialogViews();
  views::registerSideViews();
  views::registerGuideViews();
  // Last: a placeholder never takes the name of a real view.
  views::registerStandinViews();
}

void FrameStartUpSteps::initNetworkLayer() { initNetworkServices(); }
void FrameStartUpSteps::initUiKit() { registerAllViews(); }

void initNetworkServices() {
  installService(&frameObjects().replies);
  // This is no template, so the branch is compiled in release builds too and storedNetDelay must
  // exist there; it is just not installed.
  if constexpr (!kIsRelease) {
    gSocketClient().setReplyDelaySource(storedNetDelay);
    gHttpClient().setReplyDelaySource(storedNetDelay);
  }
  gHttpClient().setLoginAgainHook([] { getLoginManager().loginAgain(true); });
  getLoginManager();  // binds the socket client's login flag
}

void installFrameServices() {
  FrameObjects& frame = frameObjects();
  installService(&frame.startUp);
  registerGameScenes();
  registerSceneViews();
  installService(&frame.scenes);
  // The dormant table: only development options and tests enter it.
  views::installTableScreens();
  installService(&frame.statistics);
  installMatchServices(gMgr());
  UserManager::Hooks userHooks;
  userHooks.showDataErrorAlert = showDataErrorAlert;
  installUserManager(gMgr(), std::move(userHooks));
  // Made at the login's hand-over, which also enters its video rewards in the award table.
  if (!gMgr().hasModule(ManagerPath::kRed)) gMgr().addManagerModule<RedManager>(ManagerPath::kRed);
  // Each check keeps a module already registered under its path, so a repeated install does not
  // replace it and lose its state.
  if (!gMgr().hasModule(ManagerPath::kTask)) gMgr().addManagerModule<TaskManager>(ManagerPath::kTask);
  if (!gMgr().hasModule(ManagerPath::kSign)) gMgr().addManagerModule<SignManager>(ManagerPath::kSign);
  if (!gMgr().hasModule(ManagerPath::kShare)) gMgr().addManagerModule<ShareManager>(ManagerPath::kShare);
  if (!gMgr().hasModule(ManagerPath::kMail)) gMgr().addManagerModule<MailManager>(ManagerPath::kMail);
  // No screen opens the tables; only tests and development options make this one.
  if (!gMgr().hasModule(ManagerPath::kChess)) installChessManager(gMgr());
  installDormantServices();
  views::installAdvertisementServices();
  // installService is overloaded by interface, and the cast names the one this object is
  // registered under. The next line does the same.
  installService(static_cast<AdScreen*>(&frame.adScreen));
  installService(static_cast<AdAccount*>(&frame.adAccount));
  // The match screen and its dialogs reach the player's record, tasks, videos and statistics.
  views::installMatchScreenManagers();
  views::setLobbySources(views::makeManagerLobbySources());
  installService(&frame.session);
  installService(&frame.loginNotice);
  // The error alert comes from the controller's "on.debug" listener: none is installed.
}

}  // namespace app
