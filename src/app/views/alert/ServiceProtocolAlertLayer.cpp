/*
 * Shows a long text in a scroll view by building it up in small portions. The constructor builds
 * the board, reads the whole text into rest_ and places the first portion; update then places
 * another each frame until no line break is left in rest_. placeLines takes lines off the front of
 * rest_ and stacks their labels in column_, then fits the scroll area to the new height.
 */
#include "src/app/views/alert/ServiceProtocolAlertLayer.h"

#include <algorithm>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/ui/ScrollView.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/packages/mvc/LayerViews.h"
#include "src/app/views/alert/FeedbackAlertLayer.h"
#include "src/app/views/alert/NoticeAlertLayer.h"
#include "src/app/views/alert/SideDialogViews.h"

namespace app::views {
namespace {

using json = nlohmann::ordered_json;

// Strips white space at both ends, which also removes the \r of a Windows line ending; "  a b\r"
// gives "a b", and a line of blanks alone gives an empty string.
std::string trimmed(std::string_view line) {
  const char* space = " \t\r\n\f\v";
  const std::size_t a = line.find_first_not_of(space);
  if (a == std::string_view::npos) return {};
  const std::size_t b = line.find_last_not_of(space);
  return std::string(line.substr(a, b - a + 1));
}

}  // namespace

ServiceProtocolAlertLayer::ServiceProtocolAlertLayer(const json&) {
  setName("ServiceProtocolAlertLayer");
  setId(kServiceProtocolId);
  setEnableBackKeyToClose(true);
  setEnableOutside(true);
  addBlockLayer(kAlertBgColor);
  auto board = addFittedBoard({802, 535});
  auto frame = std::make_shared<AlertFrameNode>(
      json{{"title", "使用条款和隐私政策"}, {"close", true}, {"frameSize", {802, 535}}});
  frame_ = frame;
  board->addChild(frame);

  scroll_ = engine::ui::ScrollView::create();
  scroll_->setDirection(engine::ui::ScrollDirection::Vertical);
  scroll_->setBounceEnabled(true);
  scroll_->setContentSize({802, 450});
  scroll_->setPosition(30, 16);
  board->addChild(scroll_, 2);
  // The page reaches under the frame's close button.
  frame_->raiseCloseNode(*board, 4);
  column_ = std::make_shared<engine::Node>();
  column_->setAnchorPoint({0, 0});
  scroll_->addContent(column_);

  // A missing file gives an empty page.
  rest_ = engine::FileUtils::getInstance().getStringFromFile(kTextFile);
  // The first portion is placed before show(), so the dialog does not open on an empty page when
  // there is text.
  placeLines(kLinesPerFrame);
  scheduleUpdate();
  show();
}

void ServiceProtocolAlertLayer::onEnter() {
  AlertLayerBase::onEnter();
  frame_->setTarget(this);
}

void ServiceProtocolAlertLayer::update(float) {
  // Tested before placing: with 12 lines, each ended by a line break, the constructor places 5,
  // the next two updates 5 and 2, and the third only stops the schedule.
  if (isLoaded()) {
    unscheduleUpdate();
    return;
  }
  placeLines(kLinesPerFrame);
}

void ServiceProtocolAlertLayer::placeLines(int count) {
  for (int i = 0; i < count; ++i) {
    const std::size_t end = rest_.find('\n');
    if (end == std::string::npos) break;
    // The line is a string of its own, so the erase below cannot disturb it.
    const std::string line = trimmed(std::string_view(rest_).substr(0, end));
    rest_.erase(0, end + 1);
    auto label = engine::Label::create(line, {}, 20);
    label->setTextColor({113, 56, 21, 255});
    label->setAlignment(engine::TextHAlign::Left, engine::TextVAlign::Top);
    label->setDimensions(kTextWidth, 0);
    label->setAnchorPoint({0, 0});
    // A blank line would have no useful text height, so it takes the fixed kEmptyLine as a
    // paragraph gap.
    const float height = line.empty() ? kEmptyLine : label->getContentSize().height;
    label->setContentSize({kTextWidth, height});
    // The new line goes to the bottom; the earlier ones move up by its height.
    for (const auto& child : column_->getChildren()) child->setPositionY(child->getPosition().y + height);
    label->setPosition(0, 0);
    column_->addChild(label);
    ++placed_;
  }
  float total = 0;
  for (const auto& child : column_->getChildren()) total += child->getContentSize().height;
  column_->setContentSize({kTextWidth, total});
  const float view = scroll_->getContentSize().height;
  // Text shorter than the view is lifted to its top: in a view of 450, a total of 300 puts the
  // column at 150, while a total of 1000 leaves it at 0 and makes the inner container 1000 high.
  column_->setPositionY(std::max(0.0f, view - total));
  scroll_->setInnerContainerSize({802, std::max(total, view)});
  scroll_->jumpToTop();
}

void registerSideViews() {
  mvc::registerLayerView<NoticeAlertLayer>("public.NoticeAlertLayer");
  mvc::registerLayerView<FeedbackAlertLayer>("alert.FeedbackAlertLayer");
  mvc::registerLayerView<ServiceProtocolAlertLayer>("alert.ServiceProtocolAlertLayer");
}

}  // namespace app::views
