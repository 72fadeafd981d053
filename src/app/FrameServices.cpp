#include "src/app/FrameServices.h"

#include "src/app/AppHooks.h"
#include "src/app/DormantServices.h"
#include "src/app/GameApp.h"
#include "src/app/GameController.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/manager.h"
#include "src/app/models/advertisement/AdManager.h"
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
#include "src/app/network/RequestBase.h"
#include "src/app/network/SocketClient.h"
#include "src/app/scenes/SceneFactory.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/Toasts.h"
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

double storedNetDelay() {
  const auto value = UserDefaultManager::shared().getValueForKey(kTestNetDelayKey, 0);
  if (value.is_number()) return value.get<double>();
  // The debug panel stores what was typed.
  if (value.is_string()) {
    try {
      return std::stod(value.get<std::string>());
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

void toastOnController(std::string_view text) { toasts().showToast(text); }

// Logged in elsewhere: the session is over, and only a new authorisation starts another.
void endSession() {
  getLoginManager().closeConnect();
  UserDefaultManager::shared().setValueForKey(kLoginType, nullptr);
  if (auto* game = currentApp()) game->enterScene("AuthorizeScene", nullptr, std::nullopt, 0.0f);
}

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

void initNetworkServices() {
  RequestRules rules;
  rules.toast = [](std::string_view text, double) { toastOnController(text); };
  rules.endSession = endSession;
  rules.debugToastEnabled = [] {
    const auto on = UserDefaultManager::shared().getValueForKey(kShowDebugToastKey, false);
    return on.is_boolean() && on.get<bool>() && currentApp() && currentApp()->getController();
  };
  RequestBase::setRules(rules);
  if constexpr (!kIsRelease) {
    gSocketClient().setReplyDelaySource(storedNetDelay);
    gHttpClient().setReplyDelaySource(storedNetDelay);
  }
  gHttpClient().setLoginAgainHook([] { getLoginManager().loginAgain(true); });
  getLoginManager();  // binds the socket client's login flag
}

void installFrameServices() {
  AppHooks& hooks = appHooks();
  hooks.initUiKit = registerAllViews;
  hooks.initNetworkLayer = initNetworkServices;
  installSceneHooks();
  // The dormant table: only development options and tests enter it.
  views::installTableScreens();
  installStatisticsHooks();
  installMatchServices(gMgr());
  UserManager::Hooks userHooks;
  userHooks.showDataErrorAlert = showDataErrorAlert;
  installUserManager(gMgr(), std::move(userHooks));
  // Made at the login's hand-over, which also enters its video rewards in the award table.
  if (!gMgr().hasModule(ManagerPath::kRed)) gMgr().addManagerModule<RedManager>(ManagerPath::kRed);
  if (!gMgr().hasModule(ManagerPath::kTask)) gMgr().addManagerModule<TaskManager>(ManagerPath::kTask);
  if (!gMgr().hasModule(ManagerPath::kSign)) gMgr().addManagerModule<SignManager>(ManagerPath::kSign);
  if (!gMgr().hasModule(ManagerPath::kShare)) gMgr().addManagerModule<ShareManager>(ManagerPath::kShare);
  if (!gMgr().hasModule(ManagerPath::kMail)) gMgr().addManagerModule<MailManager>(ManagerPath::kMail);
  // No screen opens the tables; only tests and development options make this one.
  if (!gMgr().hasModule(ManagerPath::kChess)) installChessManager(gMgr());
  installDormantServices();
  views::installAdvertisementServices();
  // The match screen and its dialogs reach the player's record, tasks, videos and statistics.
  views::installMatchScreenManagers();
  views::setLobbySources(views::makeManagerLobbySources());
  AdManager::services().increaseDailyTaskData = [](int taskId, int count) {
    for (int i = 0; i < count; ++i) getTaskManager().increaseDailyTaskData(taskId);
  };
  hooks.addToast = toastOnController;
  hooks.setIsLogin = [](bool on) { getLoginManager().setIsLogin(on); };
  hooks.isSwitchSuccess = [] { return getLoginManager().isSwitchSuccess(); };
  hooks.closeConnect = [] { getLoginManager().closeConnect(); };
  hooks.showLoginBlockNotice = [](std::string_view content) {
    ControllerBase* controller = ControllerBase::current();
    if (auto* alerts = controller ? controller->getAlertRootLayer() : nullptr) alerts->showLoginBlockNotice(content);
  };
  hooks.stopSendHeadbeat = [] { gSocketClient().stopSendHeadbeat(); };
  hooks.startSendHeadbeat = [] { gSocketClient().startSendHeadbeat(); };
  hooks.clearEnterHomeTime = [] {
    if (auto* manager = gMgr().getGameManager()) manager->setEnterHomeTime(std::nullopt);
  };
  // The error alert comes from the controller's "on.debug" listener; showErrorAlert stays empty.
}

}  // namespace app
