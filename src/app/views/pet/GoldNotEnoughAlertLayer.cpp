/*
 * Builds the lack-of-gold dialog and keeps its three status lines up to date. The constructor
 * opens the layout, turns the labels into rich labels, wires the buttons and then calls
 * reloadView, which gathers pet level, plunder count and tower progress and hands them to
 * goldShortageLines. That function does no lookups of its own, so the texts depend on its four
 * arguments alone. A change of the plunder count runs reloadView again.
 */
#include "src/app/views/pet/GoldNotEnoughAlertLayer.h"

#include "src/app/ex/NodeEx.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/pet/PetViewHelpers.h"
#include "src/app/views/pet/PetViewSources.h"

namespace app::views::pet {
namespace {

std::string green(const std::string& text) { return "<div1 fontcolor=#187f00>" + text + "</div1>"; }
std::string red(const std::string& text) { return "<div1 fontcolor=#ff0000>" + text + "</div1>"; }

// Falls back to the editor's own label when the conversion fails, so the caller still has a node
// to write to; setMarkup then sets the string on it as ordinary text, tags included.
engine::Node* richIn(engine::Node* editor) {
  if (!editor) return nullptr;
  auto rich = ex::convertToRichLabel(*editor);
  if (!rich) return editor;
  rich->setDefaultLabelType(uikit::RichLabel::DEFAULT_TYPE_DIV1);
  return rich.get();
}

void setMarkup(engine::Node* label, const std::string& markup) {
  if (auto* rich = dynamic_cast<uikit::RichLabel*>(label)) rich->setString(markup);
  else setText(label, markup);
}

}  // namespace

// The level locks are tested before the counts, so progress is hidden while a feature is locked:
// top 9, plunder 0, passed 4 gives a red 0 for plunder and the level 10 notice for the tower. From
// 15 passed stages on, the text is a fixed 15/15, green if a reset is possible and red if not.
GoldShortageLines goldShortageLines(std::int64_t top, std::int64_t plunder, std::int64_t passed, bool resettable) {
  GoldShortageLines lines;
  lines.exchange = "少量钻石换" + green("大量金币");
  const std::string p = std::to_string(plunder);
  if (top < 8) lines.plunder = "【挑战】功能" + red("8级") + "开放";
  else if (plunder > 0) lines.plunder = "当前剩余" + green(p) + "次";
  else lines.plunder = "当前剩余" + red(p) + "次";
  const std::string s = std::to_string(passed);
  if (top < 10) lines.tower = "【试炼】功能" + red("10级") + "开放";
  else if (passed < 15) lines.tower = "关卡进度 : " + green(s + (resettable ? "/15(可重置)" : "/15"));
  else if (resettable) lines.tower = "关卡进度 : " + green("15/15(可重置)");
  else lines.tower = "关卡进度 : " + red("15/15(已通关)");
  return lines;
}

GoldNotEnoughAlertLayer::GoldNotEnoughAlertLayer() {
  setName("GoldNotEnoughAlertLayer");
  setId(kGoldNotEnoughAlertId);
  openLayout(kGoldNotEnoughLayout);
  if (layout_) {
    exchange_ = richIn(find("labExchange"));
    plunder_ = richIn(find("labPlunder"));
    tower_ = richIn(find("labTower"));
    onTap(find("btnClose"), [this] { close(); });
    onTap(find("btnGoldExchange"), [this] {
      // The dialog hides here even when the alert target cannot open the exchange; the other two
      // buttons hide it only if the delegate returns true.
      if (auto* opener = dynamic_cast<GoldExchangeOpener*>(getAlertTarget())) opener->showGoldExchange();
      hide(true);
    });
    onTap(find("btnPlunder"), [this] {
      if (auto* d = dynamic_cast<GoldShortageDelegate*>(getTarget()); d && d->alertDidClickedPlunder(*this)) hide(true);
    });
    onTap(find("btnTower"), [this] {
      if (auto* d = dynamic_cast<GoldShortageDelegate*>(getTarget()); d && d->alertDidClickedTower(*this)) hide(true);
    });
  }
  playSound("goldnotenough");
  reloadView();
}

void GoldNotEnoughAlertLayer::reloadView() {
  PetViewSources& pets = petViewSources();
  const std::int64_t now = KVTime::shared().GetCurrentTime();
  const bool resetToday = TodayManager::shared().getValueForKey("kTowerResetFlag", false) == Value(true);
  const std::int64_t initTime =
      red::intValue(UserDefaultManager::shared().getValueForKey("kTowerNpcDatasInitTime", now), now);
  // A reset needs both: no reset flag for today, and tower data started on another day. A missing
  // start time falls back to now, which is the same day, so a player without stored data is not
  // offered a reset.
  const bool resettable = !resetToday && !KVTime::isSameDay(initTime, now);
  lines_ = goldShortageLines(pets.getTopPetLevel(), pets.getPlunderCount(), pets.getPassedTowerId(), resettable);
  setMarkup(exchange_, lines_.exchange);
  setMarkup(plunder_, lines_.plunder);
  setMarkup(tower_, lines_.tower);
}

void GoldNotEnoughAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent&) { reloadView(); }, "event_add_plunder_count");
}

}  // namespace app::views::pet
