/*
 * Lays out one toast bubble and fades it out. The constructor measures the label first, because
 * the scale, the background size and the node's content size all derive from that measurement.
 * moveOut then runs the same wait and fade on text and background, and reports the end through the
 * label's sequence.
 */
#include "src/app/views/public/ToastNode.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/UpdateAgentFix.h"

namespace app::views {

std::shared_ptr<ToastNode> ToastNode::create(const std::optional<std::string>& text, const ToastStyle& style) {
  if (!text) {
    engine::log(engine::LogLevel::Error, "APP", "ToastNode msg is nil");
    return nullptr;
  }
  return std::make_shared<ToastNode>(*text, style);
}

ToastNode::ToastNode(const std::string& text, const ToastStyle& style) {
  engine::log(engine::LogLevel::Info, "APP", "showed toast context：" + text);
  ex::TTFLabelParams params;
  params.text = text;
  params.size = style.fontSize.value_or(kFontSize);
  if (style.fontName) params.font = *style.fontName;
  const engine::Color3B color = style.fontColor.value_or(engine::Color3B{255, 255, 255});
  params.color = ex::rgb(color.r, color.g, color.b);
  msgLabel_ = ex::newKVLable(params);
  msgLabel_->setAnchorPoint({0, 0});
  msgLabel_->setPosition(kMarginX, kMarginY);
  addChild(msgLabel_, 1);

  // A text wider than the screen allows is scaled down so the bubble spans the screen exactly.
  const engine::Size labelSize = msgLabel_->getContentSize();
  const float screenWidth = engine::Director::getInstance().getVisibleSize().width;
  // Example: a label 1200 wide on a screen 1136 wide asks for 1200 + 136 = 1336, so the scale
  // becomes 1000 / 1200 = 0.833 and the bubble 1136. The height below uses the same scale, so the
  // vertical margins stay at 22.
  float width = labelSize.width + 2 * kMarginX;
  float scale = 1;
  if (width > screenWidth && labelSize.width > 0) {
    scale = (screenWidth - 2 * kMarginX) / labelSize.width;
    msgLabel_->setScale(scale);
    width = screenWidth;
  }
  const float height = labelSize.height * scale + 2 * kMarginY;

  toastBG_ = engine::ui::Scale9Sprite::create(kBackgroundFrame);
  toastBG_->setPreferredSize({width, height});
  toastBG_->setAnchorPoint({0, 0});
  toastBG_->setPosition(0, 0);
  // Order 0 keeps the background under the label, which was added first but at order 1.
  addChild(toastBG_, 0);
  setContentSize({width, height});
}

void ToastNode::moveOut(Done done, float stay, float fade) {
  toastBG_->runAction(engine::Sequence::create(engine::DelayTime::create(stay), engine::FadeOut::create(fade)));
  // The callback hangs on the label's sequence alone, so `done` runs once per call and not once
  // per faded part.
  msgLabel_->runAction(engine::Sequence::create(engine::DelayTime::create(stay), engine::FadeOut::create(fade),
                                                engine::CallFunc::create([this, done = std::move(done)] {
                                                  // An empty `done` is allowed. It comes last in the
                                                  // sequence, after the fade has ended, so the owner
                                                  // can take the node down there.
                                                  if (done) done(*this);
                                                })));
}

}  // namespace app::views
