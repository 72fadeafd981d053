/*
 * Keeps a scene's modal alerts as an ordered list of weak references, while the node tree owns the
 * alerts themselves. Builders go through showView or addAlertLayer, and both end in
 * pushAlertLayer, which sets the targets, adds the child and announces the push. Closing runs the
 * other way: pops and removals call close() on the alert, and its entry leaves the list when
 * didCloseAlertLayer is called. The controller set by setController is consulted at push time, and
 * without one the web-view check is skipped. The network-error and login-again paths also clear
 * dialogs, hide the loading cover and close the connection.
 */
#include "src/app/views/root/AlertRootLayer.h"

#include <algorithm>
#include <cstdio>

#include "src/app/configs/AlertIdConfig.h"
#include "src/app/configs/EventConfig.h"
#include "src/app/configs/UmengConfig.h"
#include "src/app/manager.h"
#include "src/app/models/alert/AlertManager.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/public/AlertLayerBase.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "src/app/views/root/GuideRootLayer.h"
#include "src/app/views/root/LoadingRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"

namespace app::views {

namespace {

using json = AlertRootLayer::json;

// One factory for every builder; it holds no state of its own.
const mvc::AppBase& viewFactory() {
  static const mvc::AppBase factory;
  return factory;
}

// The network-error alert may be dismissed only on the lobby, where nothing is lost by staying.
bool isLobby(const engine::Node* controller) {
  // The string_view makes this a comparison of text and not of pointers. A null controller counts
  // as not the lobby, so a network error raised without one cannot be dismissed.
  return controller && std::string_view(controller->getClassName()) == "LobbyController";
}

// Payload of the push event. An unnamed alert is listed under its class name, and an alert without
// an id carries a JSON null, so both keys are present in each case.
json describe(const AlertLayerBase& alert) {
  const std::string& name = alert.getName();
  json id = nullptr;
  if (auto value = alert.getId()) id = *value;
  return json{{"name", name.empty() ? std::string(alert.getClassName()) : name}, {"id", id}};
}

}  // namespace

// These ids start as top ids: drawn at kTopZOrder and spared by a default popAllAlertLayer.
// Changing the set later affects the next pop at once, but not the z order of alerts already
// added, which is fixed when they are pushed.
AlertRootLayer::AlertRootLayer(const mvc::ViewArgs&)
    : topIdMap_{AlertId::kGotAmount, AlertId::kAdAlertLayer, AlertId::kADDidClosedWarming, AlertId::kNetworkError} {}

AlertRootLayer::~AlertRootLayer() = default;

// ---- fields ----

std::vector<AlertLayerBase*> AlertRootLayer::getAlertArr() const {
  // The result is a snapshot of plain pointers. It keeps no alert alive and does not follow later
  // pushes or closes, so it should not be held across a close.
  std::vector<AlertLayerBase*> alerts;
  alerts.reserve(alertArr_.size());
  for (const auto& ref : alertArr_)
    if (auto* alert = ref.get()) alerts.push_back(alert);
  return alerts;
}

// Replaces the bookkeeping only. Alerts dropped from the list are not closed, and those entered
// here get no parent, no targets and no push event.
void AlertRootLayer::setAlertArr(const std::vector<AlertLayerBase*>& alerts) {
  alertArr_.clear();
  for (AlertLayerBase* alert : alerts) alertArr_.emplace_back(alert);
}

// The controller is held by a weak reference, so this layer does not keep it alive. That is why
// the methods below test the result for null before using it.
SceneController* AlertRootLayer::getController() const { return controllerOf(controller_); }

void AlertRootLayer::setController(SceneController* controller) { controller_ = controllerRef(controller); }

// ---- the stack ----

int AlertRootLayer::getAlertCount() const {
  // Counts live entries instead of taking the vector's size: an alert destroyed without reporting
  // its close leaves an expired entry behind until the next push or until the list is cleared.
  return static_cast<int>(std::count_if(alertArr_.begin(), alertArr_.end(), [](const auto& ref) { return !ref.expired(); }));
}

bool AlertRootLayer::backKeyOnClicked() {
  for (auto it = alertArr_.rbegin(); it != alertArr_.rend(); ++it) {
    // The lock holds the alert for the length of the call, so it outlives its own closing. Expired
    // entries are passed over, and the key goes to the next live alert below.
    if (auto alert = it->lock()) {
      // The alert decides whether it closes; the key is used up either way.
      alert->backKeyOnClicked();
      // Returning at once also matters for the iterator: closing may erase the entry through
      // didCloseAlertLayer, after which the loop could not go on.
      return true;
    }
  }
  return false;
}

// The checks come before the first change, so a refused view leaves the list and the tree
// untouched and no event is sent.
bool AlertRootLayer::pushAlertLayer(const std::shared_ptr<engine::Node>& view) {
  auto alert = std::dynamic_pointer_cast<AlertLayerBase>(view);
  if (!alert) return false;
  SceneController* controller = getController();
  if (controller && controller->getDidShowWebView()) return false;
  const engine::WeakRef<AlertLayerBase> ref(alert);
  // An alert already stacked is refused and keeps its place; a second push does not bring it to
  // the top.
  if (std::find(alertArr_.begin(), alertArr_.end(), ref) != alertArr_.end()) return false;

  // Clears out entries of alerts that died without reporting a close, so they do not pile up from
  // push to push.
  std::erase_if(alertArr_, [](const auto& entry) { return entry.expired(); });
  alertArr_.push_back(ref);
  // Both targets are set before addChild, so they are in place by the time the alert joins the
  // tree.
  alert->setTarget(controller_.get());
  alert->setAlertTarget(this);
  // A node has one parent at a time, so an alert that already hangs elsewhere is taken off first.
  // The local shared pointer keeps it alive in between.
  if (alert->getParent()) alert->removeFromParent();
  // Equal z draws in push order, so a later top-id alert lies above an earlier one.
  addChild(alert, isTopId(alert->getId()) ? kTopZOrder : kNormalZOrder);
  // Sent last, when list and tree both hold the alert, so a listener that asks for the count or
  // looks up the id finds it.
  sendMsg(EVENT_UI_DID_PUSH_ALERT, json{{"layer", describe(*alert)}});
  return true;
}

// With [A, T, B] stacked and T a top id, the default call closes B, skips T and closes A. Entries
// are not erased here; that is left to the close report of each alert.
void AlertRootLayer::popAllAlertLayer(bool includeTop, bool onlyBackClosable) {
  // By position, from the top: alerts that closing opens lie beyond the start and stay.
  for (std::size_t i = alertArr_.size(); i-- > 0;) {
    // A close can shorten the list by more than one entry. With [expired, A], closing A empties
    // the live stack and clears the list if the report comes at once, so position 0 no longer
    // exists when the loop reaches it.
    if (i >= alertArr_.size()) continue;
    // The strong reference keeps the alert valid while close() runs, even if that removes it from
    // the tree.
    auto alert = alertArr_[i].lock();
    if (!alert) continue;
    if (!includeTop && isTopId(alert->getId())) continue;
    if (onlyBackClosable && !alert->getEnableBackKeyToClose()) continue;
    alert->close();
  }
}

// Must be called while the alert is still alive, because an expired entry yields null and matches
// nothing. A repeated call for the same alert finds no entry and does nothing.
void AlertRootLayer::didCloseAlertLayer(AlertLayerBase& alert) {
  if (alertArr_.empty()) return;
  for (auto it = alertArr_.rbegin(); it != alertArr_.rend(); ++it) {
    if (it->get() != &alert) continue;
    // erase needs a forward iterator, and base() points one element past the reverse one. With
    // three entries and `it` on the last (index 2), it.base() is the end, while
    // std::next(it).base() is index 2.
    alertArr_.erase(std::next(it).base());
    // The live count decides, so expired leftovers do not hold back the event. They are cleared
    // before it is sent, and a listener that pushes a new alert starts from an empty list.
    if (getAlertCount() == 0) {
      alertArr_.clear();
      sendMsg(EVENT_UI_CLOSE_ALL_ALERT);
    }
    return;
  }
}

// The early return keeps an absent id from matching alerts that have no id themselves, since two
// empty optionals compare equal.
AlertLayerBase* AlertRootLayer::getAlertLayerWithId(std::optional<int> id) const {
  if (!id) return nullptr;
  for (auto it = alertArr_.rbegin(); it != alertArr_.rend(); ++it) {
    auto* alert = it->get();
    if (alert && alert->getId() == id) return alert;
  }
  return nullptr;
}

void AlertRootLayer::removeAlertLayerWithId(std::optional<int> id) {
  // Closes the topmost match; another alert with the same id further down stays open. The entry
  // leaves the list through the alert's own close report.
  if (auto* alert = getAlertLayerWithId(id)) alert->close();
}

// ---- standard alerts ----

NormalAlertLayer* AlertRootLayer::addAlertLayer(const json& record) {
  if (record.is_null()) return nullptr;
  auto alert = mvc::LayerBase::create<NormalAlertLayer>(record);
  // After a successful push the tree owns the alert, so the plain pointer outlives the local one.
  // After a refusal the local pointer is the last owner here, hence the null.
  return pushAlertLayer(alert) ? alert.get() : nullptr;
}

// Null can mean an absent id, no table row or a refused push, and the caller cannot tell these
// apart from the result.
NormalAlertLayer* AlertRootLayer::addAlertLayerWithConfig(std::optional<int> id, const json& params) {
  if (!id) return nullptr;
  std::optional<json> row = getAlertManager().getAlertData(id, params);
  return row ? addAlertLayer(*row) : nullptr;
}

// ---- builders ----

AlertLayerBase* AlertRootLayer::pushed(const std::shared_ptr<engine::Node>& view) {
  if (!view || !pushAlertLayer(view)) return nullptr;  // a refused view goes with `view`
  // This cast succeeds, because pushAlertLayer has already refused a view that is not an
  // AlertLayerBase.
  return dynamic_cast<AlertLayerBase*>(view.get());
}

// The push comes before show(), so the alert has its parent and targets when it is shown. With
// `show` false the view is still stacked, counted and announced; just the show() call is left out.
AlertLayerBase* AlertRootLayer::showView(std::string_view viewName, const json& args, bool show) {
  AlertLayerBase* alert = pushed(viewFactory().createView(viewName, args));
  if (alert && show) alert->show();
  return alert;
}

AlertLayerBase* AlertRootLayer::showGainAwardAlert(const json& data, std::optional<int> fromAlertId) {
  // Looking up keys with value() throws on JSON that is not an object, so other kinds of data are
  // turned away here.
  if (!data.is_object()) return nullptr;
  auto items = data.find("items");
  if (items == data.end() || items->is_null()) return nullptr;
  // All three keys are present whatever the caller gave. For {"items": [1]} and no alert id the
  // record is {"data": [1], "fromAlertId": null, "pos": null}.
  json args{{"data", *items}, {"fromAlertId", fromAlertId ? json(*fromAlertId) : json()},
            {"pos", data.value("pos", json())}};
  return showView("alert.GotItemAlertLayer", args, false);
}

AlertLayerBase* AlertRootLayer::showGotAmountAlert(const json& data) {
  return showView("alert.GotAmountAlertLayer", data, false);
}

AlertLayerBase* AlertRootLayer::showExit() { return addAlertLayerWithConfig(AlertId::kExit1); }

AlertLayerBase* AlertRootLayer::showDataErrorAlert(std::string_view text) {
  // While one data error is open, a further report is dropped: the first text stays and the caller
  // gets null.
  if (getAlertLayerWithId(AlertId::kDataError)) return nullptr;
  // The standard alert shows titleImg only; name and title travel with the record.
  json record{{"id", AlertId::kDataError},
              {"name", "数据异常"},
              {"title", ""},
              {"msg", std::string(kDataErrorHead) + "(" + std::string(text) + ")"},
              {"alignment", "居中"},
              {"rightBtnIcon", "确认"},
              {"needCloseBtn", false},
              {"enableBack", false},
              {"enableOutside", false}};
  return addAlertLayer(record);
}

AlertLayerBase* AlertRootLayer::showAttestAlert(int index) {
  // Null here means the alert is already open, not that making it failed.
  if (getAlertLayerWithId(AlertId::kAttest)) return nullptr;
  return showView("alert.AttestAlertLayer", json{{"index", index}}, true);
}

// The builders that take `data` in this style pass it to the view unread, so its shape is a matter
// between the caller and the view.
AlertLayerBase* AlertRootLayer::showRevoteBoxAlert(const json& data) {
  return showView("alert.RevoteBoxAlertLayer", data, true);
}
AlertLayerBase* AlertRootLayer::showSettleAlert(const json& data) { return showView("alert.SettleAlertLayer", data, true); }
AlertLayerBase* AlertRootLayer::showSettleFPAlert(const json& data) {
  return showView("alert.SettleFPAlertLayer", data, true);
}
AlertLayerBase* AlertRootLayer::showPhoneLoginAlert() { return showView("alert.PhoneLoginAlertLayer", nullptr, true); }
AlertLayerBase* AlertRootLayer::showHelpAlert(int index) {
  return showView("alert.HelpAlertLayer", json{{"index", index}}, true);
}
AlertLayerBase* AlertRootLayer::showSettingAlert(const json& data) {
  return showView("alert.SettingAlertLayer", data, true);
}
AlertLayerBase* AlertRootLayer::showMenuAlert() { return showView("alert.MenuAlertLayer", nullptr, true); }
AlertLayerBase* AlertRootLayer::showScoreAlert() { return showView("alert.ScoreAlertLayer", nullptr, true); }
AlertLayerBase* AlertRootLayer::showProfileAlert() { return showView("alert.ProfileAlertLayer", nullptr, true); }
AlertLayerBase* AlertRootLayer::showLevelInfoAlert() { return showView("alert.LevelInfoAlertLayer", nullptr, true); }
AlertLayerBase* AlertRootLayer::showBindPhoneAlert() { return showView("alert.BindPhoneAlertLayer", nullptr, true); }

AlertLayerBase* AlertRootLayer::showModeAlert() {
  // The mode choice is open at most once through this builder; asking again returns null and
  // leaves the open one as it is.
  if (getAlertLayerWithId(AlertId::kModeSelect)) return nullptr;
  return showView("alert.ModeSelectAlertLayer", nullptr, false);
}

AlertLayerBase* AlertRootLayer::showFinalPhaseAlert() { return showView("alert.FinalPhaseAlertLayer", nullptr, false); }
AlertLayerBase* AlertRootLayer::showRegisterHongzuanAlert() {
  return showView("alert.RegisterHongzuanAlertLayer", nullptr, true);
}
AlertLayerBase* AlertRootLayer::showTXHisAlert() { return showView("alert.TXHisAlertLayer", nullptr, false); }
AlertLayerBase* AlertRootLayer::showWxCashoutAlert(const json& data) {
  return showView("alert.WXCashoutAlertLayer", data, false);
}
AlertLayerBase* AlertRootLayer::showWxCashoutHelpAlert() {
  return showView("alert.WXCashoutHelpAlertLayer", nullptr, false);
}
AlertLayerBase* AlertRootLayer::showAliCashoutAlert(const json& data) {
  return showView("alert.AliCashoutAlertLayer", data, false);
}
AlertLayerBase* AlertRootLayer::showAliCashoutRetAlert() {
  return showView("alert.AliCashoutRetAlertLayer", nullptr, false);
}
AlertLayerBase* AlertRootLayer::showHongzuanRuleAlert() {
  return showView("alert.HongzuanRuleAlertLayer", nullptr, false);
}
AlertLayerBase* AlertRootLayer::showMailAlert() {
  // The view starts with an empty list under "data" instead of a missing key.
  return showView("alert.MailAlertLayer", json{{"data", json::array()}}, false);
}
AlertLayerBase* AlertRootLayer::showMailDetail(const json& mail) {
  // The mail is wrapped, not passed bare: {"id": 3} reaches the view as {"data": {"id": 3}}.
  return showView("alert.MailDetailAlertLayer", json{{"data", mail}}, false);
}

AlertLayerBase* AlertRootLayer::showNotice() { return nullptr; }

AlertLayerBase* AlertRootLayer::showFeedbackAlert() { return showView("alert.FeedbackAlertLayer", nullptr, false); }
AlertLayerBase* AlertRootLayer::showShareAlert() { return showView("alert.ShareAlertLayer", nullptr, true); }
AlertLayerBase* AlertRootLayer::showTaskAlert(const json& data) { return showView("alert.TaskAlertLayer", data, true); }
AlertLayerBase* AlertRootLayer::showHongBaoWumkAlert(const json& data) {
  return showView("alert.HongzuanWumkAlert", data, true);
}
AlertLayerBase* AlertRootLayer::showHongBaoWumkNewAlert(const json& data) {
  return showView("alert.HongzuanWumkexAlert", data, true);
}
AlertLayerBase* AlertRootLayer::showRoundForceAlert(const json& data) {
  return showView("alert.GotRoundRdAlert", data, true);
}

AlertLayerBase* AlertRootLayer::showCallService() {
  // The customer-service alert has no id, so the table has no row for it and nothing shows.
  // The record is gathered only for an id that exists, which keeps the stores unread here.
  constexpr std::optional<int> id = AlertId::kCallService;
  // Outside a template the compiler still checks the branch it discards, so the code under else
  // has to keep building even while the id is absent.
  if constexpr (!id.has_value()) {
    return nullptr;
  } else {
    json pid = UserDefaultManager::shared().getValueForKey(kPid);
    const bool noPid = pid.is_null() || pid == 0 || pid == "";
    const std::string device = gAppMiddleMgr().device_getVersion();
    const std::string res = std::to_string(gAppMiddleMgr().getResVersion());
    json params{{"pid", noPid ? json(kNotLoggedInPid) : pid},
                {"versionName", "Ver: " + device + "    Res: " + res},
                {"appVersion", device},
                {"resVersion", res},
                {"serviceCall", gMgr().getOnlineParamManager().getNormalValue(kConfigServiceCall).value_or(nullptr)}};
    return addAlertLayerWithConfig(id, params);
  }
}

AlertLayerBase* AlertRootLayer::showLoginBlockNotice(std::string_view content) {
  // The network error is a top id, which a default popAllAlertLayer would spare, so it is closed
  // by its id. This comes before the check below and so happens even when the notice is already
  // open.
  removeAlertLayerWithId(AlertId::kNetworkError);
  if (getAlertLayerWithId(AlertId::kLoginBlockNotice)) return nullptr;
  return addAlertLayer(json{{"id", AlertId::kLoginBlockNotice},
                            {"titleImg", "停服提示"},
                            {"msg", std::string(content)},
                            {"leftBtnIcon", "退出"},
                            {"rightBtnIcon", "重试"},
                            {"needCloseBtn", false},
                            {"enableBack", false},
                            {"enableOutside", false}});
}

AlertLayerBase* AlertRootLayer::showNetworkError(std::string reason) {
  SceneController* controller = getController();
  // These early returns skip the side effects too: dialogs stay, the loading cover stays and the
  // connection is not closed. Without a controller neither condition applies and the alert goes
  // ahead.
  if (controller && (!controller->getNeedShowNetworkError() || controller->getDidShowWebView())) return nullptr;
  // The maintenance notice outranks this alert, matching showLoginBlockNotice, which closes the
  // network error before it opens.
  if (getAlertLayerWithId(AlertId::kLoginBlockNotice) || getAlertLayerWithId(AlertId::kNetworkError)) return nullptr;

  // Runs after the checks, so a refused error does not cost the player the open dialogs.
  popAllAlertLayer();
  if (controller)
    if (auto* guide = controller->getGuideRootLayer()) guide->removeGuideLayer();

  NormalAlertLayer* alert = nullptr;
  // From here a missing row or a refused push just leaves `alert` null; hiding the cover and
  // closing the connection below still happen.
  if (std::optional<json> row = getAlertManager().getAlertData(AlertId::kNetworkError)) {
    (*row)["errMsg"] = reason;
    alert = addAlertLayer(*row);
  }
  if (alert) {
    // Close button, back key and outside tap are switched together, after the push, so they
    // override whatever the table row set.
    const bool dismissible = isLobby(controller_.get());
    alert->setShowCloseBtn(dismissible);
    alert->setEnableBackKeyToClose(dismissible);
    alert->setEnableOutside(dismissible);
    // Recorded for an alert that was really stacked, not for each attempt.
    gKVSTMgr().stLENetworkError(reason);
  }
  if (controller)
    if (auto* loading = controller->getLoadingRootLayer()) loading->hideLoading();
  getLoginManager().closeConnect();
  return alert;
}

AlertLayerBase* AlertRootLayer::showGuestLoginHint(int limitId, std::string_view taskText) {
  // As with customer service: an id without a number, so nothing is made.
  constexpr std::optional<int> id = AlertId::kGuestLoginHint;
  if constexpr (!id.has_value()) {
    (void)limitId;
    (void)taskText;
    return nullptr;
  } else {
    json params{{"activityName", gMgr().getOnlineParamManager().getNormalValue(kConfigAuthorizeName).value_or(nullptr)},
                {"todoSomething", std::string(taskText)}};
    NormalAlertLayer* alert = addAlertLayerWithConfig(id, params);
    if (alert) alert->setTag(limitId);  // the hint's limit id travels as the alert's tag
    return alert;
  }
}

AlertLayerBase* AlertRootLayer::showLoginAgain() {
  SceneController* controller = getController();
  // This return leaves everything untouched. Past it, dialogs are closed and the connection ends
  // although the result is null as well, so null does not tell the caller whether anything
  // happened.
  if (controller && !controller->getNeedShowNetworkError()) return nullptr;
  // kLoginAgain and kLoginAgainNoSingle both have no number: whichever the single-play switch
  // picks, no alert is open under it and none is made.
  popAllAlertLayer();
  NormalAlertLayer* alert = addAlertLayerWithConfig(AlertId::kLoginAgain);
  if (controller)
    if (auto* loading = controller->getLoadingRootLayer()) loading->hideLoading();
  // Does not depend on the alert or on a controller; it runs on each path that gets past the first
  // check.
  getLoginManager().closeConnect();
  return alert;
}

// The name has another prefix, but the view must still be an AlertLayerBase, or pushAlertLayer
// refuses it and null comes back.
AlertLayerBase* AlertRootLayer::showSwitchAccount() { return showView("detail.SwitchAccountLayer", nullptr, false); }
AlertLayerBase* AlertRootLayer::showSignAlertLayer(const json& data) {
  return showView("alert.SignAlertLayer", data, true);
}
AlertLayerBase* AlertRootLayer::showHongzuanAlert(int index) {
  return showView("alert.HongzuanAlertLayer", json{{"index", index}}, true);
}
AlertLayerBase* AlertRootLayer::showHongzuanDrawAlert() {
  return showView("alert.HongzuanDrawAlertLayer", nullptr, true);
}
AlertLayerBase* AlertRootLayer::showHongzuanBoxAlert(const json& box) {
  // As with a single mail, the box goes under the "data" key and not as the record itself.
  return showView("alert.HongzuanBoxAlertLayer", json{{"data", box}}, true);
}
AlertLayerBase* AlertRootLayer::showLoginHelpAlertLayer() {
  return showView("authorize.LoginHelpAlertLayer", nullptr, true);
}
AlertLayerBase* AlertRootLayer::showPlacementMapLayer() { return showView("alert.PlacementMapLayer", nullptr, true); }
AlertLayerBase* AlertRootLayer::showGameSetFlagLayer() { return showView("alert.GameSetFlagAlert", nullptr, true); }
AlertLayerBase* AlertRootLayer::showImportMapLayer() { return showView("alert.ImportMapAlertLayer", nullptr, true); }
AlertLayerBase* AlertRootLayer::showAdAlertLayer(const json& data) {
  return showView("advertisement.ADTestAlertLayer", data, true);
}
AlertLayerBase* AlertRootLayer::showSelfAdAlertLayer(const json& data) {
  return showView("advertisement.SelfADAlertLayer", data, true);
}
AlertLayerBase* AlertRootLayer::showPrivacyPolicyAlertLayer() {
  return showView("public.PrivacyPolicyAlertLayer", nullptr, false);
}
AlertLayerBase* AlertRootLayer::showVemoCashoutAlert(const json& data) {
  return showView("alert.VemoCashAlertLayer", data, true);
}
AlertLayerBase* AlertRootLayer::showAddCashAlert() { return showView("alert.AddCashAlertLayer", nullptr, true); }
AlertLayerBase* AlertRootLayer::showWithdrawAlert() { return showView("alert.WithdrawAlertLayer", nullptr, true); }

void registerAlertRootLayerView() { mvc::registerView<AlertRootLayer>("AlertRootLayer"); }

}  // namespace app::views
