/*
 * Shows an activity's balance against its payout sum, a strip of days and the chosen day's tasks,
 * and starts claims and cashouts. The constructor binds the widgets and picks the current day,
 * then reloadView draws everything from the red manager's data. Replies to the info, claim and
 * cashout requests lead back to reloadView, the first two after updating the balance. The strip
 * must be built before the task list and the red points are refreshed, because both find a day's
 * tab by its position. A one-second action keeps the remaining time current until the activity
 * ends.
 */
#include "src/app/views/alert/side/HongzuanWumkAlert.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/NodeClone.h"
#include "engine/ui/Text.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/PlayerFacts.h"
#include "src/app/views/alert/side/SideDialogViews.h"
#include "src/app/views/alert/side/SideFlags.h"
#include "src/app/views/root/AlertRootLayer.h"

namespace app::views {
namespace {

using json = HongzuanWumkAlert::json;
using engine::ui::Button;
using engine::ui::Text;

// One tag for the countdown, so that reloadView can stop the running one before starting another.
constexpr int kTickTag = 1161;
constexpr engine::Color4B kGreyOutline{120, 120, 120, 255};
constexpr engine::Color4B kOrangeOutline{214, 110, 20, 255};
constexpr engine::Color4B kGreenOutline{30, 120, 40, 255};
constexpr const char* kUnavailableToast = "当前活动暂无可提现金额";

// The constructor hides the templates, so each copy is made visible here. The result is null when
// there is no template or the copy is not a widget, and the list builders stop at that.
std::shared_ptr<engine::ui::Widget> cloneOf(engine::ui::Widget* templ) {
  if (!templ) return nullptr;
  auto copy = std::dynamic_pointer_cast<engine::ui::Widget>(engine::ui::cloneNode(*templ));
  if (copy) copy->setVisible(true);
  return copy;
}

}  // namespace

// ---- rules ----

void HongzuanWumkAlert::sortTasks(std::vector<json>& rows) {
  // Lower taskStatus first, then lower group; equal rows keep their configured order. Pairs (1,
  // 2), (0, 5), (0, 3) come out as (0, 3), (0, 5), (1, 2).
  std::stable_sort(rows.begin(), rows.end(), [](const json& a, const json& b) {
    const auto ka = red::intOf(a, "taskStatus"), kb = red::intOf(b, "taskStatus");
    if (ka != kb) return ka < kb;
    return red::intOf(a, "group") < red::intOf(b, "group");
  });
}

std::string HongzuanWumkAlert::yuanText(std::int64_t fen) {
  char text[40];
  // The %g format drops trailing zeros: 1200 gives "12", 1250 gives "12.5" and 5 gives "0.05".
  std::snprintf(text, sizeof text, "%.14g", static_cast<double>(fen) / 100.0);
  return text;
}

// A whole of 0 or less returns the caller's `empty` value, which differs by use: the balance bar
// passes 0, a task bar 100. The division rounds down, so 999 of 1000 is 99 and 100 appears only
// when the whole is reached.
int HongzuanWumkAlert::percentOf(std::int64_t part, std::int64_t whole, int empty) {
  if (whole <= 0) return empty;
  if (part <= 0) return 0;
  if (part >= whole) return 100;
  return static_cast<int>(part * 100 / whole);
}

std::int64_t HongzuanWumkAlert::targetOf(const json& row) {
  const json cond = row.is_object() ? row.value("condition", json()) : json();
  // "total" wins whenever it is a number, even 0; "child_total" is read only without it.
  if (red::hasNumber(cond, "total")) return red::intOf(cond, "total");
  return red::intOf(cond, "child_total");
}

// The share group also names the number of matches: target 2 with a match_total of 5 ends in
// "2个(完成5局棋)". Other groups end in the target and "次".
std::string HongzuanWumkAlert::taskText(const json& row) {
  const std::string target = std::to_string(targetOf(row));
  if (red::intOf(row, "group") == kShareGroup) {
    const json cond = row.value("condition", json());
    return red::textOf(row, "desc") + target + "个(完成" + std::to_string(red::intOf(cond, "match_total")) + "局棋)";
  }
  return red::textOf(row, "desc") + target + "次";
}

// ---- the dialog ----

HongzuanWumkAlert::HongzuanWumkAlert(const json&) {
  setName("HongzuanWumkAlert");
  setId(kAlertId);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  RedManager& redManager = getRedManager();
  // Without a numeric amount the payout sum keeps its initial value.
  if (const json* option = redManager.getWdWumkData(); option && red::hasNumber(*option, "amount"))
    maxExtrRMB = red::intOf(*option, "amount");
  auto& today = TodayManager::shared();
  // The stored value is wrapped in a small object because flagOf reads a flag by key. The mark is
  // written only if it is not yet set today.
  if (!side::flagOf(json{{"v", today.getValueForKey(kShowedKey, nullptr)}}, "v")) today.setValueForKey(kShowedKey, true);
  loadSideSheets();
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(kWumkLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  if (layout_) {
    engine::Node& root = *layout_;
    if (engine::Node* info = ex::findViewByName(root, "node_newinfo")) labRemTime_ = ex::findViewByName<Text>(*info, "lab_remtime");
    // The search is limited to this panel because the day tabs have a "Text_value" of their own.
    if (engine::Node* vix = ex::findViewByName(root, "Panel_vix")) {
      textValue_ = ex::findViewByName<Text>(*vix, "Text_value");
      bar_ = ex::findViewByName<engine::ui::LoadingBar>(*vix, "LoadingBar_ce");
    }
    dayList_ = ex::findViewByName<engine::ui::ListView>(root, "ListView_day");
    taskList_ = ex::findViewByName<engine::ui::ListView>(root, "ListView_task");
    for (auto* list : {dayList_, taskList_})
      if (list) list->setScrollBarEnabled(false);
    dayTemplate_ = ex::findViewByName<engine::ui::Widget>(root, "Panel_day");
    taskTemplate_ = ex::findViewByName<engine::ui::Widget>(root, "Panel_item");
    cashout::setVisible(dayTemplate_, false);
    cashout::setVisible(taskTemplate_, false);
    btnWx_ = ex::findViewByName<Button>(root, "Button_1");
    btnZfb_ = ex::findViewByName<Button>(root, "Button_2");
    btnHis_ = ex::findViewByName<Button>(root, "btnTXHis");
    cashout::onTap(ex::findViewByName<Button>(root, "btnClose"), [this] { close(); });
    cashout::onTap(btnWx_, [this] { btnWxGetRMB(); });
    cashout::onTap(btnZfb_, [this] { btnZfbGetRMB(); });
    cashout::onTap(btnHis_, [this] { btnGetRMBHistory(); });
  }
  // A register day below 1 counts as day 1. Both day numbers must be set before reloadView, which
  // locks tabs by the one and draws the tasks of the other.
  m_cur_daynum = std::max(1, playerFacts().registerDay());
  m_select_daynum = m_cur_daynum;
  reloadView();
}

HongzuanWumkAlert::~HongzuanWumkAlert() = default;

void HongzuanWumkAlert::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) {
    if (red::intOf(e.msg(), "code") != 200) return;
    // A reply without an amount leaves the balance as it was.
    curSelfRMB = red::intOf(e.msg().value("data", json()), "amount", curSelfRMB);
    reloadView();
  }, "responseFetchWumkInfo");
  regMsg(*this, [this](const MsgEvent& e) {
    // A failed claim only shows a toast; nothing on the dialog has changed.
    if (red::intOf(e.msg(), "code") != 200) {
      toasts().showToast("领取失败");
      return;
    }
    curSelfRMB = red::intOf(e.msg().value("data", json()), "amount", curSelfRMB);
    reloadView();
    toasts().showToast("领取成功");
  }, "responseFetchWumkAward");
  for (const char* name : {"responseAliCashout", "responseWxCashout"})
    regMsg(*this, [this](const MsgEvent& e) {
      // A successful cashout changes the payout state, and the reload swaps the pay buttons for
      // the history button accordingly.
      if (red::intOf(e.msg(), "code") == 200) reloadView();
    }, name);
  // Sent last, so that the handlers are in place when the reply comes.
  getRedManager().requestFetchWumkInfo();
}

void HongzuanWumkAlert::updateRemainTime() {
  const std::int64_t end = getRedManager().getEndTimeOfActivity();
  const std::int64_t now = KVTime::shared().GetCurrentTime();
  // At the end the label keeps its last text.
  if (now >= end) {
    stopActionByTag(kTickTag);
    return;
  }
  cashout::setText(labRemTime_, ex::getRemainTime(end, now));
}

// Redraws the whole dialog and may be called any number of times: the old countdown is stopped
// first, or every reload would add one more.
void HongzuanWumkAlert::reloadView() {
  stopActionByTag(kTickTag);
  // Sets the label now, since the repeating action waits a second before its first update.
  updateRemainTime();
  if (KVTime::shared().GetCurrentTime() < getRedManager().getEndTimeOfActivity()) {
    auto repeat = engine::RepeatForever::create(
        engine::Sequence::create({engine::DelayTime::create(1), engine::CallFunc::create([this] { updateRemainTime(); })}));
    repeat->setTag(kTickTag);
    runAction(repeat);
  }
  cashout::setText(textValue_, yuanText(curSelfRMB) + "/" + yuanText(maxExtrRMB));
  if (bar_) bar_->setPercent(static_cast<float>(percentOf(curSelfRMB, maxExtrRMB, 0)));
  // After a payout the history button takes the place of both pay buttons.
  const bool paidOut = getRedManager().getWumkSelfTxState() > 0;
  cashout::setVisible(btnHis_, paidOut);
  cashout::setVisible(btnWx_, !paidOut);
  cashout::setVisible(btnZfb_, !paidOut);

  m_max_daynum = getRedManager().loadWumkRdConfi().second;
  // Keeps the choice inside the strip when the player's day is past the last one: day 9 of a 7-day
  // activity selects day 7. With no days configured the choice is left alone.
  if (m_max_daynum > 0 && m_select_daynum > m_max_daynum) m_select_daynum = m_max_daynum;
  buildDayStrip();
  refreshTaskListView(m_select_daynum);
  if (dayList_ && m_max_daynum > 0) {
    // The tabs were just added, so the list is laid out before it can jump. The last day goes to
    // the right end, and another day above 3 is scrolled to by its index, day 5 being item 4; days
    // 1 to 3 stay at the start.
    dayList_->doLayout();
    if (m_select_daynum == m_max_daynum) dayList_->jumpToRight();
    else if (m_select_daynum > 3) dayList_->jumpToItem(static_cast<std::size_t>(m_select_daynum - 1), {0.7f, 0.5f}, {0, 0.5f});
  }
  refreshDayRedPoint();
}

// Appends the tabs in day order, so that item i is day i + 1; the red points and the selection
// depend on this. A locked day shows its lock button, which answers with a toast.
void HongzuanWumkAlert::buildDayStrip() {
  if (!dayList_) return;
  dayList_->removeAllItems();
  for (int day = 1; day <= m_max_daynum; ++day) {
    auto tab = cloneOf(dayTemplate_);
    if (!tab) break;
    const bool locked = isDayLocked(day, m_cur_daynum);
    if (auto* title = ex::findViewByName<Text>(*tab, "Text_value")) {
      title->setString("第" + std::to_string(day) + "天");
      title->enableOutline(locked ? kGreyOutline : kOrangeOutline, 2);
    }
    auto* select = ex::findViewByName<Button>(*tab, "Button_day");
    if (select) select->setEnabled(!locked);
    cashout::onTap(select, [this, day] { btnDayDetailClicked(day); });
    auto* lock = ex::findViewByName<Button>(*tab, "Button_alert");
    cashout::setVisible(lock, locked);
    cashout::onTap(lock, [this] { btnToastClicked(); });
    dayList_->pushBackCustomItem(tab);
  }
}

void HongzuanWumkAlert::refreshDayRedPoint() {
  if (!dayList_) return;
  const auto& tabs = dayList_->getItems();
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    const int day = static_cast<int>(i) + 1;
    // Days still to come show no red point, whatever their unread count.
    const bool on = day <= m_cur_daynum && getRedManager().getWumkRdUnreadNumWithDay(day) > 0;
    cashout::setVisible(ex::findViewByName(*tabs[i], "Image_rp"), on);
  }
}

std::vector<json> HongzuanWumkAlert::findActTaskListWithDay(int day) {
  RedManager& redManager = getRedManager();
  std::vector<json> rows;
  const std::vector<json>* all = redManager.loadWumkRdConfi().first;
  if (!all) return rows;
  for (const json& row : *all) {
    if (red::intOf(row, "day") != day) continue;
    // Works on a copy, so the three added fields never reach the shared configuration.
    json copy = row;
    const json cond = row.value("condition", json());
    copy["finish"] = redManager.getSelfFinishNumWith(static_cast<int>(red::intOf(row, "group")),
                                                     static_cast<int>(red::intOf(cond, "match_total")));
    const int status = redManager.getWumkOneItemStateWith(red::intOf(row, "id"));
    copy["status"] = status;
    // taskStatus is only the sort key; the list view reads the plain status to choose a row's
    // button.
    copy["taskStatus"] = taskStatusKey(status);
    rows.push_back(std::move(copy));
  }
  sortTasks(rows);
  return rows;
}

// Makes the day the chosen one, marks its tab and rebuilds the task rows from scratch.
void HongzuanWumkAlert::refreshTaskListView(int day) {
  m_select_daynum = day;
  if (dayList_) {
    const auto& tabs = dayList_->getItems();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      const bool chosen = static_cast<int>(i) + 1 == day;
      cashout::setVisible(ex::findViewByName(*tabs[i], "Image_cur_select"), chosen);
      // The chosen tab takes no touch, and one that loses the choice gets it back unless its day
      // is locked.
      if (auto* select = ex::findViewByName<Button>(*tabs[i], "Button_day"))
        select->setTouchEnabled(!chosen && !isDayLocked(static_cast<int>(i) + 1, m_cur_daynum));
    }
  }
  if (!taskList_) return;
  taskList_->removeAllItems();
  const bool preview = isPreviewDay(day, m_cur_daynum);
  for (const json& row : findActTaskListWithDay(day)) {
    auto line = cloneOf(taskTemplate_);
    if (!line) break;
    const int group = static_cast<int>(red::intOf(row, "group"));
    const int rowDay = static_cast<int>(red::intOf(row, "day"));
    const std::int64_t target = targetOf(row);
    // Progress is capped at the target, so 7 finished of 5 reads "5/5".
    const std::int64_t count = std::min(red::intOf(row, "finish"), target);
    cashout::setText(ex::findViewByName<Text>(*line, "Text_1"), taskText(row));
    std::string amount = "+";
    amount += yuanText(red::intOf(row, "wd_act_amount"));
    amount += "元";
    cashout::setText(ex::findViewByName<Text>(*line, "Text_3"), amount);
    auto* get = ex::findViewByName<Button>(*line, "Button_Get");
    auto* got = ex::findViewByName(*line, "Image_already_get");
    auto* cond = ex::findViewByName<Text>(*line, "Text_cond");
    auto* bar = ex::findViewByName<engine::ui::LoadingBar>(*line, "LoadingBar_ce_0");
    // Group and day are captured by value, because the rows exist only while this loop runs.
    cashout::onTap(get, [this, group, rowDay] { btnGetOneAward(group, rowDay); });
    // A preview day shows its tasks without progress, claim button or claimed mark.
    if (preview) {
      cashout::setText(cond, "");
      if (bar) bar->setPercent(0);
      cashout::setVisible(get, false);
      cashout::setVisible(got, false);
    } else {
      cashout::setText(cond, std::to_string(count) + "/" + std::to_string(target));
      // A target of 0 is met by any count.
      if (bar) bar->setPercent(static_cast<float>(percentOf(count, target, 100)));
      const int status = static_cast<int>(red::intOf(row, "status"));
      // Status 0 is not claimable yet: the claim button stays visible but disabled, except in the
      // share group, where a copy of it that leads to the share dialog is laid in its place.
      if (status == 0) {
        if (get) get->setEnabled(false);
        cashout::setVisible(got, false);
        if (group == kShareGroup && get && get->getParent()) {
          if (auto go = std::dynamic_pointer_cast<Button>(engine::ui::cloneNode(*get))) {
            go->setName("Button_Go");
            go->setEnabled(true);
            go->loadTextures("btn_a2_green.png", "btn_a2_green.png", "btn_a2_green.png", engine::ui::TextureResType::Plist);
            go->setScale(0.8f);
            if (auto* label = ex::findViewByName<Text>(*go, "labProgress_0")) {
              label->setString("前 往");
              label->enableOutline(kGreenOutline, 2);
              label->setFontSize(38);
            }
            cashout::onTap(go.get(), [this] { btnJumpToClicked(kShareGroup); });
            get->getParent()->addChild(go);
          }
          // The original is only hidden, and the copy is an additional child of the same parent.
          get->setVisible(false);
        }
      } else if (status == 1) {
        // Status 1 can be claimed; any status other than 0 and 1 is shown as already claimed.
        if (get) get->setEnabled(true);
        cashout::setVisible(got, false);
      } else {
        cashout::setVisible(get, false);
        cashout::setVisible(got, true);
      }
    }
    taskList_->pushBackCustomItem(line);
  }
}

void HongzuanWumkAlert::payOut(bool wechat) {
  // A payout sum of 0 or less means the activity has nothing to pay.
  if (maxExtrRMB <= 0) return toasts().showToast(kUnavailableToast);
  // Only a full balance can be paid out: with a sum of 3000, a balance of 2950 is turned away.
  if (curSelfRMB < maxExtrRMB) return toasts().showToast("红包金额不足");
  // Recorded before the root layer is looked up, so the tap is counted even when no cashout dialog
  // can open.
  gKVSTMgr().stLEHongzuanAlertClicked(wechat ? "微信提现-无门槛" : "支付宝提现-无门槛", curSelfRMB);
  AlertRootLayer* root = cashout::alertRoot(*this);
  if (!root) return;
  // The amount is the whole balance, which may be above the payout sum.
  const json data{{"opt_id", RedManager::kActivityFirstOpt}, {"amount", curSelfRMB}, {"act_model", true}};
  if (wechat) root->showWxCashoutAlert(data);
  else root->showAliCashoutAlert(data);
}

void HongzuanWumkAlert::btnGetRMBHistory() {
  if (AlertRootLayer* root = cashout::alertRoot(*this)) root->showTXHisAlert();
}

void HongzuanWumkAlert::btnToastClicked() { toasts().showToast("任务未解锁"); }

// Nothing changes here at once; the reply handler updates the balance and reloads the rows.
void HongzuanWumkAlert::btnGetOneAward(int group, int day) { getRedManager().requestFetchWumkAward(group, day); }

void HongzuanWumkAlert::btnJumpToClicked(int group) {
  if (group != kShareGroup) return;
  // Looked up before close(), because the dialog may no longer lead to its root layer afterwards.
  AlertRootLayer* root = cashout::alertRoot(*this);
  close();
  if (root) root->showShareAlert();
}

void HongzuanWumkAlert::close() {
  if (getHiding()) return;
  app::sendMsg("event_refresh_redpoint");
  // Ends the countdown too, so it does not go on updating a dialog that is closing.
  stopAllActions();
  cashout::closeThroughTarget(*this);
}

}  // namespace app::views
