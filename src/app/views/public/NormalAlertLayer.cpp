/*
 * Builds an alert from a JSON record: a title, a message as rich or plain text, up to two
 * captioned buttons and a close button. build reads the record, creates the message and measures
 * it, derives the alert's height from that, and then resizes the layout's panels around a scroll
 * view. Clicks go to the target if it implements the matching handler interface; otherwise the
 * alert hides itself.
 */
#include "src/app/views/public/NormalAlertLayer.h"

#include <algorithm>

#include "engine/layout/LayoutPass.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/uikit/richlabel/RichLabel.h"

namespace app::views {

namespace {

using Json = nlohmann::ordered_json;
using G = NormalAlertGeometry;
constexpr engine::Color3B kMessageColor{144, 95, 21};
constexpr float kMessageFontSize = 26;

// Turns any value into text: a string as it is, the number 12 into "12". A missing key, a null or
// a record that is no object gives an empty string, which build treats as "not given".
std::string textOf(const Json& record, const char* key) {
  if (!record.is_object()) return {};
  auto it = record.find(key);
  if (it == record.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

// The table writes its switches as 1 or "1"; anything else is off.
bool flagOf(const Json& record, const char* key) {
  if (!record.is_object()) return false;
  auto it = record.find(key);
  if (it == record.end()) return false;
  if (it->is_number()) return it->get<double>() == 1;
  if (it->is_string()) return it->get<std::string>() == "1";
  return false;
}

// A plain search for an opening div or img tag; one anywhere in the text sends the whole message
// to the rich label.
bool isMarkup(const std::string& text) {
  return text.find("<div") != std::string::npos || text.find("<img") != std::string::npos;
}

// The record's words for left and right are matched exactly; every other word means centred.
engine::TextHAlign plainAlign(const std::string& word) {
  if (word == "左对齐") return engine::TextHAlign::Left;
  if (word == "右对齐") return engine::TextHAlign::Right;
  return engine::TextHAlign::Center;
}

template <class T>
T* find(engine::Node& root, const char* name) {
  return ex::findViewByName<T>(root, name);
}

}  // namespace

// build clears the target, so an owner that wants the clicks has to set it after construction.
NormalAlertLayer::NormalAlertLayer(const Json& record) {
  build(record);
  show();
}

void NormalAlertLayer::build(const Json& record) {
  setTarget(nullptr);
  if (record.is_object()) {
    auto id = record.find("id");
    if (id != record.end() && id->is_number_integer()) setId(id->get<int>());
    if (auto info = record.find("addInfo"); info != record.end()) addInfo_ = *info;
  }
  message_ = textOf(record, "msg");
  if (message_.empty()) message_ = kDefaultAlertMessage;
  // "Failed" with an errMsg of 42 becomes "Failed(42)". The default message gets the suffix too.
  if (auto err = textOf(record, "errMsg"); !err.empty()) message_ += "(" + err + ")";
  std::string alignment = textOf(record, "alignment");
  if (alignment.empty()) alignment = "居中";
  const std::string leftText = textOf(record, "leftBtnIcon");
  const std::string rightText = textOf(record, "rightBtnIcon");
  const std::string title = textOf(record, "titleImg");

  setEnableBackKeyToClose(flagOf(record, "enableBack"));
  setEnableOutside(flagOf(record, "enableOutside"));
  addBlockLayer(kAlertBgColor);

  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  auto root = engine::Node::create();
  root->setAnchorPoint({0.5f, 0.5f});
  root->setPosition(screen.width / 2, screen.height / 2);
  addChild(root, 1);
  ex::setBlock(*root, true);
  setRootNode(root);

  layout_ = ex::getCcsViewByName(kNormalAlertLayout).root;
  if (!layout_) return;  // logged by the loader; the alert still closes by its dimmer rules
  engine::fitToSize(*layout_, screen);

  auto* pnlMain = find<engine::Node>(*layout_, "pnlMain");
  auto* labTitle = find<engine::ui::Text>(*layout_, "lab_title");
  auto* alertTitle = find<engine::Node>(*layout_, "alert_title");
  auto* image3 = find<engine::Node>(*layout_, "Image_3");
  auto* pnlScroll = find<engine::Node>(*layout_, "pnlScroll");
  auto* btnLeft = find<engine::ui::Button>(*layout_, "btnLeft");
  auto* labLeft = find<engine::ui::Text>(*layout_, "lab_left");
  auto* btnRight = find<engine::ui::Button>(*layout_, "btnRight");
  auto* labRight = find<engine::ui::Text>(*layout_, "lab_right");
  closeBtn_ = find<engine::ui::Button>(*layout_, "btnClose");
  if (auto* tmp = find<engine::Node>(*layout_, "labTmp")) tmp->removeFromParent();
  // The layout joins the root only at the end of build, so without these three panels the alert
  // shows just its block layer.
  if (!pnlMain || !image3 || !pnlScroll) return;
  // The original sizes are read before anything is resized, because the widths are kept and only
  // the heights change.
  const engine::Size mainSize = pnlMain->getContentSize();
  const engine::Size scrollSize = pnlScroll->getContentSize();
  const engine::Size imageSize = image3->getContentSize();

  if (btnLeft) ex::setClickHandler(*btnLeft, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { onLeft(); }});
  if (btnRight)
    ex::setClickHandler(*btnRight, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { onRight(); }});
  if (closeBtn_) ex::setClickHandler(*closeBtn_, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { close(); }});
  setShowCloseBtn(flagOf(record, "needCloseBtn"));
  if (!title.empty() && labTitle) labTitle->setString(title);

  // The message.
  std::shared_ptr<engine::Node> message;
  // Markup needs the rich label; plain text also uses it when TTF fonts are off. Both branches
  // yield a node anchored at its lower left corner, which the placing below relies on.
  if (isMarkup(message_) || !ex::useTTF()) {
    uikit::RichLabelOptions options;
    options.fontSize = kMessageFontSize;
    options.lineSpace = 5;
    options.maxWidth = scrollSize.width;
    options.align = alignment;
    options.fontColor = kMessageColor;
    auto rich = uikit::RichLabel::create(options);
    rich->setDefaultLabelType(uikit::RichLabel::DEFAULT_TYPE_DIV);
    rich->setString(message_);
    rich->setAnchorPoint(0, 0);
    message = rich;
  } else {
    ex::TTFLabelParams params;
    params.text = message_;
    params.size = kMessageFontSize;
    params.color = ex::rgb(kMessageColor.r, kMessageColor.g, kMessageColor.b);
    params.align = plainAlign(alignment);
    params.valign = engine::TextVAlign::Center;
    params.dimensions = {scrollSize.width, 0};
    auto label = ex::newKVLable(params);
    label->setLineHeight(30);
    label->setAnchorPoint({0, 0});
    message = label;
  }
  // Measured now because the alert's height and the choice between centring and scrolling both
  // follow from it.
  const engine::Size messageSize = message->getContentSize();

  // Buttons: a text makes a button; one text alone centres it and hides the other.
  if (!leftText.empty() && btnLeft) {
    if (labLeft) labLeft->setString(leftText);
    leftButton_ = btnLeft;
    if (rightText.empty()) {
      singleButton_ = btnLeft;
      if (btnRight) btnRight->setVisible(false);
    }
  }
  if (!rightText.empty() && btnRight) {
    rightButton_ = btnRight;
    if (labRight) {
      labRight->setString(rightText);
      const float textWidth = labRight->getContentSize().width;
      // A caption wider than its button widens the button to the text plus padding and is centred
      // again. A shorter one leaves the button's size as it is.
      if (textWidth > btnRight->getContentSize().width) {
        const float width = textWidth + G::kButtonTextPadding;
        btnRight->setContentSize({width, btnRight->getContentSize().height});
        labRight->setPositionX(width / 2);
      }
    }
    if (leftText.empty()) {
      singleButton_ = btnRight;
      if (btnLeft) btnLeft->setVisible(false);
    }
  }

  // Heights.
  const bool hasButtonText = !leftText.empty() || !rightText.empty();
  const float bottom = hasButtonText ? G::kBottomBandButtons : G::kBottomBandPlain;
  const float inset = hasButtonText ? G::kInsetButtons : G::kInsetPlain;
  // The alert grows with its message between the two limits. A message 200 high that hits neither
  // limit gets an area of 200. At the lower limit the area is larger than the message, and at the
  // upper limit it may be smaller, which is when scrolling starts.
  const float height = std::clamp(G::kTopBand + messageSize.height + bottom, G::kMinHeight, G::kMaxHeight);
  const float area = height - G::kTopBand - bottom;

  pnlMain->setContentSize({mainSize.width, height});
  // The inner box follows the alert's height less a fixed inset, and with captions its lower edge
  // is set as well to leave room for the buttons.
  image3->setContentSize({imageSize.width, height - inset});
  if (hasButtonText) image3->setPositionY(G::kBoxBottomButtons);
  if (closeBtn_) closeBtn_->setPositionY(height - 30);
  if (alertTitle) alertTitle->setPositionY(height - 70);
  pnlScroll->setContentSize({scrollSize.width, area});
  pnlScroll->setPositionY(bottom);

  auto scroll = engine::ui::ScrollView::create();
  scroll->setDirection(engine::ui::ScrollDirection::Vertical);
  scroll->setContentSize({scrollSize.width, area});
  scroll->setTouchEnabled(true);
  scroll->setScrollBarEnabled(false);
  pnlScroll->addChild(scroll, 3);
  scroll_ = scroll.get();
  messageNode_ = message.get();
  // Centres the message across the panel, whatever width it came out with.
  const float x = (scrollSize.width - messageSize.width) / 2;
  scroll->getInnerContainer()->addChild(message, 11);
  // A message that fits is centred vertically: 80 high in an area of 200 sits at y = 60. Bounce is
  // off, as there is nothing to scroll.
  if (messageSize.height <= area) {
    message->setPosition(x, (area - messageSize.height) / 2);
    scroll->setInnerContainerSize({scrollSize.width, area});
    scroll->setBounceEnabled(false);
  } else {
    // A taller message fills an inner container of its own height. The jump to the top is needed
    // so that reading starts at the first line.
    message->setPosition(x, 0);
    scroll->setInnerContainerSize({scrollSize.width, messageSize.height});
    scroll->setBounceEnabled(true);
    scroll->jumpToTop();
  }

  root->setContentSize({mainSize.width, height});
  engine::doLayout(*layout_, screen);
  layout_->setAnchorPoint({0.5f, 0.5f});
  // The root has the alert's size and a centred anchor, so putting the layout at the middle of the
  // root centres it on the screen.
  layout_->setPosition(mainSize.width / 2, height / 2);
  root->addChild(layout_);
  // Done after doLayout so that the layout pass cannot put the button back to its side position.
  if (singleButton_) singleButton_->setPositionX(mainSize.width / 2);
}

void NormalAlertLayer::setShowCloseBtn(bool on) {
  if (closeBtn_) closeBtn_->setVisible(on);
}

// Shared by the close button and taps on the dimmer. A handler replaces the default, so the alert
// stays up until the handler hides it.
void NormalAlertLayer::close() {
  if (auto* handler = dynamic_cast<AlertCloseHandler*>(getTarget())) {
    handler->alertDidClickedClose(*this);
    return;
  }
  hide(true);
}

void NormalAlertLayer::blockLayerDidClicked(BlockLayer&) {
  // Taps outside count only when the record switched enableOutside on.
  if (getEnableOutside()) close();
}

// As with close, a handler takes over the hiding. leftButton_ is null if the record gave no left
// caption.
void NormalAlertLayer::onLeft() {
  if (auto* handler = dynamic_cast<AlertLeftClickHandler*>(getTarget())) {
    handler->alertDidClickedLeft(*this, leftButton_);
  } else {
    hide(true);
  }
}

// Mirrors onLeft through its own interface, so a target may handle one side and leave the other to
// the default hide.
void NormalAlertLayer::onRight() {
  if (auto* handler = dynamic_cast<AlertRightClickHandler*>(getTarget())) {
    handler->alertDidClickedRight(*this, rightButton_);
  } else {
    hide(true);
  }
}

}  // namespace app::views
