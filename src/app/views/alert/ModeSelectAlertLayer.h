#pragma once
// The dialog between the lobby and a match: one tab for each playable mode and three difficulty
// buttons. A difficulty sets mode and difficulty on the game manager and enters the room; once
// the room is entered ("event_enter_room" with 200) the match scene follows without a fade.
// It also opens the rules help on the selected mode and, on the hidden-piece tab, the
// deployment editor.
#include <map>
#include <memory>
#include <string>

#include "src/app/views/public/AlertLayerBase.h"

namespace game {
class GameManager;
}

namespace engine::ui {
class Button;
}

namespace app::views {

inline constexpr const char* kModeSelectLayout = "ccs/app/lobby/layer_model";

class ModeSelectAlertLayer : public AlertLayerBase {
 public:
  // `manager` receives the choice; none: the registry's game manager.
  explicit ModeSelectAlertLayer(game::GameManager* manager = nullptr);
  const char* getClassName() const override { return "ModeSelectAlertLayer"; }

  // The mode key of the selected tab; empty until one is selected.
  const std::string& getCurModel() const { return _cur_model; }
  engine::Node* getLayout() const { return layout_.get(); }
  engine::ui::Button* getTab(const std::string& mode) const;

  void initModel(const std::string& mode) { tabOnClicked(mode); }
  void tabOnClicked(const std::string& mode);
  void rankOnClicked(int level);
  void infoOnClick();
  void complaceOnClick();
  void closeOnClicked() { hide(true); }

 protected:
  void registerMessages() override;

 private:
  game::GameManager* manager() const;

  game::GameManager* manager_ = nullptr;
  std::shared_ptr<engine::Node> layout_;
  std::map<std::string, engine::ui::Button*> btnTabs_;
  engine::Node* btnComplace_ = nullptr;
  std::string _cur_model;
};

}  // namespace app::views
