/*
 * Shows a button for each chess kind that the layout provides, drawn in the computer side's
 * colour, and broadcasts the picked kind as a message. The colour is settled once at construction,
 * from the argument or else from the current board. The clear button takes the same path with kind
 * 0, so listeners must read 0 as no kind. The dialog does not touch the board itself.
 */
#include "src/app/views/alert/GameSetFlagAlert.h"

#include "engine/ui/Button.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/utils/MsgManager.h"

namespace app::views {
namespace {

// Falls back to red when there is no game manager, so the dialog can be built outside a game.
int boardNpcColor() {
  game::GameManager* manager = gMgr().getGameManager();
  return manager ? manager->get_game_chess_board().get_npc_color() : game::GameConst::RED_COLOR;
}

}  // namespace

GameSetFlagAlert::GameSetFlagAlert(std::optional<int> npcColor) : npcColor_(npcColor ? *npcColor : boardNpcColor()) {
  setName("GameSetFlagAlert");
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(kSetFlagAlertLayout);
  if (!layout_) return;
  engine::Node& root = *layout_;
  // The buttons carry the names of the first side's picture table; each shows the picture of
  // its kind in the computer's colour.
  for (const auto& [kind, count] : game::GameConst::CHESS_COUNT_LIST) {
    (void)count;
    // Looked up for side 1 whatever the colour, since the name finds the button; the colour only
    // enters the picture name, which ends in "2.png" when npcColor_ is 2.
    const std::string name(game::GameConst::IMAGE_PATH_MAPPING(1, kind));
    auto* button = name.empty() ? nullptr : ex::findViewByName<engine::ui::Button>(root, name);
    if (!button) continue;
    kindButtons_[kind] = button;
    const std::string picture = name + std::to_string(npcColor_) + ".png";
    button->loadTextures(picture, picture, picture, engine::ui::TextureResType::Plist);
    // Captured by value, so each handler keeps its own kind after the loop ends.
    const int chosen = kind;
    ex::setClickHandler(*button, {{}, [this, chosen](engine::ui::Widget*, engine::ui::TouchEventType) {
                                    chooseOnClicked(chosen);
                                  }});
  }
  if (auto* clear = ex::findViewByName<engine::ui::Button>(root, "btn_clear"))
    ex::setClickHandler(*clear, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { chooseOnClicked(0); }});
  if (auto* close = ex::findViewByName<engine::ui::Button>(root, "btn_close"))
    ex::setClickHandler(*close, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { closeOnClicked(); }});
}

// Gives null for a kind whose name was empty or whose button the layout lacks.
engine::ui::Button* GameSetFlagAlert::getKindButton(int kind) const {
  auto it = kindButtons_.find(kind);
  return it == kindButtons_.end() ? nullptr : it->second;
}

void GameSetFlagAlert::chooseOnClicked(int kind) {
  sendMsg(kSetFlagMessage, nlohmann::ordered_json{{"chess_type", kind}});
  hide(true);
}

}  // namespace app::views
