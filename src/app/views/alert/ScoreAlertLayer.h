#pragma once
// The rummy score board after a hand: one cell per seat with its declaration state, result,
// hand score and total, the melds of the seat (or the backs of the cards that stay hidden), the
// game identifier, the wild card of the hand and the count-down to the next hand.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/NodeBase.h"
#include "src/app/uikit/grid/GridView.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class ImageView;
class Text;
}  // namespace engine::ui

namespace rummy {
class RummyTable;
}

namespace app::views {

inline constexpr const char* kScoreAlertLayout = "ccs/app/alert/layer_score_alert";
inline constexpr const char* kScoreCellLayout = "ccs/app/alert/node_score_cell";
inline constexpr const char* kScoreWaitText = "Please wait for all the players to declare.";

// "The game will start in N second(s)".
std::string scoreCountDownText(std::int64_t remaining);

// The cell of one seat, read again from the table at every refresh.
class ScoreCellNode : public mvc::NodeBase, public uikit::RefreshableCell {
 public:
  static constexpr engine::Size kCellSize{1060, 114};

  ScoreCellNode(const rummy::RummyTable& table, std::int64_t userId, int betType, std::int64_t myUserId);
  const char* getClassName() const override { return "ScoreCellNode"; }

  // {finishErr}
  void refreshView(const nlohmann::ordered_json& argument) override;
  void refresh(bool finishErr);

  std::string text(const char* label) const;
  bool isShown(const char* widget) const;
  // The card views in the card area: melds (face up) or backs.
  int cardCount() const;
  int faceDownCount() const;
  int groupCount() const { return groups_; }

 private:
  void showMelds();
  void showBacks();

  const rummy::RummyTable& table_;
  std::int64_t userId_;
  int betType_;
  std::int64_t myUserId_;
  int groups_ = 0;
  std::shared_ptr<engine::Node> root_;
  engine::Node* cards_ = nullptr;
};

class ScoreAlertLayer : public AlertLayerBase, public uikit::GridViewDelegate {
 public:
  explicit ScoreAlertLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "ScoreAlertLayer"; }

  void reloadView();
  void updateRemTime(std::int64_t startTime);
  std::shared_ptr<engine::Node> gridCellAtIndex(uikit::GridViewLayer& grid, int index) override;

  bool getFinishErr() const { return finishErr_; }
  uikit::GridViewLayer* getGrid() const { return grid_.get(); }
  engine::ui::Text* timeoutLabel() const { return labRemTime_; }
  engine::ui::Text* gameIdLabel() const { return labGameId_; }
  engine::ui::ImageView* jokerImage() const { return imgJoker_; }
  ScoreCellNode* cell(int index) const;

 protected:
  void registerMessages() override;

 private:
  void onGameAction(const nlohmann::ordered_json& msg);

  std::vector<std::int64_t> seats_;
  bool finishErr_ = false;
  int betType_ = 1;
  std::shared_ptr<uikit::GridViewLayer> grid_;
  engine::ui::Text* labRemTime_ = nullptr;
  engine::ui::Text* labGameId_ = nullptr;
  engine::ui::ImageView* imgJoker_ = nullptr;
};

}  // namespace app::views
