#pragma once
// The egg shop: one row per egg level in a table view scrolled to the player's level; each row
// offers its egg for gold, diamonds, a video or from the free stock by the player's top pet
// level. The purchases themselves are the target's (the scene controller's).
#include <memory>
#include <optional>

#include "engine/ui/TableView.h"
#include "src/app/views/pet/PetAlertLayer.h"

namespace app::ex {
class CallbackTableView;
}

namespace app::views::pet {

class ImgValueNode;

inline constexpr const char* kShopAlertLayout = "ccs/app/alert/layer_shop_alert";
inline constexpr const char* kShopCellLayout = "ccs/app/alert/node_shop_cell";

// What the shop asks of its target; each operation is optional.
class ShopAlertDelegate {
 public:
  virtual ~ShopAlertDelegate() = default;
  virtual bool shopAlertDidClickedClose(AlertLayerBase&) { return false; }
  virtual void buyPetByGold(std::int64_t) {}
  virtual bool hasBuyPetByDiamond() const { return false; }
  virtual void buyPetByDiamond(std::int64_t) {}
  virtual bool getFreePetEgg(std::int64_t) { return false; }
};

// A cell of the engine's table view with a target.
class TableViewCellBase : public engine::ui::TableViewCell {
 public:
  const char* getClassName() const override { return "TableViewCellBase"; }
  engine::Node* getTarget() const { return target_.get(); }
  TableViewCellBase* setTarget(engine::Node* target) {
    target_ = engine::WeakRef<engine::Node>(target);
    return this;
  }

 private:
  engine::WeakRef<engine::Node> target_;
};

class ShopAlertLayer;

class ShopCellNode : public TableViewCellBase {
 public:
  using Value = nlohmann::ordered_json;
  ShopCellNode(engine::Size size, std::int64_t topLevel);
  const char* getClassName() const override { return "ShopCellNode"; }

  void resetData(const std::optional<Value>& row);
  void reloadView();
  void updateRemainTime(engine::Node* label, std::int64_t endTime);
  std::int64_t getLevel() const { return level_; }
  std::int64_t getTopLevel() const { return top_; }
  engine::Node* find(std::string_view name) const;
  // The egg's hatching information above it (eggs the player can buy only).
  void showHatchInfo();

 private:
  ShopAlertLayer* shop() const;

  std::int64_t top_ = 1;
  std::int64_t level_ = 0;
  Value row_;
  std::string hatchTime_;
  bool videoReported_ = false;
  std::shared_ptr<engine::Node> layout_;
  std::shared_ptr<ImgValueNode> goldValue_, diamondValue_;
};

class ShopAlertLayer : public PetAlertLayer {
 public:
  ShopAlertLayer();
  explicit ShopAlertLayer(const Value&) : ShopAlertLayer() {}
  ~ShopAlertLayer() override;
  const char* getClassName() const override { return "ShopAlertLayer"; }

  void reloadView(bool keepOffset = false);
  void closeOnClicked();
  void close() override { closeOnClicked(); }

  void buyByGoldOnClicked(std::int64_t level);
  void buyByDiamondOnClicked(std::int64_t level, ShopCellNode* row);
  void videoOnClicked(const Value& eggRow, ShopCellNode* row);
  bool getOnClicked(std::int64_t level);

  ex::CallbackTableView* getTableView() const { return table_.get(); }
  const Value& getListedRows() const { return rows_; }
  std::int64_t getTopLevel() const { return top_; }
  engine::Size getViewSize() const { return viewSize_; }

 protected:
  void registerMessages() override;

 private:
  void statistic(std::int64_t level, const char* what);

  Value rows_ = Value::array();
  std::int64_t top_ = 1;
  engine::Size viewSize_;
  float rowWidth_ = 0;
  std::shared_ptr<ex::CallbackTableView> table_;
  engine::WeakRef<engine::Node> videoRow_, diamondRow_;
};

}  // namespace app::views::pet
