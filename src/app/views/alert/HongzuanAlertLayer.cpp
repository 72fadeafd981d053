/*
 * Runs the cash-out panel on two pieces of state: selOpt_, the id of the selected tier, and
 * selType_, the pay way of a tap that still waits for the partner information. The constructor
 * builds one cell for each tier that has a record, and reloadView fills them and selects a
 * default. A tap goes through cashoutTapCheck and then opens the dialog, at once if the
 * information has been loaded, otherwise when its reply reaches onVemoCashInfo. Cash-out and data
 * replies lead back to reloadView, so balance, tiers and condition text are refreshed together.
 */
#include "src/app/views/alert/HongzuanAlertLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/utils/JsonFields.h"

namespace app::views {
namespace {

using json = HongzuanAlertLayer::json;
using engine::ui::Button;
using engine::ui::Text;

std::int64_t num(const json& r, const char* key) { return fields::intOf(r, key); }

}  // namespace

HongzuanAlertLayer::HongzuanAlertLayer(const json&) {
  setName("HongzuanAlertLayer");
  setId(AlertId::kHongzuan);
  addBlockLayer(kAlertBgColor);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  layout_ = addScreenLayout(kHongzuanAlertLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  if (layout_) {
    engine::Node& root = *layout_;
    labRmbTotal_ = ex::findViewByName<Text>(root, "labRmbTotal");
    labYaoqiu_ = ex::findViewByName<Text>(root, "labYaoqiu");
    labCondition_ = ex::findViewByName<Text>(root, "labCondition");
    pnlMid = ex::findViewByName(root, "pnlMid");
    imgSelected_ = ex::findViewByName(root, "imgSelected");
    cashout::onTap(ex::findViewByName<Button>(root, "btnClose"), [this] { closeOnClicked(); });
    cashout::onTap(ex::findViewByName<Button>(root, "btnTXHis"), [this] { txhisOnClicked(); });
    cashout::onTap(ex::findViewByName<Button>(root, "btnWechat"), [this] { cashoutOnClicked(kWayWechat); });
    cashout::onTap(ex::findViewByName<Button>(root, "btnAlipay"), [this] { cashoutOnClicked(kWayAlipay); });
    cashout::onTap(ex::findViewByName<Button>(root, "btnVemoHelp"), [this] { vemoDesOnClicked(); });
    for (const char* name : {"labWxHelp", "labAliHelp"})
      if (auto* label = ex::findViewByName<Text>(root, name)) label->setBold(true);
    cashout::setVisible(ex::findViewByName(root, "btnWxHelp"), false);
    cashout::setVisible(ex::findViewByName(root, "labAliHelp"), false);
    // Stays hidden until refreshCondition has a requirement to show under it.
    cashout::setVisible(labYaoqiu_, false);
  }
  // Must come before reloadView, which works on the ids and cells collected here.
  buildTierButtons();
  reloadView();
}

HongzuanAlertLayer::~HongzuanAlertLayer() = default;

// Null when the tier has no record. The panel stores ids and looks the record up on each use, so
// it holds no pointer while data replies come in.
json* HongzuanAlertLayer::record(int optId) const { return getRedManager().getCwdData(optId); }

// 0 stands for a tier with no cash-out reply yet. The tap check receives this code.
int HongzuanAlertLayer::getRememberedCode(int optId) const {
  auto it = cwdRetDict_.find(optId);
  return it == cwdRetDict_.end() ? 0 : it->second;
}

Button* HongzuanAlertLayer::getTierButton(int optId) const {
  auto it = btnRmbs_.find(optId);
  return it == btnRmbs_.end() ? nullptr : it->second;
}

engine::Node* HongzuanAlertLayer::getTierCell(int optId) const {
  auto it = cells_.find(optId);
  return it == cells_.end() ? nullptr : it->second.get();
}

// Takes the tiers in display order and leaves out those without a record, so the grid has no gaps
// for them. The positions are computed from the same list and share its index: cwdIdsData[i] goes
// to places[i].
void HongzuanAlertLayer::buildTierButtons() {
  cwdIdsData.clear();
  for (int opt : cashout::kDisplayOrder)
    if (record(opt)) cwdIdsData.push_back(opt);
  const std::vector<engine::Vec2> places = cashout::tierGridPositions(cwdIdsData);
  for (std::size_t i = 0; i < cwdIdsData.size(); ++i) {
    const int opt = cwdIdsData[i];
    // This entry also marks the tier as shown: onCashoutReply stores codes only for ids already in
    // the map.
    cwdRetDict_[opt] = 0;
    auto cell = ex::getCcsViewByName(kCashoutCellLayout).root;
    // Without a cell the id stays listed, but getTierCell returns null for it and it cannot be
    // selected.
    if (!cell) continue;
    cell->setPosition(places[i]);
    if (pnlMid) pnlMid->addChild(cell, 1);
    cells_[opt] = cell;
    if (auto* label = ex::findViewByName<Text>(*cell, "labRmb")) label->setBold(true);
    cashout::setVisible(ex::findViewByName(*cell, "imgNew"), opt == cashout::kNewUserOpt);
    cashout::setVisible(ex::findViewByName(*cell, "imgMask"), false);
    cashout::setVisible(ex::findViewByName(*cell, "labTime"), false);
    if (auto* button = ex::findViewByName<Button>(*cell, "btnRmb")) {
      btnRmbs_[opt] = button;
      cashout::onTap(button, [this, opt] { selectOnClicked(opt); });
    }
  }
}

void HongzuanAlertLayer::refreshTierButton(int optId) {
  engine::Node* cell = getTierCell(optId);
  const json* tier = record(optId);
  if (!cell || !tier) return;
  cashout::setText(ex::findViewByName<Text>(*cell, "labRmb"), cashout::yuanText(num(*tier, "amount")) + "元");
  // A level_limit of -1 means the tier is used up: the mask and "已领完" cover it. Any other value
  // hides both again, so the cell can recover on a later reload.
  const bool usedUp = num(*tier, "level_limit") == -1;
  cashout::setVisible(ex::findViewByName(*cell, "imgMask"), usedUp);
  if (auto* time = ex::findViewByName<Text>(*cell, "labTime")) {
    time->setVisible(usedUp);
    if (usedUp) {
      time->setString("已领完");
      time->setScale(0.75f);
      time->stopAllActions();
    }
  }
}

void HongzuanAlertLayer::reloadView() {
  const UserData& user = getUserManager().getUserData();
  cashout::setText(labRmbTotal_, ex::getCurrencyStr(user.amount));
  std::vector<std::pair<int, std::int64_t>> amounts;
  for (int opt : cwdIdsData)
    if (const json* tier = record(opt)) amounts.emplace_back(opt, num(*tier, "amount"));
  // The default is worked out on each reload but used only when nothing is selected.
  const int defaultOpt = cashout::defaultTierOpt(amounts, user.amount, user.onceOpt);
  for (int opt : cwdIdsData) refreshTierButton(opt);
  // With onceOpt 1 the cell of tier 1 shows and the new-user cell is hidden; any other value does
  // the reverse.
  cashout::setVisible(getTierCell(1), user.onceOpt == 1);
  cashout::setVisible(getTierCell(cashout::kNewUserOpt), user.onceOpt != 1);
  // A reload keeps the player's selection and only works out its condition again, since the
  // balance or other facts may have changed.
  if (!selOpt_) {
    selectOnClicked(defaultOpt);
  } else if (const json* tier = record(*selOpt_)) {
    refreshCondition(*tier);
  }
}

void HongzuanAlertLayer::selectOnClicked(int optId) {
  const json* tier = record(optId);
  // A tier without a record or a cell is ignored and the earlier selection stays.
  if (!tier || !getTierCell(optId)) return;
  selOpt_ = optId;
  if (imgSelected_) imgSelected_->setPosition(getTierCell(optId)->getPosition());
  refreshCondition(*tier);
}

// Gathers the player's current facts for the shared rule check. Level titles and invited friends
// are passed as functions, since they depend on a number that the rule supplies.
cashout::CwdCheck HongzuanAlertLayer::chkForCwd(const json& tier) const {
  const UserData& user = getUserManager().getUserData();
  cashout::CwdPlayer player;
  player.balance = user.amount;
  player.signTotal = user.signTotal;
  player.adTotal = user.adTotal;
  player.level = user.level;
  player.matchTotal = playerFacts().matchesPlayed();
  player.levelTitle = [](std::int64_t level) -> std::string {
    const json* row = getUserManager().getLevelData(static_cast<int>(level));
    // A level without a row or without a text title gives an empty title instead of an exception.
    if (!row || !row->is_object()) return {};
    auto it = row->find("title");
    return it != row->end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  player.invitedFriends = [](std::int64_t matches) { return playerFacts().invitedFriends(matches); };
  return cashout::chkForCwd(tier, player);
}

void HongzuanAlertLayer::refreshCondition(const json& tier) {
  const cashout::CwdCheck check = chkForCwd(tier);
  // The heading is shown only together with a requirement text.
  cashout::setVisible(labYaoqiu_, !check.text.empty());
  cashout::setText(labCondition_, check.text);
}

void HongzuanAlertLayer::cashoutOnClicked(int way) {
  const json* tier = selOpt_ ? record(*selOpt_) : nullptr;
  UserManager& user = getUserManager();
  cashout::TapInputs in;
  in.tier = tier;
  in.balance = user.getUserData().amount;
  in.rememberedCode = selOpt_ ? getRememberedCode(*selOpt_) : 0;
  // Tests the tier first, because chkForCwd takes a reference and nothing may be selected.
  in.requirementsMet = tier && chkForCwd(*tier).met;
  in.hasIdCard = user.getPlayerIDCard().has_value();
  const cashout::TapOutcome outcome = cashout::cashoutTapCheck(in);
  using K = cashout::TapOutcome::Kind;
  switch (outcome.kind) {
    case K::Nothing: return;
    case K::Toast: toasts().showToast(outcome.toast); return;
    case K::Attest:
      toasts().showToast(outcome.toast);
      if (AlertRootLayer* root = cashout::alertRoot(*this)) root->showAttestAlert(1);
      return;
    case K::Proceed: break;
  }
  // Set only after the checks have passed, so a filled selType_ means a valid tap is waiting for
  // the partner information.
  selType_ = way;
  if (user.getVemoInfoBoolRequest()) {
    startOpenCashoutLayer();
    return;
  }
  loadingCover().showLoading("正在验证数据...", 0.5f, 8);
  // A request already on its way answers this tap too; one that could not go out fails it now.
  if (!user.requestVemoCashInfo(0) && !user.isVemoInfoPending()) onVemoCashInfo(json{{"code", 300}});
}

// Called straight from a tap or from the information reply. A reply that no tap waits for finds
// selType_ empty and opens nothing.
void HongzuanAlertLayer::startOpenCashoutLayer() {
  if (!selType_) return;
  const int way = *selType_;
  // Cleared before anything else can return, so one tap opens at most one dialog and a second
  // reply finds nothing to do.
  selType_.reset();
  // Looked up again, because the reply may arrive well after the tap and the record may be gone.
  json* tier = selOpt_ ? record(*selOpt_) : nullptr;
  if (!tier) return;
  const bool wechat = way == kWayWechat;
  if (!getUserManager().getVemoBoolSupportPayMethod(wechat ? UserManager::kVemoAuthWX : UserManager::kVemoAuthZFB)) {
    toasts().showToast("暂不支持此提现方式，请选择其他方式提现。");
    return;
  }
  dialogStatistics().recordStat("HongzuanAlertClicked", wechat ? "微信提现" : "支付宝提现", getUserManager().getUserData().amount);
  (*tier)["opt_model"] = wechat ? "wc" : "ali";
  // opt_model, "wc" or "ali", was written into the looked-up record itself, not a copy, so the
  // dialog receives it and the next tap overwrites it.
  if (AlertRootLayer* root = cashout::alertRoot(*this)) root->showVemoCashoutAlert(*tier);
}

void HongzuanAlertLayer::txhisOnClicked() {
  dialogStatistics().recordStat("HongzuanAlertClicked", "提现记录", getUserManager().getUserData().amount);
  if (AlertRootLayer* root = cashout::alertRoot(*this)) root->showTXHisAlert();
}

void HongzuanAlertLayer::vemoDesOnClicked() {
  dialogStatistics().recordStat("HongzuanAlertClicked", "Vemo提现说明", nullptr);
  AlertRootLayer* root = cashout::alertRoot(*this);
  if (!root) return;
  root->addAlertLayer(json{{"titleImg", "温馨提示"},
                           {"msg", getUserManager().getVemoDescInfo()},
                           {"rightBtnIcon", "确定"},
                           {"needCloseBtn", 1},
                           {"enableBack", 0},
                           {"enableOutside", 0}});
}

void HongzuanAlertLayer::registerMessages() {
  // The three pay ways answer under different names but share one handler, which finds the tier
  // from the reply's own opt_id.
  for (const char* name : {"responseAliCashout", "responseWxCashout", "responseVemoCashout"})
    regMsg(*this, [this](const MsgEvent& e) { onCashoutReply(e.msg()); }, name);
  regMsg(*this, [this](const MsgEvent&) { reloadView(); }, "responseRedPacketPullData");
  regMsg(*this, [this](const MsgEvent& e) { onVemoCashInfo(e.msg()); }, UserManager::kEventVemoCashInfo);
  // A lost connection drops the request unanswered: a waiting tap hears so at once.
  for (const char* name : {"didSocketClose", "didSocketConnectError"})
    regMsg(*this, [this](const MsgEvent&) {
      if (selType_) onVemoCashInfo(json{{"code", 300}});
    }, name);
  // Sent after the handlers are registered, so that even a quick reply reaches reloadView.
  getRedManager().requestRedPacketPullData();
}

// Stores the reply code under its tier, whether it succeeded or not: code 300 with opt_id 1 makes
// getRememberedCode(1) return 300. A reply without opt_id, or for a tier not shown, stores
// nothing.
void HongzuanAlertLayer::onCashoutReply(const json& msg) {
  const int code = static_cast<int>(num(msg, "code"));
  const json data = msg.is_object() ? msg.value("data", json()) : json();
  const json opt = data.is_object() ? data.value("opt", json()) : json();
  if (opt.is_object() && opt.contains("opt_id")) {
    const int id = static_cast<int>(num(opt, "opt_id"));
    if (cwdRetDict_.contains(id)) cwdRetDict_[id] = code;
  }
  if (code == 200) {
    // Dropping the selection makes reloadView choose a default for the new balance; otherwise the
    // tier just cashed out would stay selected. After a failure the selection is left alone.
    selOpt_.reset();
    reloadView();
  }
}

void HongzuanAlertLayer::onVemoCashInfo(const json& msg) {
  // Comes first, so the cover is lifted on success and failure alike.
  loadingCover().hideLoading();
  if (num(msg, "code") == 200) {
    startOpenCashoutLayer();
    return;
  }
  // Only a tap that waits for the information hears why it failed.
  if (selType_) toasts().showToast("获取提现信息失败");
  // Ends the waiting tap, so information that arrives later does not open the dialog unasked.
  selType_.reset();
}

void HongzuanAlertLayer::close() {
  stopAllActions();
  cashout::closeThroughTarget(*this);
}

}  // namespace app::views
