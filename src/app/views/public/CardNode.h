#pragma once
// One playing card of the rummy table, face up or down, with the marks of a card made wild for
// the deal. It carries its own copy of the card record, whether the player selected it and the
// group view that holds it.
#include <memory>
#include <optional>

#include "engine/scene/WeakRef.h"
#include "src/app/models/chess/rummy/RummyCards.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace engine::ui {
class ImageView;
}

namespace app::views {

class GroupNode;

inline constexpr const char* kCardNodeLayout = "ccs/app/public/node_card";
inline constexpr const char* kCardSheet = "texture/cards.plist";

class CardNode : public mvc::NodeBase {
 public:
  static constexpr engine::Size kSize{128, 175};
  // Half the difference of width and height: a card turned sideways about its centre moves its
  // corner by this much.
  static constexpr float kOffset = (kSize.width - kSize.height) / 2;

  // {scale (default 1), data (a card record: ID, color, point, laiColor)}.
  explicit CardNode(const mvc::ViewArgs& args = nullptr);
  CardNode(std::optional<rummy::Card> data, float scale);
  const char* getClassName() const override { return "CardNode"; }

  // Both decks share the pictures 1 to 54.
  static int pictureNumberOf(int id) { return id > rummy::kDeckSize ? id - rummy::kDeckSize : id; }
  static std::optional<rummy::Card> cardFromJson(const mvc::ViewArgs& data);

  void resetData(std::optional<rummy::Card> data);
  void reloadView();
  const std::optional<rummy::Card>& getData() const { return data_; }
  rummy::Card* record() { return data_ ? &*data_ : nullptr; }
  int getId() const { return data_ ? data_->ID : 0; }
  float getConstructionScale() const { return scale_; }

  void setGroup(GroupNode* group);
  GroupNode* getGroup() const;
  bool getSelected() const { return selected_; }
  void onClicked() { selected_ = !selected_; }
  void returnBack() { selected_ = false; }

  void showFront();
  void showBack();
  bool isFaceUp() const;
  // With no argument the second form of the mark shows.
  void showLaiFlag(std::optional<bool> on = std::nullopt);
  bool isLaiFlagShown() const;
  engine::Vec2 getOffsetPos() const { return {kOffset * scale_, kOffset * scale_}; }

  engine::ui::ImageView* face() const { return imgSprite_; }
  engine::ui::ImageView* back() const { return imgBack_; }
  engine::ui::ImageView* laizi1() const { return imgLaizi1_; }
  engine::ui::ImageView* laizi2() const { return imgLaizi2_; }

 private:
  void build();

  std::optional<rummy::Card> data_;
  float scale_ = 1;
  bool selected_ = false;
  engine::WeakRef<engine::Node> group_;
  engine::ui::ImageView* imgSprite_ = nullptr;
  engine::ui::ImageView* imgBack_ = nullptr;
  engine::ui::ImageView* imgLaizi1_ = nullptr;
  engine::ui::ImageView* imgLaizi2_ = nullptr;
};

}  // namespace app::views
