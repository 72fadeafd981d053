/*
 * Fills the profile card in the constructor from the lobby's user, match-total and level records,
 * then wires its buttons. The rename count in count_ decides whether changeOnClicked opens the
 * rename dialog or shows a toast, and whether the button is grey. The result of a rename comes
 * back as the responseChangeName message, on which onChangeName reads the name, and after a
 * success the count, afresh from the lobby sources.
 */
#include "src/app/views/alert/ProfileAlertLayer.h"

#include <cstdio>

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/utils/Toasts.h"
#include "src/app/views/alert/ChangeNameAlertLayer.h"
#include "src/app/views/alert/MatchDialogViews.h"
#include "src/app/views/lobby/LobbyScreenServices.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/utils/JsonFields.h"

namespace app::views {
namespace {

using json = nlohmann::ordered_json;

long long intOf(const json& record, const char* key) { return fields::intOf(record, key); }

// A value may be text or a number: 1005 gives "1005". A missing key or a value of another type
// gives an empty string.
std::string textOf(const json& record, const char* key) {
  const auto it = record.find(key);
  if (it == record.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return {};
}

void toast(std::string_view text) {
  toasts().showToast(text);
}

}  // namespace

// 7 wins of 12 give 100.0 x 7 / 12 = 58.333, shown as "58.33%". The early return keeps a total of
// 0 out of the division.
std::string ProfileAlertLayer::winRateText(long long wins, long long total) {
  if (total <= 0) return "0%";
  char text[32];
  std::snprintf(text, sizeof text, "%0.2f", 100.0 * static_cast<double>(wins) / static_cast<double>(total));
  return std::string(text) + "%";
}

ProfileAlertLayer::ProfileAlertLayer(const json&) {
  setName("ProfileAlertLayer");
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(kProfileLayout);
  ILobbySources& sources = lobbySources();
  // Read before the layout check, so the rename limit holds even when the layout did not load.
  count_ = sources.getChangeNameTime();
  if (!layout_) return;
  engine::Node& root = *layout_;
  const json user = sources.getUserData();
  const json totals = sources.getMatchTotal();
  const std::optional<json> row = sources.getLevelData(static_cast<int>(intOf(user, "level")));
  auto set = [&root](const char* name, const std::string& text) {
    if (auto* label = ex::findViewByName<engine::ui::Text>(root, name)) label->setString(text);
  };
  set("labUid", textOf(user, "pid"));
  set("labName", textOf(user, "name"));
  set("labLevel", row ? textOf(*row, "title") : std::string());
  set("labJifen", std::to_string(intOf(user, "exp")));
  set("labWin", std::to_string(intOf(totals, "winTotal")) + " 场");
  set("labLose", std::to_string(intOf(totals, "loseTotal")) + " 场");
  set("labPiece", std::to_string(intOf(totals, "tieTotal")) + " 场");
  set("labTotal", std::to_string(intOf(totals, "total")) + " 场");
  set("labWinRate", winRateText(intOf(totals, "winTotal"), intOf(totals, "total")));
  if (auto* head = ex::findViewByName<engine::ui::ImageView>(root, "imgHead"))
    head->loadTexture("icon_head_" + std::to_string(intOf(user, "headId")) + ".png", engine::ui::TextureResType::Plist);

  auto* level = ex::findViewByName(root, "labLevel");
  auto* info = ex::findViewByName(root, "btnInfo");
  // The title must be set by now, because the label's width follows its text: a label at 300 that
  // is 80 wide puts the button at 300 + 80 + 20 = 400.
  if (level && info) info->setPositionX(level->getPositionX() + level->getContentSize().width + kInfoGap);
  tintChange();

  auto wire = [&root](const char* button, auto fn) {
    if (auto* b = ex::findViewByName<engine::ui::Widget>(root, button))
      ex::setClickHandler(*b, {{}, [fn](engine::ui::Widget*, engine::ui::TouchEventType) { fn(); }});
  };
  wire("btnClose", [this] { close(); });
  wire("btnInfo", [this] { infoOnClicked(); });
  wire("btnChange", [this] { changeOnClicked(); });
}

void ProfileAlertLayer::tintChange() {
  // The tint is put on but not taken off here, and the button stays clickable so that a tap can
  // show the used-up toast.
  if (count_ < kChangeLimit || !layout_) return;
  if (auto* change = ex::findViewByName(*layout_, "btnChange")) change->setColor(kUsedUpTint);
}

void ProfileAlertLayer::infoOnClicked() {
  if (auto* stack = dynamic_cast<AlertRootLayer*>(getAlertTarget())) stack->showLevelInfoAlert();
}

void ProfileAlertLayer::changeOnClicked() {
  if (count_ >= kChangeLimit) {
    toast(kToastUsedUp);
    return;
  }
  // Read at the tap, so a name changed while the card is open is the one handed to the dialog.
  const json user = lobbySources().getUserData();
  openAbove(*this, mvc::LayerBase::create<ChangeNameAlertLayer>(json{{"name", textOf(user, "name")}}));
}

void ProfileAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) { onChangeName(e.msg()); }, "responseChangeName");
}

void ProfileAlertLayer::onChangeName(const json& msg) {
  // Code 200 alone counts as a rename: if it raises the count from 2 to 3, the button is tinted at
  // once. After other answers the label is still rewritten from the user data.
  if (msg.is_object() && intOf(msg, "code") == 200) {
    toast(kToastRenamed);
    count_ = lobbySources().getChangeNameTime();
    tintChange();
  }
  if (!layout_) return;
  if (auto* name = ex::findViewByName<engine::ui::Text>(*layout_, "labName"))
    name->setString(textOf(lobbySources().getUserData(), "name"));
}

}  // namespace app::views
