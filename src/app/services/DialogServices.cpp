/*
 * Adapts the current controller, the host bridge and the managers to the small interfaces the
 * dialogs call. The constructor builds all adapters in one Objects block and installs each under
 * its interface; the destructor uninstalls them before the block is freed. The adapters in this
 * code hold no state: each call looks up its controller or manager afresh, so a dialog gets the
 * screen and data of that moment, or a neutral answer where a lookup is guarded.
 */
#include "src/app/services/DialogServices.h"

#include <string>

#include "engine/base/Log.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/controllers/LobbyProgress.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/pet/PetManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/ShareManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/services/SideDialogServices.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/alert/DeviceActions.h"
#include "src/app/views/alert/DialogStatistics.h"
#include "src/app/views/alert/LoadingCover.h"
#include "src/app/views/alert/PlayerFacts.h"
#include "src/app/views/alert/ScreenAlerts.h"
#include "src/app/views/root/LoadingRootLayer.h"

namespace app {
namespace {

using json = nlohmann::ordered_json;

// The cover of the current controller; nothing while no screen runs.
class ControllerLoadingCover final : public views::LoadingCover {
 public:
  // The two times are easy to swap: delaySeconds goes to delayShowTime and timeoutSeconds to
  // delayTime, so showLoading(text, 0.5, 10) sets 0.5 and 10 in that order. The cover is requested
  // as blocking in every case.
  void showLoading(std::string_view text, float delaySeconds, float timeoutSeconds) override {
    views::LoadingRootLayer* loading = layer();
    if (!loading) return;
    views::LoadingOptions options;
    options.delayShowTime = delaySeconds;
    options.needBlock = true;
    options.text = std::string(text);
    options.delayTime = timeoutSeconds;
    loading->showLoading(options);
  }
  void hideLoading() override {
    if (views::LoadingRootLayer* loading = layer()) loading->hideLoading();
  }

 private:
  // Asked for at each call and never stored, because the layer belongs to a controller that a
  // scene change can replace.
  static views::LoadingRootLayer* layer() {
    ControllerBase* controller = ControllerBase::current();
    return controller ? controller->getLoadingRootLayer() : nullptr;
  }
};

// Gives null while no controller is current, so callers have to check before they open an alert.
class ControllerAlerts final : public views::ScreenAlerts {
 public:
  views::AlertRootLayer* alertRoot() override {
    ControllerBase* controller = ControllerBase::current();
    return controller ? controller->getAlertRootLayer() : nullptr;
  }
};

class BridgeDeviceActions final : public views::DeviceActions {
 public:
  bool copyText(std::string_view text) override { return gAppMiddleMgr().device_copyString(text); }
  void callCustomerService() override { gAppMiddleMgr().device_callService(0, ""); }
  // The side dialogs' Android layout (the delayed close button) stays off in this build.
  bool isAndroid() override { return false; }
};

class ManagerPlayerFacts final : public views::PlayerFacts {
 public:
  // Answers 0 both when the game module is absent and when its manager is null, so a dialog cannot
  // tell either from a player without matches.
  std::int64_t matchesPlayed() override {
    if (!gMgr().hasModule(ManagerPath::kGame)) return 0;
    game::GameManager* game = gMgr().getGameManager();
    return game ? game->getMatchTotal().total : 0;
  }
  std::int64_t invitedFriends(std::int64_t matchTotal) override {
    // The invitation data counts the friends who reached each match total.
    if (!gMgr().hasModule(ManagerPath::kShare)) return 0;
    return getShareManager().getMatchTotalData(matchTotal);
  }
  // Without a stored number the player counts as registered right now. That fallback is not
  // written back here, so a later call can give a later time.
  std::int64_t registerTime() override {
    const auto stored = UserDefaultManager::shared().getValueForKey(kRegisterTime, nullptr);
    return stored.is_number() ? stored.get<std::int64_t>() : KVTime::shared().GetCurrentTime();
  }
  int registerDay() override { return getUserManager().getRegisterDay(); }
  std::int64_t playerLevel() override { return getUserManager().getUserData().level; }
  std::optional<std::string> rewardConfigTag() override { return getPetManager().getRdCfgTag(); }
};

// The events the statistics manager knows go to it; the others are only logged.
class ManagerDialogStatistics final : public views::DialogStatistics {
 public:
  using views::DialogStatistics::recordStat;
  // Names must match exactly. The cash-out and share events pass on only the label, and their
  // amount is dropped. An unknown event is logged with both values as JSON: "Foo" with label "a"
  // and amount 3 gives Foo;"a";3, the quotes around a included.
  void recordStat(std::string_view event, const json& label, const json& amount) override {
    STManager& st = gKVSTMgr();
    if (event == "HongzuanAlertClicked") st.stLEHongzuanAlertClicked(label, amount);
    else if (event == "AliCashoutAlertClicked") st.stLEAliCashoutAlertClicked(label);
    else if (event == "WxCashoutAlertClicked") st.stLEWxCashoutAlertClicked(label);
    else if (event == "RmbFuncActived") st.stLERmbFuncActived(label, amount);
    else if (event == "ShareGameAlertClicked") st.stLEShareGameAlertClicked(label);
    else engine::log(engine::LogLevel::Info, "SIDE", std::string(event) + ";" + label.dump() + ";" + amount.dump());
  }
};

}  // namespace

// Holds the adapters by value, so they share one lifetime and their addresses stay fixed while the
// services point at them. A new service needs a member here, an install in the constructor and a
// matching removal in the destructor.
struct DialogServices::Objects {
  ControllerLoadingCover cover;
  ControllerAlerts alerts;
  BridgeDeviceActions device;
  ManagerPlayerFacts facts;
  ManagerDialogStatistics statistics;
  RunLobbyProgress lobby;
  ManagerVideoAds videos;
  HostAdPanels panels;
  DormantEndgameRecord endgame;
};

// The cast to the interface picks which service is installed; without it the argument would have
// the adapter's own type.
DialogServices::DialogServices() : objects_(std::make_unique<Objects>()) {
  views::installService(static_cast<views::LoadingCover*>(&objects_->cover));
  views::installService(static_cast<views::ScreenAlerts*>(&objects_->alerts));
  views::installService(static_cast<views::DeviceActions*>(&objects_->device));
  views::installService(static_cast<views::PlayerFacts*>(&objects_->facts));
  views::installService(static_cast<views::DialogStatistics*>(&objects_->statistics));
  installService(static_cast<LobbyProgress*>(&objects_->lobby));
  views::side::installService(static_cast<views::side::VideoAds*>(&objects_->videos));
  views::side::installService(static_cast<views::side::AdPanels*>(&objects_->panels));
  views::side::installService(static_cast<views::side::EndgameRecord*>(&objects_->endgame));
}

// Defined here because unique_ptr needs the complete Objects type to delete it. The body runs
// before objects_ is destroyed, so the adapters still exist while each service is set to null, in
// the reverse order of installing.
DialogServices::~DialogServices() {
  views::side::installService(static_cast<views::side::EndgameRecord*>(nullptr));
  views::side::installService(static_cast<views::side::AdPanels*>(nullptr));
  views::side::installService(static_cast<views::side::VideoAds*>(nullptr));
  installService(static_cast<LobbyProgress*>(nullptr));
  views::installService(static_cast<views::DialogStatistics*>(nullptr));
  views::installService(static_cast<views::PlayerFacts*>(nullptr));
  views::installService(static_cast<views::DeviceActions*>(nullptr));
  views::installService(static_cast<views::ScreenAlerts*>(nullptr));
  views::installService(static_cast<views::LoadingCover*>(nullptr));
}

}  // namespace app
