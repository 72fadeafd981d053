/*
 * Cycles through a list of texts, drawing one at random and swapping the shown box for a new one.
 * showRandomTip passes its pick to showTip, which drops a repeat and hands a fresh box to
 * showLabelNode for the animated change. A delayed action on this node then calls showRandomTip
 * again, so one call from outside keeps the cycle going.
 */
#include "src/app/views/public/TipsLabelNode.h"

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/actions/Actions.h"
#include "src/app/ex/RandomEx.h"

namespace app::views {

TipsLabelNode::TipsLabelNode(const nlohmann::ordered_json& params) {
  setName("TipsLabelNode");
  if (params.is_object())
    if (auto it = params.find("textArr"); it != params.end() && it->is_array())
      for (const auto& t : *it)
        if (t.is_string()) textArr_.push_back(t.get<std::string>());
}

std::shared_ptr<engine::Node> TipsLabelNode::newTipLabel(const std::string& text) {
  auto label = engine::Label::create(text, {}, 24);
  label->setTextColor({255, 255, 255, 255});
  label->setAnchorPoint({0, 0});
  // Half of the extra size, which leaves a margin of 4 at the sides and 2 above and below.
  label->setPosition(4, 2);
  const engine::Size size = label->getContentSize();
  // The black is a sibling of the text, so its colour does not cascade into it.
  auto box = std::make_shared<engine::Node>();
  box->setContentSize({size.width + 8, size.height + 4});
  box->addChild(engine::LayerColor::create({0, 0, 0, 150}, size.width + 8, size.height + 4));
  box->addChild(label, 1);
  return box;
}

void TipsLabelNode::showRandomTip() {
  // An empty list ends here without scheduling another draw.
  if (textArr_.empty()) return;
  const auto index = static_cast<std::size_t>(ex::randomInt(0, static_cast<std::int64_t>(textArr_.size()) - 1));
  showTip(textArr_[index]);
  runAction(engine::Sequence::create(engine::DelayTime::create(kPeriod),
                                     engine::CallFunc::create([this] { showRandomTip(); })));
}

void TipsLabelNode::showTip(const std::string& text) {
  // A repeated draw leaves the box alone, so that tip stays for a further period.
  if (text == tipString_) return;
  tipString_ = text;
  showLabelNode(newTipLabel(text));
}

void TipsLabelNode::showLabelNode(std::shared_ptr<engine::Node> box) {
  const engine::Size size = box->getContentSize();
  box->setAnchorPoint({0.5f, 0});
  box->setPosition(0, 0);
  setContentSize(size);
  if (labelNode_) {
    auto old = labelNode_;
    const engine::Size oldSize = old->getContentSize();
    // Moving the anchor to the top edge and raising the box by its own height leaves it where it
    // was: a box 28 high goes from y 0 to y 28. It then shrinks towards its top.
    old->setAnchorPoint({0.5f, 1});
    old->setPosition(0, oldSize.height);
    old->runAction(engine::Sequence::create(engine::ScaleTo::create(kChangeSeconds, 1, 0), engine::RemoveSelf::create()));
    // Only a replacement grows from nothing; the first tip appears at full size.
    box->setScaleY(0);
    box->runAction(engine::ScaleTo::create(kChangeSeconds, 1, 1));
  }
  labelNode_ = box;
  addChild(box);
}

}  // namespace app::views
