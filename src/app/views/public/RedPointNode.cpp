/*
 * Builds a badge as either a dot or a count, chosen once in the constructor by whether the
 * arguments carry a non-null "content". A count badge has a label above a stretchable background,
 * and setContent turns a value into text and then refits the background through layoutCount. Both
 * parts share the anchor taken from the alignment, so the badge grows away from its aligned edge.
 * show and hide switch the node and its background together.
 */
#include "src/app/views/public/RedPointNode.h"

#include <cmath>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/UpdateAgentFix.h"

namespace app::views {

namespace {

constexpr float kTextInset = 10;
constexpr float kMinWidth = 29;
constexpr float kCountHeight = 31;

// Accepts a word or an integer; a missing key, another type or an unknown value falls back to
// Center.
RedPointAlign alignOf(const mvc::ViewArgs& args) {
  if (!args.is_object()) return RedPointAlign::Center;
  auto it = args.find("align");
  if (it == args.end()) return RedPointAlign::Center;
  if (it->is_string()) {
    const auto word = it->get<std::string>();
    if (word == "left") return RedPointAlign::LeftCenter;
    if (word == "right") return RedPointAlign::RightCenter;
  } else if (it->is_number_integer()) {
    const int v = it->get<int>();
    if (v == 1) return RedPointAlign::LeftCenter;
    if (v == 2) return RedPointAlign::RightCenter;
  }
  return RedPointAlign::Center;
}

engine::Vec2 anchorOf(RedPointAlign align) {
  switch (align) {
    case RedPointAlign::LeftCenter: return {0, 0.5f};
    case RedPointAlign::RightCenter: return {1, 0.5f};
    case RedPointAlign::Center: break;
  }
  return {0.5f, 0.5f};
}

}  // namespace

RedPointNode::RedPointNode(const mvc::ViewArgs& args) : displayAlign_(alignOf(args)) {
  const bool count = args.is_object() && args.contains("content") && !args["content"].is_null();
  if (count) {
    ex::TTFLabelParams params;
    params.size = 24;
    params.color = ex::rgb(255, 255, 255);
    contentLabel_ = ex::newKVLable(params);
    contentLabel_->enableBold();
    contentLabel_->setAnchorPoint(anchorOf(displayAlign_));
    addChild(contentLabel_, 1);
    auto bg = engine::ui::Scale9Sprite::create(kCountFrame, engine::Rect(14, 14, 1, 1));
    contentBg_ = bg;
    contentBg_->setAnchorPoint(anchorOf(displayAlign_));
    addChild(contentBg_, 0);
    // Needs the label and the background in place, because it measures the one to size the other.
    setContent(args["content"]);
  } else {
    contentBg_ = engine::Sprite::create(kDotFrame);
    contentBg_->setAnchorPoint(anchorOf(displayAlign_));
    addChild(contentBg_, 0);
  }
  hide();
}

// Numbers above 99 are capped, so 99.5 gives "99+". Whole floats lose their fraction, 5.0 giving
// "5", while 2.5 stays "2.5". Text passes unchanged, so the string "150" is not capped.
std::string RedPointNode::getTextByContent(const nlohmann::ordered_json& content) {
  if (content.is_number()) {
    if (content.get<double>() > 99) return "99+";
    if (content.is_number_float()) {
      const double v = content.get<double>();
      if (v != std::floor(v)) return content.dump();
      return std::to_string(static_cast<long long>(v));
    }
    return content.dump();
  }
  if (content.is_string()) return content.get<std::string>();
  if (content.is_null()) return "";
  return content.dump();
}

void RedPointNode::setContent(const nlohmann::ordered_json& content) {
  if (!contentLabel_) return;
  contentLabel_->setString(getTextByContent(content));
  layoutCount();
}

void RedPointNode::layoutCount() {
  float inset = kTextInset;
  float width = kTextInset + contentLabel_->getContentSize().width + kTextInset;
  // Short text gets a wider inset to stay centred. For a text 5 wide, 25 is below 29, so the inset
  // becomes 2 + 10 = 12 and the width 29.
  if (width < kMinWidth) {
    inset = (kMinWidth - width) / 2 + kTextInset;
    width = kMinWidth;
  }
  contentBg_->setContentSize({width + 2, kCountHeight});
  // Half of the 2 added to the background, which keeps the margins equal: 13 + 5 + 13 = 31 in the
  // example above.
  inset += 1;
  // With the shared anchor a centred label needs no shift; left and right move it inwards from the
  // background's edge.
  float x = 0;
  if (displayAlign_ == RedPointAlign::LeftCenter) x = inset;
  if (displayAlign_ == RedPointAlign::RightCenter) x = -inset;
  contentLabel_->setPosition(x, ex::useTTF() ? -6.0f : 0.0f);
}

void RedPointNode::show() {
  contentBg_->stopAllActions();
  contentBg_->setVisible(true);
  setVisible(true);
}

void RedPointNode::hide() {
  contentBg_->stopAllActions();
  contentBg_->setVisible(false);
  setVisible(false);
}

}  // namespace app::views
