#pragma once
// One meld group of the player's rummy hand: its card views side by side, sorted by suit and
// point, the selected ones raised, and a coloured band under them that names the group's kind
// and score. The card views are children of the group's parent, not of the group, so a card
// can move between groups without leaving the hand.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/WeakRef.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace engine::ui {
class Button;
class ImageView;
class Text;
}  // namespace engine::ui

namespace app::views {

class CardNode;

inline constexpr const char* kGroupNodeLayout = "ccs/app/table/node_group";

// The band's text and colour for a group of that kind and score.
struct GroupLabel {
  std::string text;
  std::string color;  // "green", "blue", "yellow" or "red"
};
GroupLabel groupLabelFor(int type, int score, int cardCount);
const char* groupTypeName(int type);

// The receiver of the add button.
class GroupNodeTarget {
 public:
  virtual ~GroupNodeTarget() = default;
  virtual void didAddCards(int groupId) = 0;
};

class GroupNode : public mvc::NodeBase {
 public:
  static constexpr float kCardStep = 40;
  static constexpr float kCardWidth = 128;
  static constexpr float kBandHeight = 48;
  static constexpr float kMargin = 10;
  static constexpr engine::Size kInitialSize{180, 48};

  explicit GroupNode(int id);
  const char* getClassName() const override { return "GroupNode"; }

  // The width of a group of n cards (n > 0).
  static float widthFor(int n) { return kCardWidth + static_cast<float>(n - 1) * kCardStep + 2 * kMargin; }

  int getId() const { return id_; }
  int getType() const { return type_; }
  int getScore() const { return score_; }
  int getGroupColor() const { return color_; }
  std::vector<CardNode*> getCardNodes() const;
  int getCardCount() const { return static_cast<int>(cards_.size()); }
  int getSelectedCount() const { return selectedCount_; }
  const std::string& getBandColor() const { return bandColor_; }

  CardNode* addCard(CardNode& card);
  void addCards(const std::vector<CardNode*>& cards);
  void delCard(CardNode& card);
  std::vector<CardNode*> delAllCards();
  void reset();
  void moveToX(float x);
  void reloadView();
  void resetGroupInfo(int type, int score);
  void resetImage(const std::string& colorName);
  void resetAddStatus(int count);
  void setAddVisible(bool on);
  bool isAddVisible() const;

  engine::ui::Text* typeLabel() const { return labType_; }
  engine::ui::ImageView* band() const { return imgGroup_; }
  engine::ui::Button* addButton() const { return btnAdd_; }

 private:
  void sortCards();

  int id_ = 0;
  int type_ = 1;
  int score_ = 0;
  int color_ = 0;
  int selectedCount_ = 0;
  std::string bandColor_ = "green";
  std::vector<engine::WeakRef<CardNode>> cards_;
  std::shared_ptr<engine::Node> root_;
  engine::ui::ImageView* imgGroup_ = nullptr;
  engine::ui::ImageView* imgAdd_ = nullptr;
  engine::ui::Button* btnAdd_ = nullptr;
  engine::ui::Text* labType_ = nullptr;
};

}  // namespace app::views
