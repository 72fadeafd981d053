#include "src/app/ex/ScrollText.h"

#include "engine/scene/Label.h"
#include "engine/ui/ScrollView.h"
#include "src/app/uikit/richlabel/RichLabel.h"

namespace app::ex {

ScrollText::ScrollText(engine::Size size, std::shared_ptr<engine::Node> label, TextSetter setter)
    : label_(std::move(label)), setter_(std::move(setter)) {
  setContentSize(size);
  scroll_ = engine::ui::ScrollView::create();
  scroll_->setContentSize(size);
  scroll_->setTouchEnabled(true);
  scroll_->setBounceEnabled(true);
  scroll_->setScrollBarEnabled(false);
  scroll_->setInnerContainerSize(size);
  addChild(scroll_);
  if (label_) {
    label_->setAnchorPoint({0, 1});
    label_->setPosition(0, size.height);
    scroll_->addContent(label_);
  }
  resetInnerSize();
}

void ScrollText::setString(const std::string& text) {
  if (label_ && setter_) setter_(*label_, text);
  resetInnerSize();
}

void ScrollText::resetInnerSize() {
  if (!label_) return;
  engine::Size box = getContentSize();
  engine::Size labelSize = label_->getContentSize();
  engine::Size inner = labelSize.height > box.height ? labelSize : box;
  scroll_->setInnerContainerSize(inner);
  // The container never gets smaller than the box, so its height is the one to follow.
  label_->setPosition(0, scroll_->getInnerContainerSize().height);
}

std::shared_ptr<ScrollText> createScrollText(engine::Size size, std::shared_ptr<engine::Label> label) {
  return std::make_shared<ScrollText>(size, std::move(label), [](engine::Node& node, const std::string& text) {
    static_cast<engine::Label&>(node).setString(text);
  });
}

std::shared_ptr<ScrollText> createScrollText(engine::Size size, std::shared_ptr<uikit::RichLabel> label) {
  return std::make_shared<ScrollText>(size, std::move(label), [](engine::Node& node, const std::string& text) {
    static_cast<uikit::RichLabel&>(node).setString(text);
  });
}

}  // namespace app::ex
