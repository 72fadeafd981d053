/*
 * Fills the contact and suggestion dialog from its layout and answers its buttons. The constructor
 * looks the widgets up by name and wires the ones it finds, so a layout that lacks one loses only
 * that function. Copying goes through deviceActions() and its result is shown as a toast. Closing
 * is offered to the target first, and the dialog hides itself only when the target is no handler
 * for it.
 */
#include "src/app/views/alert/FeedbackAlertLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Text.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/Toasts.h"
#include "src/app/views/alert/DeviceActions.h"

namespace app::views {
namespace {

using json = nlohmann::ordered_json;

// The statistics manager queues nothing for the feedback dialog's buttons.
void stLEFeedbackAlertClicked(std::string_view label) { print_app("feedback: {}", label); }

}  // namespace

FeedbackAlertLayer::FeedbackAlertLayer(const json&) {
  setName("FeedbackAlertLayer");
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  addBlockLayer();
  layout_ = addScreenLayout(kFeedbackLayout);
  if (!layout_) return;
  engine::Node& root = *layout_;
  if (auto* b = ex::findViewByName<engine::ui::Button>(root, "btnClose"))
    ex::setClickHandler(*b, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { close(); }});
  if (auto* b = ex::findViewByName<engine::ui::Button>(root, "btnSubmit"))
    ex::setClickHandler(*b, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { submitOnClicked(); }});
  const std::string contacts[] = {kQQ, kWechat};
  for (int i = 1; i <= 2; ++i) {
    if (auto* b = ex::findViewByName<engine::ui::Button>(root, "btnCopy" + std::to_string(i)))
      ex::setClickHandler(*b, {{}, [this, i](engine::ui::Widget*, engine::ui::TouchEventType) { copyOnClicked(i); }});
    // Widget numbers start at 1 and the array at 0: labNumber1 shows contacts[0], kQQ, which is
    // also what copyOnClicked(1) copies.
    if (auto* t = ex::findViewByName<engine::ui::Text>(root, "labNumber" + std::to_string(i))) t->setString(contacts[i - 1]);
  }
  if (auto* input = ex::findViewByName(root, "pnlInput")) {
    const engine::Size size = input->getContentSize();
    auto bg = engine::ui::Scale9Sprite::create("#alert_bg_block_14.png");
    bg->setContentSize(size);
    bg->setAnchorPoint({0, 0});
    input->addChild(bg);
    edit_ = engine::ui::EditBox::create(size);
    // Anchored at its lower right corner and placed at x = width, the box covers the panel
    // exactly, since both have the same size.
    edit_->setAnchorPoint({1, 0});
    edit_->setPosition(size.width, 0);
    edit_->setFont("Arial", 28);
    edit_->setMaxLength(140);
    edit_->setFontColor(engine::Color3B{0x40, 0x18, 0x00});
    edit_->setPlaceHolder("请输入您的宝贵意见");
    edit_->setPlaceholderFont("Arial", 30);
    // Opaque: at a third of full opacity the tan hint all but vanishes on the light box.
    edit_->setPlaceholderFontColor(engine::Color4B{208, 179, 121, 255});
    input->addChild(edit_, 1);
  }
}

void FeedbackAlertLayer::copyOnClicked(int index) {
  if (index != 1 && index != 2) return;
  stLEFeedbackAlertClicked(index == 1 ? "复制客服QQ" : "复制客服微信");
  const char* contact = index == 1 ? kQQ : kWechat;
  toasts().showToast(deviceActions().copyText(contact) ? "拷贝成功" : "拷贝失败");
}

void FeedbackAlertLayer::submitOnClicked() {
  stLEFeedbackAlertClicked("提交");
  // edit_ stays null when the layout or its pnlInput is absent; that is treated like an empty
  // text. A text of spaces alone passes.
  if (!edit_ || edit_->getText().empty()) {
    toasts().showToast("请写下您的问题或建议！");
    return;
  }
  // Nothing would receive the text; the player is told instead of thinking it was sent.
  toasts().showToast(kNotSent);
  // Hides directly, so the target's close handler is not asked after a submit.
  hide(true);
}

void FeedbackAlertLayer::close() {
  // The cast gives null for a null target as well as for one without the interface, and both fall
  // through to hide. A handler that takes the close over also decides whether the dialog goes
  // away.
  if (auto* handler = dynamic_cast<FeedbackCloseHandler*>(getTarget())) {
    handler->feedbackAlertDidClickedClose(*this);
    return;
  }
  hide(true);
}

void FeedbackAlertLayer::callServiceOnClicked() {
  if (auto* handler = dynamic_cast<FeedbackCallServiceHandler*>(getTarget())) {
    handler->feedbackAlertDidClickedCallService(*this);
    return;
  }
  hide(true);
}

}  // namespace app::views
