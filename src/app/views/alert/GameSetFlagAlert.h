#pragma once
// The guess-mark dialog of the hidden-piece mode: one button for each piece kind, showing that
// kind's picture in the computer's colour, a button that clears the mark and a close button.
// A choice is sent as "anqi_set_npc_flag" {chess_type} (0 clears) for the match screen, which
// marks the piece it remembered.
#include <map>
#include <memory>
#include <optional>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
}

namespace app::views {

inline constexpr const char* kSetFlagAlertLayout = "ccs/app/alert/layer_set_flag_alert";

class GameSetFlagAlert : public AlertLayerBase {
 public:
  static constexpr const char* kSetFlagMessage = "anqi_set_npc_flag";

  // `npcColor`: the computer's colour; none: the game manager's board's.
  explicit GameSetFlagAlert(std::optional<int> npcColor = std::nullopt);
  const char* getClassName() const override { return "GameSetFlagAlert"; }

  int getNpcColor() const { return npcColor_; }
  engine::Node* getLayout() const { return layout_.get(); }
  // The button of a piece kind, or null.
  engine::ui::Button* getKindButton(int kind) const;

  // Sends the kind (0: clear the mark) and closes.
  void chooseOnClicked(int kind);
  void closeOnClicked() { hide(true); }

 private:
  std::shared_ptr<engine::Node> layout_;
  std::map<int, engine::ui::Button*> kindButtons_;
  int npcColor_ = 1;
};

}  // namespace app::views
