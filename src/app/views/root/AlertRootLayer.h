#pragma once
// The scene's stack of modal alerts (z 200 under the controller). Every dialog is pushed here:
// the layer owns it as a child, keeps the push order, draws the alerts whose id is a "top id"
// above all others, gives the back key to the last pushed alert, and closes alerts singly, by id
// or all at once. The builders open each dialog of the game by one call.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/WeakRef.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/views/public/AlertDelegates.h"

namespace app::views {

class SceneController;

class AlertLayerBase;
class NormalAlertLayer;

class AlertRootLayer : public mvc::LayerBase, public AlertCloseObserver {
 public:
  using json = nlohmann::ordered_json;
  using AlertArr = std::vector<engine::WeakRef<AlertLayerBase>>;

  static constexpr int kTopZOrder = 100;
  static constexpr int kNormalZOrder = 0;
  static constexpr std::string_view kDataErrorHead = "游戏数据错误 !!!!!!\n";
  static constexpr std::string_view kNotLoggedInPid = "未登录";

  // `controller` of the record, when given, is not read: a JSON record cannot carry the node,
  // so the controller tells the layer with setController right after making it.
  explicit AlertRootLayer(const mvc::ViewArgs& args = nullptr);
  ~AlertRootLayer() override;
  const char* getClassName() const override { return "AlertRootLayer"; }

  // ---- fields ----
  // The live alerts in push order (the last is the top of the stack).
  std::vector<AlertLayerBase*> getAlertArr() const;
  void setAlertArr(const std::vector<AlertLayerBase*>& alerts);
  SceneController* getController() const;
  void setController(SceneController* controller);
  const std::set<int>& getTopIdMap() const { return topIdMap_; }
  void setTopIdMap(std::set<int> ids) { topIdMap_ = std::move(ids); }
  void addTopId(int id) { topIdMap_.insert(id); }
  bool isTopId(std::optional<int> id) const { return id && topIdMap_.contains(*id); }

  // ---- the stack ----
  bool isExistsAlert() const { return getAlertCount() > 0; }
  int getAlertCount() const;
  // The last pushed alert gets the key; true (the key is used up) whenever an alert is stacked,
  // even when that alert refused to close.
  bool backKeyOnClicked();
  bool didClickedBackKey() { return backKeyOnClicked(); }
  // Stacks the alert and adds it as a child (z 100 for a top id, else 0); its button callbacks
  // go to the controller and its hiding to this layer. Refused (false, nothing added) for a
  // view that is no alert and while the controller shows a web view.
  bool pushAlertLayer(const std::shared_ptr<engine::Node>& view);
  // Closes from the top down the alerts that are not top ids (all, with `includeTop`), only
  // those the back key may close when `onlyBackClosable`. Alerts opened meanwhile stay.
  void popAllAlertLayer(bool includeTop = false, bool onlyBackClosable = false);
  // Takes the alert off the stack; "didCloseAllAlert" when that empties it.
  void didCloseAlertLayer(AlertLayerBase& alert) override;
  // The last pushed alert with the id; null for an absent id or none.
  AlertLayerBase* getAlertLayerWithId(std::optional<int> id) const;
  void removeAlertLayerWithId(std::optional<int> id);

  // ---- standard alerts ----
  // A message alert made from the record (it shows itself), pushed; null for a null record or
  // a refused push.
  NormalAlertLayer* addAlertLayer(const json& record);
  // The alert table's row of the id, filled with `params`; null for an absent id or no row.
  NormalAlertLayer* addAlertLayerWithConfig(std::optional<int> id, const json& params = nullptr);

  // ---- builders: the alert made, or null ----
  AlertLayerBase* showGainAwardAlert(const json& data, std::optional<int> fromAlertId = std::nullopt);
  AlertLayerBase* showGotAmountAlert(const json& data);
  AlertLayerBase* showExit();
  // The maintenance notice (id 58) with the resource server's text: it takes the place of a
  // shown network-error alert and is never shown twice; only its buttons close it.
  AlertLayerBase* showLoginBlockNotice(std::string_view content);
  AlertLayerBase* showDataErrorAlert(std::string_view text = {});
  AlertLayerBase* showAttestAlert(int index = 0);
  AlertLayerBase* showRevoteBoxAlert(const json& data);
  AlertLayerBase* showSettleAlert(const json& data);
  AlertLayerBase* showSettleFPAlert(const json& data);
  AlertLayerBase* showPhoneLoginAlert();
  AlertLayerBase* showHelpAlert(int index = 0);
  AlertLayerBase* showSettingAlert(const json& data = nullptr);
  AlertLayerBase* showMenuAlert();
  AlertLayerBase* showScoreAlert();
  AlertLayerBase* showProfileAlert();
  AlertLayerBase* showLevelInfoAlert();
  AlertLayerBase* showBindPhoneAlert();
  AlertLayerBase* showModeAlert();
  AlertLayerBase* showFinalPhaseAlert();
  AlertLayerBase* showRegisterHongzuanAlert();
  AlertLayerBase* showTXHisAlert();
  AlertLayerBase* showWxCashoutAlert(const json& data);
  AlertLayerBase* showWxCashoutHelpAlert();
  AlertLayerBase* showAliCashoutAlert(const json& data);
  AlertLayerBase* showAliCashoutRetAlert();
  AlertLayerBase* showHongzuanRuleAlert();
  AlertLayerBase* showMailAlert();
  AlertLayerBase* showMailDetail(const json& mail);
  // No notice service exists in this game: nothing is made.
  AlertLayerBase* showNotice();
  AlertLayerBase* showFeedbackAlert();
  AlertLayerBase* showShareAlert();
  AlertLayerBase* showTaskAlert(const json& data);
  AlertLayerBase* showHongBaoWumkAlert(const json& data);
  AlertLayerBase* showHongBaoWumkNewAlert(const json& data);
  AlertLayerBase* showRoundForceAlert(const json& data);
  // Asks for an alert id that does not exist: shows nothing, returns null.
  AlertLayerBase* showCallService();
  // The network-error alert (id 6) with the reason after its text, replacing every open dialog
  // but the top-id ones; it also hides the loading cover and closes the connection. Nothing at
  // all while the controller shows no network errors or a web view, or while a network-error
  // alert or the maintenance notice (id 58) is open. Only the lobby's can be dismissed.
  AlertLayerBase* showNetworkError(std::string reason = {});
  // Asks for an alert id that does not exist: shows nothing, returns null.
  AlertLayerBase* showGuestLoginHint(int limitId, std::string_view taskText);
  // Closes the alerts (top ids stay), hides the loading cover and closes the connection.
  AlertLayerBase* showLoginAgain();
  AlertLayerBase* showSwitchAccount();
  AlertLayerBase* showSignAlertLayer(const json& data);
  AlertLayerBase* showHongzuanAlert(int index = 0);
  AlertLayerBase* showHongzuanDrawAlert();
  AlertLayerBase* showHongzuanBoxAlert(const json& box);
  AlertLayerBase* showLoginHelpAlertLayer();
  AlertLayerBase* showPlacementMapLayer();
  AlertLayerBase* showGameSetFlagLayer();
  AlertLayerBase* showImportMapLayer();
  AlertLayerBase* showAdAlertLayer(const json& data);
  AlertLayerBase* showSelfAdAlertLayer(const json& data);
  AlertLayerBase* showPrivacyPolicyAlertLayer();
  AlertLayerBase* showVemoCashoutAlert(const json& data);
  // The card table's cash dialogs.
  AlertLayerBase* showAddCashAlert();
  AlertLayerBase* showWithdrawAlert();

 private:
  // Makes the view by name, pushes it and shows it when asked; a refused view is dropped.
  AlertLayerBase* showView(std::string_view viewName, const json& args, bool show);
  AlertLayerBase* pushed(const std::shared_ptr<engine::Node>& view);

  AlertArr alertArr_;
  engine::WeakRef<engine::Node> controller_;
  std::set<int> topIdMap_;
};

// Enters the layer under its factory name "AlertRootLayer".
void registerAlertRootLayerView();

}  // namespace app::views
