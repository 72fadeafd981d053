/*
 * Builds the widgets that show rewards, prices and button stacks inside the pet dialogs. Each
 * loads or receives an editor layout, looks up its parts by name and keeps raw pointers to them,
 * while the scene tree holds the nodes. A part that is not found leaves its pointer null, and the
 * methods that fill it in later check for that. AlertButtonsNode builds its whole stack anew on
 * each change of data, whereas the other widgets update their parts in place.
 */
#include "src/app/views/pet/RewardItemWidgets.h"

#include <cstdio>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/DrawNode.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/GlobalHelpers.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/ex/WidgetEffects.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/uikit/netimage/NetImageView.h"
#include "src/app/views/pet/PetViewHelpers.h"
#include "src/app/views/pet/PetViewSources.h"
#include "src/app/views/public/CountText.h"

namespace app::views::pet {
namespace {

// Needs at least red, green and blue; alpha may be left out and is then 255. Values are clamped to
// a byte, so [300, -5, 20] gives 255, 0, 20, 255.
std::optional<engine::Color4B> colorOf(const Value& v) {
  if (!v.is_array() || v.size() < 3) return std::nullopt;
  auto c = [&](std::size_t i, int fallback) {
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(red::intValue(i < v.size() ? v[i] : Value(), fallback), 0, 255));
  };
  return engine::Color4B{c(0, 255), c(1, 255), c(2, 255), c(3, 255)};
}

// A rate may come as text or as a number; anything else, null included, gives an empty text.
std::string rateText(const Value& rate) {
  if (rate.is_string()) return rate.get<std::string>();
  if (rate.is_number()) return utils::numberText(rate.get<double>());
  return "";
}

// A KV label in place of the editor label, or the editor label when it cannot be replaced.
engine::Node* kvLabel(engine::Node* editor, const ex::KVLabelOptions& options) {
  if (!editor) return nullptr;
  auto label = ex::convertToKVLabel(*editor, options);
  return label ? static_cast<engine::Node*>(label.get()) : editor;
}

void applyOutline(engine::Node* label, const LabelOutline& outline) {
  // Other kinds of label, and null, fail the cast and keep the look they have.
  if (auto* l = dynamic_cast<engine::Label*>(label)) l->enableOutline(outline.color, outline.width);
}

}  // namespace

// ---- GotItemNode ----

GotItemNode::GotItemNode(const Value& args) {
  setName("GotItemNode");
  loadPetDialogSheet();
  const Value item = args.is_object() ? args.value("itemData", Value::object()) : Value::object();
  const std::int64_t id = red::intOf(item, "id", 0);
  auto loaded = ex::getCcsViewByName(kGotItemLayout);
  layout_ = loaded.root;
  // Without the layout icon_, value_ and rate_ are not looked up, and setRwRate() has nothing to
  // do.
  if (!layout_) return;
  addChild(layout_);
  icon_ = ex::findViewByName(*layout_, "imgItem");
  engine::Node* anim = ex::findViewByName(*layout_, "nodeAnim");
  value_ = ex::findViewByName(*layout_, "labValue");
  if (auto* editor = ex::findViewByName(*layout_, "labRate")) {
    auto label = ex::convertToKVLabel(*editor);
    rate_ = label.get();
  }
  const double count = item.contains("count") && item["count"].is_number() ? item["count"].get<double>() : 0;
  setText(value_, ex::getNumberStr(count));
  // The rate label stays empty until setRwRate() stamps it.
  if (rate_) rate_->setString("");
  if (args.is_object())
    if (auto color = colorOf(args.value("color", Value()))) setTextColor(value_, *color);

  // Gold (101) and diamonds (201) get a looping effect instead of a still picture.
  const char* effect = id == 101 ? kGoldEffectLayout : id == 201 ? kDiamondEffectLayout : nullptr;
  if (effect && anim) {
    effect_ = ex::addAndPlayCsbNodeAnim(*anim, {0, 0}, effect, 1, true).node;
    if (icon_) {
      icon_->removeFromParent();
      // The icon has just left the tree, so the pointer is cleared before a derived constructor
      // can look at it.
      icon_ = nullptr;
    }
  } else if (auto* image = dynamic_cast<engine::ui::ImageView*>(icon_)) {
    image->loadTexture(ex::getItemIcon(static_cast<int>(id)), engine::ui::TextureResType::Plist);
  }
}

void GotItemNode::setRwRate(const Value& rate) {
  if (!rate_) return;
  // Placed from the width of the current value text, so the value must be set first: a text 80
  // wide puts the rate at x = 90.
  rate_->setPositionX(widthOf(value_) / 2 + 50);
  ex::showRwRateAction(*rate_, rateText(rate));
}

GotEggNode::GotEggNode(const Value& args) : GotItemNode(args) {
  setName("GotEggNode");
  const Value item = args.is_object() ? args.value("itemData", Value::object()) : Value::object();
  // The base constructor has already filled the node as an ordinary item; from here its icon and
  // text are overwritten. Id 1005 with count 2 reads as level 5 and gives "5级蛋 x2". A missing
  // count shows 1 here, where the base shows 0.
  const std::int64_t level = red::intOf(item, "id", 1001) - 1000;
  if (auto* image = dynamic_cast<engine::ui::ImageView*>(icon_))
    image->loadTexture("pet_icon_egg.png", engine::ui::TextureResType::Plist);
  setText(value_, std::to_string(level) + "级蛋 x" + ex::getNumberStr(static_cast<double>(red::intOf(item, "count", 1))));
}

// ---- AlertButtonsNode ----

std::optional<std::string> AlertButtonsNode::layoutOf(int id) {
  static const std::pair<int, const char*> table[] = {
      {1, "node_btn_share"},          {2, "node_btn_diamond"},   {3, "node_btn_vedio_rwrate"},
      {4, "node_btn_vedio_addcount"}, {5, "node_btn_yfb"},       {6, "node_btn_countover"},
      {7, "node_btn_research"},       {8, "node_btn_nxtgk"},     {9, "node_btn_refight"},
      {10, "node_btn_vedio_upfree"},  {11, "node_btn_gkend"},    {12, "node_btn_upstrength"},
      {97, "node_btn_receive"},       {98, "node_btn_ok"},       {99, "node_btn_close"},
  };
  // An id outside the table gives nullopt, and build() then leaves an empty place in the stack.
  for (const auto& [key, name] : table)
    if (key == id) return std::string("ccs/app/public/") + name;
  return std::nullopt;
}

AlertButtonsNode::AlertButtonsNode(std::vector<AlertButtonDef> datas, Align align)
    : align_(align), datas_(std::move(datas)) {
  setName("AlertButtonsNode");
  loadPetDialogSheet();
  build();
}

void AlertButtonsNode::resetData(std::vector<AlertButtonDef> datas) {
  // The rebuild drops the old buttons, so pointers taken earlier from getButtonLayout() or
  // getPriceLabel() must be fetched again.
  datas_ = std::move(datas);
  build();
}

engine::Node* AlertButtonsNode::getButtonLayout(std::size_t index) const {
  // Null means either an index past the end or a button whose layout could not be loaded.
  return index < layouts_.size() ? layouts_[index] : nullptr;
}

engine::Node* AlertButtonsNode::getPriceLabel(std::size_t index) const {
  return index < priceLabels_.size() ? priceLabels_[index] : nullptr;
}

void AlertButtonsNode::build() {
  // The holders are direct children of this node and carry everything built below them, so
  // removing them clears the whole stack.
  for (auto& holder : holders_) holder->removeFromParent();
  holders_.clear();
  layouts_.clear();
  priceLabels_.clear();
  const auto n = static_cast<float>(datas_.size());
  const float spacing = align_ == Align::Center ? kCenterSpacing : kTopSpacing;
  // Centred, the stack spreads evenly around 0: three buttons sit at one spacing above, at 0 and
  // at one spacing below. Otherwise the first sits half a spacing below 0 and the rest follow
  // downwards.
  const float first = align_ == Align::Center ? kCenterSpacing * (n - 1) / 2 : -kTopSpacing / 2;
  for (std::size_t i = 0; i < datas_.size(); ++i) {
    const AlertButtonDef& def = datas_[i];
    auto holder = engine::Node::create();
    holder->setContentSize(kHolderSize);
    holder->setAnchorPoint({0.5f, 0.5f});
    holder->setPosition({0, first - static_cast<float>(i) * spacing});
    addChild(holder);
    // The three lists grow together before anything can skip to the next button, so index i means
    // the same button in each, with null where nothing was made.
    holders_.push_back(holder);
    layouts_.push_back(nullptr);
    priceLabels_.push_back(nullptr);
    const auto path = layoutOf(def.id);
    if (!path) continue;
    auto loaded = ex::getCcsViewByName(*path);
    if (!loaded.root) continue;
    engine::Node& layout = *loaded.root;
    layout.setAnchorPoint({0.5f, 0.5f});
    layout.setPosition({kHolderSize.width / 2, kHolderSize.height / 2});
    holder->addChild(loaded.root);
    layouts_.back() = loaded.root.get();

    if (def.callback)
      if (engine::Node* button = ex::findViewByName(layout, "button")) {
        // The handler gets its own copies, because resetData() replaces datas_ and would leave a
        // reference to def dangling.
        auto callback = def.callback;
        const Value params = def.params;
        onTap(button, [callback, params, button] { callback(button, params); });
      }
    const Value& params = def.params;
    // Rate 2 picks the frame "#btn_word_2bei.png". params must be a JSON object here, since
    // value() throws on any other type; the same holds for the count of button 7.
    auto rateFrame = [&] {
      if (auto* sprite = ex::findViewByName<engine::Sprite>(layout, "spriteRate"))
        sprite->setSpriteFrame("#btn_word_" + rateText(params.value("rate", Value())) + "bei.png");
    };
    switch (def.id) {
      case 2:
        fillDiamond(layout, params, i);
        rateFrame();
        break;
      case 3: rateFrame(); break;
      // The mark shown after a doubled reward pops in like a stamp each time the stack is built.
      case 5: runStamp(layout); break;
      case 7:
        setText(ex::findViewByName(layout, "labRemain"), "剩余次数 : " + rateText(params.value("count", Value())) + "次");
        break;
      case 8:
        setText(ex::findViewByName(layout, "labProg"),
                "关卡进度 : " + std::to_string(petViewSources().getPassedTowerId()) + "/15");
        break;
      default: break;
    }
  }
}

void AlertButtonsNode::fillDiamond(engine::Node& layout, const Value& params, std::size_t index) {
  engine::Node* rich = ex::findViewByName(layout, "nodeRich");
  if (!rich) return;
  engine::Node* image = ex::findViewByName(*rich, "image");
  engine::Node* editor = ex::findViewByName(*rich, "label");
  if (!editor) return;
  // Read before kvLabel() puts another label in the editor label's place, as it is the colour to
  // return to when the price can be paid.
  const engine::Color4B defaultColor = textColorOf(editor);
  const LabelOutline defaultOutline{{62, 80, 39, 255}, 3};
  ex::KVLabelOptions options;
  options.outline = std::make_pair(defaultOutline.color, defaultOutline.width);
  engine::Node* label = kvLabel(editor, options);
  priceLabels_[index] = label;
  // A missing or non-numeric price counts as 0.
  const double price = params.contains("diamond") && params["diamond"].is_number() ? params["diamond"].get<double>() : 0;
  setText(label, utils::numberText(price));
  // Both parts get the same x, the point where they meet if the label ends and the image starts
  // there: widths 60 and 40 give x = 10, and the pair spans -50 to 50.
  const float x = (widthOf(label) - widthOf(image)) / 2;
  if (image) image->setPositionX(x);
  label->setPositionX(x);
  // Having exactly the price is enough: 50 diamonds for a price of 50 keep the normal colour. The
  // comparison is made while building, so a later change of the balance shows after the next
  // rebuild.
  if (petViewSources().getDiamond() < price) {
    setTextColor(label, {255, 91, 66, 255});
    applyOutline(label, {{124, 10, 0, 255}, 2});
  } else {
    setTextColor(label, defaultColor);
    applyOutline(label, defaultOutline);
  }
}

// ---- ImgValueNode ----

ImgValueNode::ImgValueNode(engine::Node* node, bool bold, std::optional<LabelOutline> outline) {
  setName("ImgValueNode");
  engine::Node* rich = node ? ex::findViewByName(*node, "nodeRich") : nullptr;
  // With no node or no "nodeRich" in it, label_ stays null and setValue() does nothing.
  if (!rich) return;
  image_ = ex::findViewByName(*rich, "image");
  label_ = ex::findViewByName(*rich, "label");
  // The editor label is replaced just when bold or an outline is asked for, otherwise it is used
  // as it is.
  if (label_ && (bold || outline)) {
    ex::KVLabelOptions options;
    options.bold = bold;
    if (outline) options.outline = std::make_pair(outline->color, outline->width);
    label_ = kvLabel(label_, options);
    defaultOutline_ = outline;
  }
  // Taken from the label finally in use, so that setValue() without a colour returns to exactly
  // this one.
  defaultColor_ = textColorOf(label_);
  if (image_) iconSize_ = image_->getContentSize();
}

void ImgValueNode::setValue(const std::string& text, std::optional<engine::Color4B> color,
                            std::optional<LabelOutline> outline) {
  if (!label_) return;
  setText(label_, text);
  // Colour and outline fall back to the defaults on each call, so a warning colour does not carry
  // over to the next value.
  setTextColor(label_, color.value_or(defaultColor_));
  // An outline passed in takes effect just when the widget was built with one.
  if (defaultOutline_) applyOutline(label_, outline.value_or(*defaultOutline_));
  // The mirror of the sum in fillDiamond(), for an icon in front of its text: icon 40 and text 60
  // give x = -10.
  const float x = (iconSize_.width - widthOf(label_)) / 2;
  if (image_) image_->setPositionX(x);
  label_->setPositionX(x);
}

// ---- ItemNode ----

ItemNode::ItemNode(bool needCount) {
  setName("ItemNode");
  setContentSize(kSize);
  setAnchorPoint({0.5f, 0.5f});
  // The stencil reaches from -58 to 58 around the clip's origin, so children of the clip are
  // placed from the centre and not from a corner.
  auto stencil = ex::newRectNode({-58, -58, 116, 116}, {10, 10, 10, 10, 10, 10, 10, 10});
  auto clip = engine::ui::ClippingNode::create(stencil);
  clip->setPosition({kSize.width / 2, kSize.height / 2});
  addChild(clip);
  clip_ = clip.get();
  auto icon = uikit::NetImage::create();
  icon->setContentSize(kSize);
  icon->setAnchorPoint({0.5f, 0.5f});
  icon->setPosition({0, 1});
  clip->addChild(icon);
  icon_ = icon.get();
  auto frame = engine::ui::Scale9Sprite::create("alert_bg_gradual_25.png", {20, 20, 80, 80});
  frame->setContentSize(kSize);
  frame->setPosition({kSize.width / 2, kSize.height / 2 + 2});
  frame->setVisible(false);
  // Added to the node and not to the clip, so the stencil does not cut the frame; order 1 puts it
  // above the icon.
  addChild(frame, 1);
  frame_ = frame.get();
  if (needCount) {
    ex::TTFLabelParams params;
    params.size = 26;
    params.color = engine::Color4B{255, 255, 255, 255};
    params.valign = engine::TextVAlign::Bottom;
    auto label = ex::newTTFLabel(params);
    label->setAnchorPoint({1, 0});
    // With its anchor at the bottom right, the text ends 9 inside the stencil's right edge and
    // grows to the left as the count gets longer.
    label->setPosition({49, -51});
    label->enableOutline({36, 24, 10, 255}, 2);
    clip->addChild(label, 1);
    count_ = label.get();
  }
}

ItemNode& ItemNode::setDefaultImage(const std::string& frame) {
  if (icon_) icon_->setDefaultSpriteName(frame);
  // Returning the node lets a caller chain further calls.
  return *this;
}

// nullopt empties the cell: frame and count are hidden. The item is stored first, because the
// steps below read it from data_.
void ItemNode::resetData(std::optional<ItemData> item) {
  data_ = std::move(item);
  if (icon_) {
    std::optional<std::string> url;
    if (data_) url = data_->getIconUrl();
    icon_->setUrl(url.value_or(""));
  }
  if (frame_) {
    frame_->setVisible(data_.has_value());
    if (data_) {
      frame_->setColor({252, 134, 4});
      frame_->setScale(1.01f);
    }
  }
  if (count_) {
    const std::int64_t count = data_ ? data_->getCount() : 0;
    // A count of 0 is hidden like a missing item, while a count of 1 is shown.
    count_->setVisible(data_ && count != 0);
    if (data_) count_->setString(ex::getNumberStr(static_cast<double>(count)));
  }
}

std::string ItemNode::getCountStr(double count, bool asDays, bool asYuan, bool expiryOnly) {
  // The views:: prefix reaches the shared function; without it the name would find this member
  // again and recurse without end.
  return views::getCountStr(count, asDays, asYuan, expiryOnly);
}

engine::Color4B ItemNode::getCountColor(double count, bool asDays) { return views::getCountColor(count, asDays); }

}  // namespace app::views::pet
