#include "src/app/views/alert/CashoutDialogs.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/GameApp.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/ShareManager.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/packages/mvc/LayerViews.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/Toasts.h"
#include "src/app/views/alert/AliCashoutAlertLayer.h"
#include "src/app/views/alert/AttestAlertLayer.h"
#include "src/app/views/alert/HongzuanAlertLayer.h"
#include "src/app/views/alert/HongzuanWumkexAlert.h"
#include "src/app/views/alert/TXHisAlertLayer.h"
#include "src/app/views/alert/VemoCashoutAlertLayer.h"
#include "src/app/views/alert/WXCashoutAlertLayer.h"
#include "src/app/views/public/AlertDelegates.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/LoadingRootLayer.h"

namespace app::views {

CashoutServices& cashoutServices() {
  static CashoutServices services;
  return services;
}

namespace cashout {
namespace {

ControllerBase* controller() {
  GameApp* app = currentApp();
  auto c = app ? app->getController() : nullptr;
  return dynamic_cast<ControllerBase*>(c.get());
}

}  // namespace

void toast(std::string_view text) {
  if (auto& fn = cashoutServices().toast) return fn(text);
  toasts().showToast(text);
}

void showLoading(std::string_view text, float delay, float timeout) {
  if (auto& fn = cashoutServices().showLoading) return fn(text, delay, timeout);
  ControllerBase* c = controller();
  LoadingRootLayer* loading = c ? c->getLoadingRootLayer() : nullptr;
  if (!loading) return;
  LoadingOptions options;
  options.delayShowTime = delay;
  options.needBlock = true;
  options.text = std::string(text);
  options.delayTime = timeout;
  loading->showLoading(options);
}

void hideLoading() {
  if (auto& fn = cashoutServices().hideLoading) return fn();
  ControllerBase* c = controller();
  if (LoadingRootLayer* loading = c ? c->getLoadingRootLayer() : nullptr) loading->hideLoading();
}

bool copyString(std::string_view text) {
  if (auto& fn = cashoutServices().copyString) return fn(text);
  return gAppMiddleMgr().device_copyString(text);
}

std::int64_t invitedFriends(std::int64_t matchTotal) {
  if (auto& fn = cashoutServices().invitedFriends) return fn(matchTotal);
  // The invitation data counts the friends who reached each match total.
  if (!gMgr().hasModule(ManagerPath::kShare)) return 0;
  return getShareManager().getMatchTotalData(matchTotal);
}

std::int64_t matchTotal() {
  if (auto& fn = cashoutServices().matchTotal) return fn();
  if (!gMgr().hasModule(ManagerPath::kGame)) return 0;
  game::GameManager* game = gMgr().getGameManager();
  return game ? game->getMatchTotal().total : 0;
}

std::int64_t now() {
  if (auto& fn = cashoutServices().now) return fn();
  return KVTime::shared().GetCurrentTime();
}

void stat(std::string_view event, const nlohmann::ordered_json& label, const nlohmann::ordered_json& amount) {
  if (auto& fn = cashoutServices().stat) return fn(event, label, amount);
  STManager& st = gKVSTMgr();
  if (event == "HongzuanAlertClicked") st.stLEHongzuanAlertClicked(label, amount);
  else if (event == "AliCashoutAlertClicked") st.stLEAliCashoutAlertClicked(label);
  else if (event == "WxCashoutAlertClicked") st.stLEWxCashoutAlertClicked(label);
  else if (event == "RmbFuncActived") st.stLERmbFuncActived(label, amount);
}

AlertRootLayer* alertRoot(AlertLayerBase& dialog) {
  if (auto* root = dynamic_cast<AlertRootLayer*>(dialog.getAlertTarget())) return root;
  ControllerBase* c = controller();
  return c ? c->getAlertRootLayer() : nullptr;
}

void closeThroughTarget(AlertLayerBase& dialog) {
  if (auto* handler = dynamic_cast<AlertCloseHandler*>(dialog.getTarget())) {
    handler->alertDidClickedClose(dialog);
    return;
  }
  dialog.hide(true);
}

void onTap(engine::ui::Button* button, std::function<void()> fn) {
  if (!button) return;
  ex::setClickHandler(*button, {{}, [fn = std::move(fn)](engine::ui::Widget*, engine::ui::TouchEventType) { fn(); }});
}

void setText(engine::ui::Text* label, const std::string& text) {
  if (label) label->setString(text);
}

void setVisible(engine::Node* node, bool on) {
  if (node) node->setVisible(on);
}

void toastCopied(bool ok) { toast(ok ? "拷贝成功" : "拷贝失败"); }

}  // namespace cashout

void registerCashoutDialogViews() {
  mvc::registerLayerView<HongzuanAlertLayer>("alert.HongzuanAlertLayer");
  mvc::registerLayerView<VemoCashoutAlertLayer>("alert.VemoCashAlertLayer");
  mvc::registerLayerView<AliCashoutAlertLayer>("alert.AliCashoutAlertLayer");
  mvc::registerLayerView<AliCashoutRetAlertLayer>("alert.AliCashoutRetAlertLayer");
  mvc::registerLayerView<WXCashoutAlertLayer>("alert.WXCashoutAlertLayer");
  mvc::registerLayerView<WXCashoutHelpAlertLayer>("alert.WXCashoutHelpAlertLayer");
  mvc::registerLayerView<TXHisAlertLayer>("alert.TXHisAlertLayer");
  mvc::registerLayerView<HongzuanWumkexAlert>("alert.HongzuanWumkexAlert");
  mvc::registerLayerView<AttestAlertLayer>("alert.AttestAlertLayer");
}

}  // namespace app::views
