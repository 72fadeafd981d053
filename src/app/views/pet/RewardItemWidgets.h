#pragma once
// The pet economy's reward widgets: one received item (icon or looping effect, amount, reward
// rate), the stack of a reward pop-up's buttons chosen by id, a number set beside its icon in a
// layout, and an item picture from an address in a framed octagon with its count.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"
#include "src/app/models/pet/PetData.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace engine {
class Label;
class Sprite;
namespace ui {
class ClippingNode;
class Scale9Sprite;
}  // namespace ui
}  // namespace engine

namespace app::uikit {
class NetImage;
}

namespace app::views::pet {

using Value = nlohmann::ordered_json;
using ItemData = app::pet::ItemData;

inline constexpr const char* kGotItemLayout = "ccs/app/public/node_got_item";
inline constexpr const char* kGoldEffectLayout = "ccs/app/vfxs/node_get_gold01";
inline constexpr const char* kDiamondEffectLayout = "ccs/app/vfxs/node_get_diamond";

// One received reward {id, count}: gold and diamonds as their looping effect, anything else
// as its icon; the amount below.
class GotItemNode : public mvc::NodeBase {
 public:
  // {itemData = {id, count}, color = optional [r, g, b(, a)]}
  explicit GotItemNode(const Value& args);
  const char* getClassName() const override { return "GotItemNode"; }
  virtual void setRwRate(const Value& rate);

  engine::Node* getLayout() const { return layout_.get(); }
  engine::Node* getIcon() const { return icon_; }       // null once an effect replaced it
  engine::Node* getEffect() const { return effect_.get(); }
  engine::Node* getValueLabel() const { return value_; }
  engine::Label* getRateLabel() const { return rate_; }

 protected:
  std::shared_ptr<engine::Node> layout_;
  engine::Node* icon_ = nullptr;
  std::shared_ptr<engine::Node> effect_;
  engine::Node* value_ = nullptr;
  engine::Label* rate_ = nullptr;
};

// A pet egg among the received items ("public.GotEggNode"): the egg and its level instead of
// an amount, and the same rate pop.
class GotEggNode : public GotItemNode {
 public:
  explicit GotEggNode(const Value& args);
  const char* getClassName() const override { return "GotEggNode"; }
};

struct AlertButtonDef {
  int id = 0;
  std::string name;
  Value params = Value::object();
  // (the tapped button, params); none: the button does nothing.
  std::function<void(engine::Node* button, const Value& params)> callback;
};

class AlertButtonsNode : public mvc::NodeBase {
 public:
  enum class Align { Center, TopCenter };
  static constexpr engine::Size kHolderSize{400, 137};
  static constexpr float kCenterSpacing = 134;
  static constexpr float kTopSpacing = 147;

  explicit AlertButtonsNode(std::vector<AlertButtonDef> datas = {}, Align align = Align::Center);
  const char* getClassName() const override { return "AlertButtonsNode"; }

  void resetData(std::vector<AlertButtonDef> datas);
  // The holders in list order, and the layout in each (null for an id without one).
  const std::vector<std::shared_ptr<engine::Node>>& getHolders() const { return holders_; }
  engine::Node* getButtonLayout(std::size_t index) const;
  // The price label of a diamond button (id 2), or null.
  engine::Node* getPriceLabel(std::size_t index) const;
  // The layout path of a button id, or none.
  static std::optional<std::string> layoutOf(int id);

 private:
  void build();
  void fillDiamond(engine::Node& layout, const Value& params, std::size_t index);

  Align align_;
  std::vector<AlertButtonDef> datas_;
  std::vector<std::shared_ptr<engine::Node>> holders_;
  std::vector<engine::Node*> layouts_;
  std::vector<engine::Node*> priceLabels_;
};

struct LabelOutline {
  engine::Color4B color;
  float width = 0;
};

// Sets a number beside its icon in an existing layout node: `node` > "nodeRich" > "image",
// "label". Draws nothing itself; its maker adds it as a child only to own it.
class ImgValueNode : public mvc::NodeBase {
 public:
  ImgValueNode(engine::Node* node, bool bold = false, std::optional<LabelOutline> outline = std::nullopt);
  const char* getClassName() const override { return "ImgValueNode"; }
  void setValue(const std::string& text, std::optional<engine::Color4B> color = std::nullopt,
                std::optional<LabelOutline> outline = std::nullopt);
  engine::Node* getImage() const { return image_; }
  engine::Node* getLabel() const { return label_; }

 private:
  engine::Node* image_ = nullptr;
  engine::Node* label_ = nullptr;
  engine::Color4B defaultColor_{255, 255, 255, 255};
  std::optional<LabelOutline> defaultOutline_;
  engine::Size iconSize_;
};

// An item picture loaded from its address, clipped to an octagon, with a frame and its count.
class ItemNode : public mvc::NodeBase {
 public:
  static constexpr engine::Size kSize{120, 120};
  explicit ItemNode(bool needCount = false);
  const char* getClassName() const override { return "ItemNode"; }

  void resetData(std::optional<ItemData> item);
  ItemNode& setDefaultImage(const std::string& frame);
  const std::optional<ItemData>& getData() const { return data_; }
  void setData(std::optional<ItemData> data) { data_ = std::move(data); }
  uikit::NetImage* getIconImage() const { return icon_; }
  void setIconImage(uikit::NetImage* icon) { icon_ = icon; }
  engine::ui::Scale9Sprite* getFrameSprite() const { return frame_; }
  void setFrameSprite(engine::ui::Scale9Sprite* frame) { frame_ = frame; }
  engine::Label* getCountLabel() const { return count_; }
  void setCountLabel(engine::Label* label) { count_ = label; }
  engine::ui::ClippingNode* getClip() const { return clip_; }

  // The count texts of the item records (CountText.h).
  static std::string getCountStr(double count = 0, bool asDays = false, bool asYuan = false, bool expiryOnly = false);
  static engine::Color4B getCountColor(double count = 0, bool asDays = false);

 private:
  std::optional<ItemData> data_;
  engine::ui::ClippingNode* clip_ = nullptr;
  uikit::NetImage* icon_ = nullptr;
  engine::ui::Scale9Sprite* frame_ = nullptr;
  engine::Label* count_ = nullptr;
};

}  // namespace app::views::pet
