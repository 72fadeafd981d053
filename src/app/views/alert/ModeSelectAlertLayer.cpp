/*
 * Turns a tab and a difficulty tap into a request to enter a room. The constructor finds the
 * buttons by name and wires them to the methods below. The chosen tab lives in _cur_model, which
 * rankOnClicked needs before it does anything and which infoOnClick hands to the help dialog.
 * Entering is asynchronous: rankOnClicked only asks the manager, and the message handler starts
 * the match scene when the success message arrives.
 */
#include "src/app/views/alert/ModeSelectAlertLayer.h"

#include "engine/ui/Button.h"
#include "src/app/GameApp.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/alert/HelpAlertLayer.h"
#include "src/app/views/alert/MatchDialogViews.h"
#include "src/app/views/alert/PlacementMapLayer.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/views/root/SceneController.h"

namespace app::views {
namespace {

using game::GameConst::ANQI_MODE;
using game::GameConst::FANFAN_MODE;

// Tabs are numbered by their place in the mode list (two-player, flip, hidden); the two-player
// mode has none.
struct Tab {
  const char* widget;
  std::string_view mode;
};
constexpr Tab kTabs[] = {{"btnTab2", FANFAN_MODE}, {"btnTab3", ANQI_MODE}};

}  // namespace

ModeSelectAlertLayer::ModeSelectAlertLayer(game::GameManager* manager) : manager_(manager) {
  setName("ModeSelectAlertLayer");
  setId(AlertId::kModeSelect);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(kModeSelectLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  // Without the layout no button is wired, btnTabs_ stays empty and btnComplace_ null; the methods
  // below cope with both.
  if (!layout_) return;
  engine::Node& root = *layout_;
  ex::adjustWideScreenUI(root, "pnl_top");

  // The cast gives null for a missing node as well as for one that is not a button, so a name the
  // layout lacks is passed over.
  auto wire = [](engine::Node* node, auto fn) {
    if (auto* button = dynamic_cast<engine::ui::Button*>(node))
      ex::setClickHandler(*button, {{}, [fn](engine::ui::Widget*, engine::ui::TouchEventType) { fn(); }});
  };
  wire(ex::findViewByName(root, "btn_return"), [this] { closeOnClicked(); });
  wire(ex::findViewByName(root, "btn_info"), [this] { infoOnClick(); });
  btnComplace_ = ex::findViewByName(root, "btn_complace");
  wire(btnComplace_, [this] { complaceOnClick(); });
  wire(ex::findViewByName(root, "btn_high"), [this] { rankOnClicked(game::GameConst::DIFFICULTY_LEVEL_HIGH); });
  wire(ex::findViewByName(root, "btn_mid"), [this] { rankOnClicked(game::GameConst::DIFFICULTY_LEVEL_MID); });
  wire(ex::findViewByName(root, "btn_low"), [this] { rankOnClicked(game::GameConst::DIFFICULTY_LEVEL_LOW); });
  for (const Tab& tab : kTabs) {
    auto* button = ex::findViewByName<engine::ui::Button>(root, tab.widget);
    if (!button) continue;
    btnTabs_[std::string(tab.mode)] = button;
    // The click handler outlives this loop, so it captures its own copy of the mode key.
    std::string mode(tab.mode);
    wire(button, [this, mode] { tabOnClicked(mode); });
    // No tab is selected yet, so both marks start hidden until tabOnClicked shows one.
    if (auto* on = ex::findViewByName(*button, "imgOn")) on->setVisible(false);
  }
}

void ModeSelectAlertLayer::registerMessages() {
  regMsg(*this,
         [](const MsgEvent& e) {
           const auto& msg = e.msg();
           // A message without a code counts as 0 and is ignored like a failed entry, which leaves
           // the dialog open for another try.
           if (!msg.is_object() || msg.value("code", 0) != 200) return;
           if (GameApp* game = currentApp()) game->enterScene("MatchScene", nullptr, std::string(), 0.0f);
         },
         "event_enter_room");
}

// The registry is asked on each call when no manager was passed in, so the result is not kept and
// may be null.
game::GameManager* ModeSelectAlertLayer::manager() const {
  return manager_ ? manager_ : gMgr().getGameManager();
}

engine::ui::Button* ModeSelectAlertLayer::getTab(const std::string& mode) const {
  auto it = btnTabs_.find(mode);
  return it == btnTabs_.end() ? nullptr : it->second;
}

// Choosing the current tab again changes nothing. Going from the flip tab to the hidden one shows
// btnComplace_, lights btnTab3 and clears btnTab2. A mode without a tab is still stored, with both
// marks off.
void ModeSelectAlertLayer::tabOnClicked(const std::string& mode) {
  if (mode == _cur_model) return;
  _cur_model = mode;
  if (btnComplace_) btnComplace_->setVisible(mode == ANQI_MODE);
  for (const auto& [key, button] : btnTabs_)
    if (auto* on = ex::findViewByName(*button, "imgOn")) on->setVisible(key == _cur_model);
}

void ModeSelectAlertLayer::rankOnClicked(int level) {
  game::GameManager* gm = manager();
  // Before a tab is chosen there is no mode to play.
  if (!gm || _cur_model.empty()) return;
  // A failed connection check ends the tap before the manager's mode and difficulty are touched.
  // Without a controller the check is skipped.
  if (SceneController* controller = currentController(); controller && !controller->checkServerConnection()) return;
  // Mode and difficulty must be on the manager before enterRoom, so that it already holds the
  // choice when the entry starts.
  gm->setGameMode(_cur_model);
  gm->setGameDiffcultyLevel(level);
  gm->enterRoom(level);
}

void ModeSelectAlertLayer::infoOnClick() {
  // On an alert stack the stack makes the help dialog; elsewhere openAbove places a new one over
  // this dialog. Either way the result may be null, and the mode passed on is empty while no tab
  // is chosen.
  HelpAlertLayer* help = nullptr;
  if (auto* stack = dynamic_cast<AlertRootLayer*>(getAlertTarget())) {
    help = dynamic_cast<HelpAlertLayer*>(stack->showHelpAlert());
  } else {
    help = dynamic_cast<HelpAlertLayer*>(openAbove(*this, mvc::LayerBase::create<HelpAlertLayer>()));
  }
  if (help) help->initModel(_cur_model);
}

void ModeSelectAlertLayer::complaceOnClick() {
  if (auto* stack = dynamic_cast<AlertRootLayer*>(getAlertTarget())) {
    stack->showPlacementMapLayer();
    return;
  }
  openAbove(*this, mvc::LayerBase::create<PlacementMapLayer>());
}

}  // namespace app::views
