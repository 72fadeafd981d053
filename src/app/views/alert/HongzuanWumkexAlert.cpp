/*
 * Presents a timed cash activity: the amount earned against the amount that can be cashed out, a
 * list of tasks with claim buttons, and the time left. buildView redraws everything from the
 * manager and from own_ and max_, and runs again after claims, cash-outs and progress replies.
 * Handlers that change the earned amount therefore refresh own_ before calling it. claimLock_
 * holds back a second claim while one is under way. A one-second tick drives the clock, and when
 * the activity ends it announces this once and closes the dialog.
 */
#include "src/app/views/alert/HongzuanWumkexAlert.h"

#include <algorithm>

#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/NodeClone.h"
#include "engine/ui/Text.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/CashoutRules.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/utils/JsonFields.h"

namespace app::views {
namespace {

using json = HongzuanWumkexAlert::json;
using engine::ui::Button;
using engine::ui::Text;

std::int64_t num(const json& r, const char* key, std::int64_t fallback = 0) {
  return fields::intOf(r, key, fallback);
}

// Gives an empty string for a record that is not an object and for a key that is missing or not a
// string.
std::string field(const json& r, const char* key) {
  if (!r.is_object()) return {};
  auto it = r.find(key);
  return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

HongzuanWumkexAlert::HongzuanWumkexAlert(const json&) {
  setName("HongzuanWumkexAlert");
  addBlockLayer(kAlertBgColor);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  // Recorded on construction, before anything is known of the player's actions in the dialog.
  TodayManager::shared().setValueForKey("kWdAmountActShowed", true);
  RedManager& red = getRedManager();
  // Later handlers refresh own_ but leave max_ as it is read here.
  own_ = red.getWumkSecondRdAmount();
  max_ = red.getWumkSecondRdMaxTX();
  layout_ = addScreenLayout(kWumkexLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  if (layout_) {
    engine::Node& root = *layout_;
    labRemTime_ = ex::findViewByName<Text>(root, "lab_remtime");
    if (engine::Node* vix = ex::findViewByName(root, "Panel_vix")) {
      textValue_ = ex::findViewByName<Text>(*vix, "Text_value");
      bar_ = ex::findViewByName<engine::ui::LoadingBar>(*vix, "LoadingBar_ce");
    }
    list_ = ex::findViewByName<engine::ui::ListView>(root, "ListView_task");
    if (list_) list_->setScrollBarEnabled(false);
    template_ = ex::findViewByName<engine::ui::Widget>(root, "Panel_item");
    // The template stays hidden in the layout; buildView clones it and makes the clones visible.
    cashout::setVisible(template_, false);
    btnWechat_ = ex::findViewByName<Button>(root, "Button_1");
    btnAlipay_ = ex::findViewByName<Button>(root, "Button_2");
    btnTXHis_ = ex::findViewByName<Button>(root, "btnTXHis");
    cashout::onTap(ex::findViewByName<Button>(root, "btnClose"), [this] { close(); });
    cashout::onTap(btnWechat_, [this] { cashoutOnClicked(true); });
    cashout::onTap(btnAlipay_, [this] { cashoutOnClicked(false); });
    cashout::onTap(btnTXHis_, [this] {
      if (AlertRootLayer* root = cashout::alertRoot(*this)) root->showTXHisAlert();
    });
  }
  buildView();
}

void HongzuanWumkexAlert::buildView() {
  RedManager& red = getRedManager();
  // The count-down restarts with the end time.
  stopActionByTag(kTickTag);
  // The repeating action waits a second before its first call, so this direct call fills the label
  // at once.
  tick();
  auto repeat = engine::RepeatForever::create(
      engine::Sequence::create(engine::DelayTime::create(1), engine::CallFunc::create([this] { tick(); })));
  // The tag lets the next buildView stop this action; without it each rebuild would add another
  // ticker.
  repeat->setTag(kTickTag);
  runAction(repeat);

  const cashout::ActivityProgress progress = cashout::activityProgress(own_, max_);
  cashout::setText(textValue_, progress.text);
  if (bar_) bar_->setPercent(static_cast<float>(progress.percent));

  // After a payout the history button takes the place of the two cash-out buttons, and the rows
  // lose their claim buttons below.
  const bool paidOut = red.getWumkSecondRdState() > 0;
  cashout::setVisible(btnTXHis_, paidOut);
  cashout::setVisible(btnWechat_, !paidOut);
  cashout::setVisible(btnAlipay_, !paidOut);

  if (!list_ || !template_) return;
  // Rows are rebuilt from scratch, so old ones must go first or each redraw would append a second
  // set.
  list_->removeAllItems();
  std::vector<json> rows = red.loadWumkSecondRdConfi();
  // Ordered by group; the stable sort keeps rows of the same group in the order the manager gave
  // them.
  std::stable_sort(rows.begin(), rows.end(), [](const json& a, const json& b) { return num(a, "group") < num(b, "group"); });
  for (const json& row : rows) {
    const int group = static_cast<int>(num(row, "group"));
    const std::int64_t condition = num(row, "condition");
    const std::int64_t count = red.getSelfFinishNumInSecondModel(group);
    auto item = std::dynamic_pointer_cast<engine::ui::Widget>(engine::ui::cloneNode(*template_));
    if (!item) continue;
    item->setVisible(true);
    auto* get = ex::findViewByName<Button>(*item, "Button_Get");
    auto* label = get ? ex::findViewByName<Text>(*get, "labName") : nullptr;
    // Reaching the condition is enough: with a condition of 5, a count of 4 leaves the button
    // disabled and 5 enables it.
    const bool claimable = count >= condition;
    if (get) get->setEnabled(claimable);
    if (label) label->enableOutline(claimable ? engine::Color4B{128, 84, 0, 255} : engine::Color4B{77, 77, 77, 255}, 1);
    // The insert succeeds only the first time a group is seen, so rebuilds do not report it again.
    // onClaimReply erases the group, which lets its next claimable task be reported.
    if (claimable && claimableReported_.insert(group).second)
      dialogStatistics().recordStat("RmbFuncActived",
                    std::to_string(kAdPosWdAmount) + "_" + std::to_string(group) + "_" + std::to_string(num(row, "lv")), 1);
    cashout::setText(ex::findViewByName<Text>(*item, "Text_1"), cashout::activityTaskText(field(row, "desc"), count, condition));
    cashout::setVisible(ex::findViewByName(*item, "Text_3"), false);
    // Captures the group by value, since the row it came from is gone by the time of the tap.
    cashout::onTap(get, [this, group] { claimOnClicked(group); });
    cashout::setVisible(get, !paidOut);
    list_->pushBackCustomItem(item);
  }
}

void HongzuanWumkexAlert::tick() {
  if (finished_) return;
  const std::int64_t end = getRedManager().getEndTimeOfActivity();
  const std::int64_t now = KVTime::shared().GetCurrentTime();
  // The end second counts as over: with an end of 1000, 999 still shows time left and 1000 does
  // not.
  if (now < end) {
    cashout::setText(labRemTime_, "活动剩余时间：" + ex::getRemainTime(end, now));
    return;
  }
  // The end is announced once the dialog is on screen; a tick before that only shows it.
  if (isRunning()) finish();
}

void HongzuanWumkexAlert::finish() {
  if (finished_) return;
  // Set before the message and close(), so a later tick or a second call returns early and the end
  // is announced once.
  finished_ = true;
  app::sendMsg("event_wumk_finish");
  close();
}

void HongzuanWumkexAlert::claimOnClicked(int group) {
  if (claimLock_) return;
  claimLock_ = true;
  // The lock is taken before the request and released at once if the request does not start;
  // otherwise the ad messages or the reply release it.
  if (!getRedManager().requestGetWumkTaskReward(group)) claimLock_ = false;
}

void HongzuanWumkexAlert::cashoutOnClicked(bool wechat) {
  // The zero check comes first, because with max_ at 0 the comparison below would let any amount
  // of 0 or more through.
  if (max_ <= 0) return toasts().showToast("当前活动暂无可提现金额");
  if (own_ < max_) return toasts().showToast("红包金额不足");
  dialogStatistics().recordStat("HongzuanAlertClicked", wechat ? "微信提现-无门槛-第二版" : "支付宝提现-无门槛-第二版", max_);
  AlertRootLayer* root = cashout::alertRoot(*this);
  if (!root) return;
  // The amount sent is max_, not what the player holds: with 1200 earned and a maximum of 1000,
  // 1000 is requested.
  const json data{{"opt_id", RedManager::kActivityOpt}, {"amount", max_}, {"act_model", true}};
  if (wechat) root->showWxCashoutAlert(data);
  else root->showAliCashoutAlert(data);
}

void HongzuanWumkexAlert::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) { onAdMessage(e.msg(), false); }, "event_mgr_ad_closed");
  regMsg(*this, [this](const MsgEvent& e) { onAdMessage(e.msg(), true); }, "event_mgr_ad_showed");
  regMsg(*this, [this](const MsgEvent&) { buildView(); }, "event_update_adtotal");
  for (const char* name : {"responseAliCashout", "responseWxCashout"})
    regMsg(*this, [this](const MsgEvent& e) {
      // A failed cash-out changes nothing in this view, so it is redrawn only on code 200.
      if (num(e.msg(), "code") == 200) buildView();
    }, name);
  regMsg(*this, [this](const MsgEvent&) {
    // Refreshed before the rebuild, because buildView draws the progress from own_ and does not
    // ask the manager for it.
    own_ = getRedManager().getWumkSecondRdAmount();
    buildView();
  }, "responseFetchWumkSecondTask");
  regMsg(*this, [this](const MsgEvent& e) { onClaimReply(e.msg()); }, "responseGetWumkSecondReward");
  // An activity that is already over may finish the dialog here, and then no task progress is
  // requested.
  tick();
  if (!finished_) getRedManager().requestFetchWumkSecondModelTaskPro();
}

void HongzuanWumkexAlert::onAdMessage(const json& msg, bool showed) {
  if (num(msg, "positionId") != kAdPosWdAmount) return;
  // A video that shows properly keeps the lock. A failed show or a close releases it, and so does
  // a showed message without a code, which reads as 0.
  if (showed && num(msg, "code") == 200) return;
  claimLock_ = false;
}

void HongzuanWumkexAlert::onClaimReply(const json& msg) {
  if (num(msg, "code") != 200) {
    // The lock stays: no further claim starts in this dialog.
    toasts().showToast("领取失败");
    return;
  }
  claimLock_ = false;
  const json data = msg.is_object() ? msg.value("data", json()) : json();
  if (AlertRootLayer* root = cashout::alertRoot(*this))
    root->showGotAmountAlert(json{{"rwTimes", 1},
                                  {"items", json::array({json{{"id", RedManager::kCashItemId}, {"count", num(data, "add_amount")}}})},
                                  {"adPosId", kAdPosWdAmount}});
  // Both the amount and the erased group must be in place before buildView, which draws the one
  // and checks the other. A reply without a group counts as group 1.
  own_ = getRedManager().getWumkSecondRdAmount();
  claimableReported_.erase(static_cast<int>(num(data, "group", 1)));
  buildView();
}

void HongzuanWumkexAlert::close() {
  app::sendMsg("event_refresh_redpoint");
  // Ends the repeating tick, so the clock does not run on while the dialog closes.
  stopAllActions();
  cashout::closeThroughTarget(*this);
}

}  // namespace app::views
