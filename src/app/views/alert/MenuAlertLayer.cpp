/*
 * Shows the corner menu of the rummy table and carries out the tapped choice. The constructor
 * copies the table's status and bet type and wires both buttons to choose(), which closes the menu
 * and then takes one of three paths: a toast while a match is opening, a cost warning while the
 * match status is 1, or the actual leave or switch. The copied status decides the path, so a
 * change at the table after the menu opened does not alter it.
 */
#include "src/app/views/alert/MenuAlertLayer.h"

#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/chess/rummy/RummyTable.h"
#include "src/app/utils/AppLog.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/alert/RummyTableServices.h"

namespace app::views {

MenuAlertLayer::MenuAlertLayer(const mvc::ViewArgs&) {
  setName("MenuAlertLayer");
  addBlockLayer(kAlertBgColor);
  setEnableOutside(true);
  setEnableBackKeyToClose(true);
  const rummy::TableData& t = rummyui::table().getTableData();
  gameStatus_ = t.gameStatus;
  matchStatus_ = t.matchStatus;
  betType_ = t.betType;

  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  content_ = engine::Node::create();
  content_->setContentSize(kContentSize);
  // The origin is at the bottom left, so this puts the menu in the top left corner: on a screen
  // 720 high, y is 720 - 200 = 520.
  content_->setPosition({0, screen.height - kContentSize.height});
  addChild(content_, 1);
  setRootNode(content_);
  ex::setBlock(*content_, true);
  if (auto layout = ex::getCcsViewByName(kMenuAlertLayout).root) {
    content_->addChild(layout);
    auto wire = [&](const char* name, Choice choice) {
      if (auto* b = ex::findViewByName<engine::ui::Button>(*layout, name))
        ex::setClickHandler(*b, {.touchBegan = {}, .touchEnded = [this, choice](engine::ui::Widget*, engine::ui::TouchEventType) {
                              choose(choice);
                            }});
    };
    wire("btn_leave", Choice::leave);
    wire("btn_switch", Choice::switchTable);
  }
}

void MenuAlertLayer::leaveOnClicked() { choose(Choice::leave); }
void MenuAlertLayer::switchOnClicked() { choose(Choice::switchTable); }

void MenuAlertLayer::choose(Choice choice) {
  // Everything the choice needs is taken before the menu closes.
  engine::Node* target = getTarget();
  close();
  if (gameStatus_ == rummy::GameStatus::opening) {
    rummyui::toast(kOpenMatchPendingToast);
    return;
  }
  if (matchStatus_ == 1) {
    // The cost is asked of the table at the tap, while the bet type used to format it is the
    // menu's copy.
    const std::string cash = rummyui::cashText(rummyui::table().getDropLostCash(), betType_);
    auto* alerts = rummyui::alerts();
    if (!alerts) return;
    if (choice == Choice::leave) {
      alerts->addAlertLayerWithConfig(AlertId::kLeaveLoseTable, {{"cash", cash}});
    } else if (!alerts->addAlertLayerWithConfig(AlertId::kSwitchLoseTable, {{"cash", cash}})) {
      // The switch warning has no alert of its own: nothing opens, as at every table of this kind.
      print_app("rummy menu: no switch warning (cost {})", cash);
    }
    return;
  }
  // Count-downs stop before the table is left or switched. A target that is null or no
  // TableHandlers is passed over.
  if (auto* handlers = dynamic_cast<TableHandlers*>(target)) handlers->stopAllHandlers();
  if (choice == Choice::leave) {
    rummyui::table().exitGame();
    rummyui::enterLobby();
  } else {
    rummyui::switchTable();
  }
}

}  // namespace app::views
