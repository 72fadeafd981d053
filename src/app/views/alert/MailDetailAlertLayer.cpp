/*
 * Builds the dialog for one mail in its constructor and then runs the claim of its attachments.
 * The record is copied into mail_, from which the attachment list and the claimed state are taken;
 * these decide which buttons remain. The award grid is only configured there and gets its cells
 * from gridCellAtIndex on the first onEnter. A claim tap sets waiting_ and sends the request, and
 * a message on the bus ends the wait: the reply, or a lost connection. The claim button depends on
 * waiting_ and claimed_ together.
 */
#include "src/app/views/alert/MailDetailAlertLayer.h"

#include "engine/layout/LayoutPass.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/GlobalHelpers.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/ScrollText.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/models/user/MailManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/SocialDialogs.h"
#include "src/app/views/alert/SocialRules.h"
#include "src/app/views/root/AlertRootLayer.h"

namespace app::views {
namespace {

using json = MailDetailAlertLayer::json;
using engine::ui::Button;
using engine::ui::Text;

constexpr float kBodyFontSize = 25;
constexpr float kBodyLineSpace = 5;
constexpr engine::Color3B kBodyColour{139, 98, 32};
constexpr float kAwardCellWidth = 80;
constexpr engine::Size kAwardGap{35, 2};
constexpr float kAwardMargin = 2;
constexpr float kAwardIconSize = 68;
// Lifts the icon above the cell's middle, leaving room for the count along the bottom edge.
constexpr float kAwardIconRaise = 10;
constexpr float kAwardCountSize = 20;
constexpr engine::Color4B kAwardCountColour{35, 48, 112, 255};
constexpr float kAwardCountOutline = 3;

// A kind 2 mail is a system notice; every other kind counts as customer service.
constexpr std::int64_t kNoticeKind = 2;

}  // namespace

MailDetailAlertLayer::MailDetailAlertLayer(const json& args) {
  setName("MailDetailAlertLayer");
  // Arguments without an object under "data" leave an empty object, so the reads below work on an
  // object in either case.
  if (args.is_object() && args.contains("data") && args["data"].is_object()) mail_ = args["data"];
  else mail_ = json::object();
  if (social::hasAttachment(mail_)) attachments_ = mail_["attachment"];
  // Status 2 means the attachments were already claimed; the dialog then opens with the button off
  // and the stamp shown.
  claimed_ = red::intOf(mail_, "status") == 2;
  addBlockLayer(kAlertBgColor);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  layout_ = addScreenLayout(kMailDetailLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  // Even without its layout the dialog shows itself. The widget pointers then stay null, which is
  // why later methods test them before use.
  if (!layout_) {
    show();
    return;
  }
  engine::Node& root = *layout_;
  engine::Node* pnlMain = ex::findViewByName(root, "pnlMain");
  auto* btnClose = ex::findViewByName<Button>(root, "btnClose");
  auto* btnClose2 = ex::findViewByName<Button>(root, "btnClose2");
  auto* btnFeedback = ex::findViewByName<Button>(root, "btnFeedback");
  btnGet_ = ex::findViewByName<Button>(root, "btnGet");
  imgState_ = ex::findViewByName<engine::ui::ImageView>(root, "imgState");
  cashout::onTap(btnClose, [this] { close(); });
  cashout::onTap(btnClose2, [this] { close(); });
  cashout::onTap(btnGet_, [this] { getAwardOnClicked(); });
  cashout::onTap(btnFeedback, [this] { feedbackOnClicked(); });

  // The body: the server's markup, made safe, in a scrolling rich label.
  if (engine::Node* area = ex::findViewByName(root, "pnlScrollTxt")) {
    const engine::Size size = area->getContentSize();
    uikit::RichLabelOptions o;
    o.fontSize = kBodyFontSize;
    o.lineSpace = kBodyLineSpace;
    o.fontColor = kBodyColour;
    // The label wraps at the width of the scroll area, and mailBodyMarkup below is given the same
    // width.
    o.maxWidth = size.width;
    o.align = engine::TextHAlign::Left;
    auto label = ex::newRichLable(o);
    label->setDefaultLabelType(uikit::RichLabel::DEFAULT_TYPE_DIV);
    body_ = label.get();
    auto scroll = ex::createScrollText(size, label);
    area->addChild(scroll);
    scroll->setString(social::mailBodyMarkup(red::textOf(mail_, "content"),
                                             [](std::string_view f) { return social::frameSize(f); }, size.width));
  }

  if (!attachments_.empty()) {
    if (engine::Node* area = ex::findViewByName(root, "pnlAward")) {
      const engine::Size size = area->getContentSize();
      grid_ = uikit::GridViewLayer::create();
      grid_->setSize(size);
      grid_->setRow(1);
      // The cell height is what the area leaves after both margins and the vertical gap: an area
      // 100 high gives 100 - 4 - 2 = 94.
      grid_->setCellSize({kAwardCellWidth, size.height - 2 * kAwardMargin - kAwardGap.height});
      grid_->setCellPaddingSize(kAwardGap);
      grid_->setViewPaddingRect({kAwardMargin, kAwardMargin, kAwardMargin, kAwardMargin});
      grid_->setIsFillLeftRight(true);
      grid_->setAutoEnableScroll(true);
      grid_->setOnceUpdateCellCount(-1);
      grid_->setCellNumber(static_cast<int>(attachments_.size()));
      area->addChild(grid_);
    }
    // Only one of btnClose2 and btnGet_ stays visible. With attachments btnClose2 gives way to the
    // claim button; without them btnClose, the claim button and pnlMid go, and btnClose2 is left
    // to close the dialog.
    cashout::setVisible(btnClose2, false);
    if (claimed_) showClaimed();
    else {
      if (btnGet_) btnGet_->setEnabled(true);
      cashout::setVisible(imgState_, false);
    }
  } else {
    cashout::setVisible(btnClose, false);
    cashout::setVisible(btnGet_, false);
    cashout::setVisible(ex::findViewByName(root, "pnlMid"), false);
  }
  if (pnlMain) pnlMain->setContentSize({pnlMain->getContentSize().width, kMailDetailPanelHeight});
  // Runs after the panel has its final height and before the buttons are centred, so the pass
  // works with the new height and the x positions set below come last.
  engine::doLayout(root, root.getContentSize());

  auto* title = ex::findViewByName<Text>(root, "labTitle");
  if (red::intOf(mail_, "t") == kNoticeKind) {
    cashout::setText(title, "系统公告");
    cashout::setVisible(btnFeedback, false);
    const float middle = pnlMain ? pnlMain->getContentSize().width / 2 : 0;
    // A notice has no feedback button beside the main one, so the main one moves to the middle.
    // Both candidates are moved, as only one of them is visible.
    if (btnClose2) btnClose2->setPositionX(middle);
    if (btnGet_) btnGet_->setPositionX(middle);
  } else {
    cashout::setText(title, "客服邮件");
  }
  // The alert stack does not show this dialog: it shows itself.
  show();
}

MailDetailAlertLayer::~MailDetailAlertLayer() = default;

void MailDetailAlertLayer::onEnter() {
  AlertLayerBase::onEnter();
  // A later enter must not reload the grid, so the first one sets the flag.
  if (built_) return;
  built_ = true;
  if (grid_) {
    grid_->setTarget(this);
    grid_->reloadView();
  }
}

// Rows count from 1: with three attachments, 1 to 3 map to elements 0 to 2, and any other index
// gives null.
std::shared_ptr<engine::Node> MailDetailAlertLayer::gridCellAtIndex(uikit::GridViewLayer& grid, int index) {
  if (index < 1 || index > static_cast<int>(attachments_.size())) return nullptr;
  const json& item = attachments_[static_cast<std::size_t>(index - 1)];
  const engine::Size size = grid.getCellSize();
  auto cell = std::make_shared<engine::Node>();
  cell->setContentSize(size);
  std::string picture = "#";
  picture += ex::getItemIcon(static_cast<int>(red::intOf(item, "id")));
  auto icon = ex::newSprite(picture);
  const engine::Size frame = icon->getContentSize();
  // Width and height are scaled separately to 68 by 68, so a 136 by 34 frame gets 0.5 and 2. A
  // frame without a size keeps its scale, which avoids a division by zero.
  if (frame.width > 0 && frame.height > 0) {
    icon->setScaleX(kAwardIconSize / frame.width);
    icon->setScaleY(kAwardIconSize / frame.height);
  }
  icon->setAnchorPoint({0.5f, 0.5f});
  icon->setPosition({size.width / 2, size.height / 2 + kAwardIconRaise});
  cell->addChild(icon);
  auto count = engine::Label::create(social::itemCountText(item), "", kAwardCountSize);
  count->setTextColor(kAwardCountColour);
  count->enableBold(true);
  count->enableOutline({255, 255, 255, 255}, kAwardCountOutline);
  // Anchored at its bottom right corner, so a longer count grows to the left and keeps to the
  // cell's right edge.
  count->setAnchorPoint({1, 0});
  count->setPosition({size.width, 0});
  cell->addChild(count, 1);
  return cell;
}

// Ending the wait turns the button on again only while the mail is unclaimed.
void MailDetailAlertLayer::setWaiting(bool on) {
  waiting_ = on;
  if (btnGet_) btnGet_->setEnabled(!on && !claimed_);
}

void MailDetailAlertLayer::showClaimed() {
  if (btnGet_) btnGet_->setEnabled(false);
  if (imgState_) {
    imgState_->loadTexture(social::kClaimedStamp, engine::ui::TextureResType::Plist);
    imgState_->setVisible(true);
  }
}

void MailDetailAlertLayer::getAwardOnClicked() {
  // One tap, one request; a claimed mail sends nothing.
  if (waiting_ || claimed_ || attachments_.empty()) return;
  // The lock is set before the request goes out, because onClaimReply ignores a reply that finds
  // waiting_ false. If the manager returns false, the lock is lifted at once and the button can be
  // tapped again.
  setWaiting(true);
  if (!getMailManager().requestRCMailAttachment(red::intOf(mail_, "id"))) setWaiting(false);
}

void MailDetailAlertLayer::feedbackOnClicked() {
  close();
  deviceActions().callCustomerService();
}

void MailDetailAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) { onClaimReply(e.msg()); }, "responseRCMailAttachment");
  // A lost connection brings no reply: the button comes back.
  for (std::string_view name : {"didSocketClose", "didSocketConnectError"})
    regMsg(*this, [this](const MsgEvent&) {
      if (waiting_) setWaiting(false);
    }, name);
}

void MailDetailAlertLayer::onClaimReply(const json& msg) {
  // Only the reply to this dialog's own claim counts.
  if (!waiting_) return;
  // A refused claim leaves claimed_ false, so the player can try again.
  if (red::intOf(msg, "code") != 200) {
    setWaiting(false);
    return;
  }
  // Set before setWaiting(false), which would otherwise turn the claim button back on.
  claimed_ = true;
  setWaiting(false);
  showClaimed();
  // A reply without "data" hands an empty object to the amount pop-up. When no alert root is
  // found, the claim still counts but no pop-up opens.
  const json data = msg.value("data", json::object());
  if (AlertRootLayer* root = cashout::alertRoot(*this)) root->showGotAmountAlert(data);
}

}  // namespace app::views
