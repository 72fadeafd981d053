/*
 * Builds the invite dialog from its layout, keeps plain pointers to the widgets found in it, and
 * fills them from the share manager's data. Buttons send requests through that manager; the
 * replies come back as messages whose handlers read the manager again instead of the message body.
 * The contents of tabs 2 and 3 are made on the first visit and refreshed on later ones. The
 * confirm button stays locked from a sent request until a reply, a refusal to send or a lost
 * connection.
 */
#include "src/app/views/alert/ShareAlertLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Text.h"
#include "src/app/ex/EditBoxEx.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/manager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/models/user/ShareManager.h"
#include "src/app/uikit/reward/CountdownLabel.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/ShareAwardNode.h"
#include "src/app/views/alert/ShareFriendNode.h"
#include "src/app/views/alert/SocialDialogs.h"
#include "src/app/views/alert/SocialRules.h"
#include "src/app/views/public/RedPointNode.h"

namespace app::views {
namespace {

using json = ShareAlertLayer::json;
using engine::ui::Button;
using engine::ui::Text;

constexpr engine::Size kBoxSize{310, 53};
constexpr std::uint8_t kBoxBgOpacity = 128;

// Null and false count as not set; any other value, 0 and an empty string included, counts as set.
bool isSet(const json& v) { return !v.is_null() && !(v.is_boolean() && !v.get<bool>()); }

}  // namespace

ShareAlertLayer::ShareAlertLayer(const json&) {
  setName("ShareAlertLayer");
  addBlockLayer(kAlertBgColor);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  layout_ = addScreenLayout(kShareAlertLayout);
  if (getRootNode()) ex::setBlock(*getRootNode(), true);
  // Without a layout no tab is chosen, so currentTab_ stays 0 and the widget pointers stay null.
  if (!layout_) return;
  engine::Node& root = *layout_;
  // Names in the layout count from 1 and the array from 0: i = 0 finds btnTab1 and panel1, and its
  // tap chooses tab 1.
  for (int i = 0; i < kTabCount; ++i) {
    Tab& t = tabs_[static_cast<std::size_t>(i)];
    const std::string n = std::to_string(i + 1);
    t.button = ex::findViewByName<Button>(root, "btnTab" + n);
    if (t.button) {
      // These two are searched under their own button, so the three tabs can use the same child
      // names.
      t.imgOn = ex::findViewByName(*t.button, "imgOn");
      t.labTab = ex::findViewByName(*t.button, "labTab");
    }
    t.panel = ex::findViewByName(root, "panel" + n);
    cashout::onTap(t.button, [this, i] { chooseTab(i + 1); });
  }
  labMyCode_ = ex::findViewByName<Text>(root, "labMyCode");
  btnShare_ = ex::findViewByName<Button>(root, "btnShare");
  btnOk_ = ex::findViewByName<Button>(root, "btnOk");
  labInviter_ = ex::findViewByName<Text>(root, "labInviter");
  labRemTime_ = ex::findViewByName<Text>(root, "labRemTime");
  redPoint_ = ex::findViewByName(root, "icon_redpoint");
  cashout::onTap(btnShare_, [this] { shareOnClicked(); });
  cashout::onTap(btnOk_, [this] { okOnClicked(); });
  cashout::onTap(ex::findViewByName<Button>(root, "btnClose"), [this] { closeOnClicked(); });

  // The frame and the edit box share one size and one centre; the box is added at order 1 to lie
  // above the frame at order 0.
  if (engine::Node* holder = ex::findViewByName(root, "panelInviter")) {
    const engine::Size size = holder->getContentSize();
    auto bg = engine::ui::Scale9Sprite::create("#alert_bg_block_14.png", engine::Rect(10, 10, 1, 1));
    bg->setContentSize(kBoxSize);
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setPosition({size.width / 2, size.height / 2});
    bg->setOpacity(kBoxBgOpacity);
    holder->addChild(bg, 0);
    ex::EditBoxParams p;
    p.size = kBoxSize;
    p.placeHolder = kInviteBoxPlaceholder;
    p.placeHolderFontSize = 22;
    p.placeHolderFontColor = engine::Color3B{150, 120, 90};
    p.fontSize = 22;
    p.textColor = engine::Color3B{80, 50, 20};
    p.maxLength = social::kInviteBoxMaxLength;
    p.inputMode = engine::ui::EditBoxInputMode::SingleLine;
    box_ = ex::newEditbox(p);
    box_->setAnchorPoint({0.5f, 0.5f});
    box_->setPosition({size.width / 2, size.height / 2});
    holder->addChild(box_, 1);
  }
  if (tabs_[1].button) {
    badge_ = std::make_shared<RedPointNode>(json{{"content", 0}});
    // The badge hangs on the nodeRed mark where the button has one, otherwise on the button
    // itself. It stays hidden until reloadView finds something to claim.
    engine::Node* at = ex::findViewByName(*tabs_[1].button, "nodeRed");
    (at ? at : static_cast<engine::Node*>(tabs_[1].button))->addChild(badge_, 20);
    badge_->hide();
  }
  cashout::setVisible(labInviter_, false);
  // This first choice takes effect because currentTab_ starts at 0; had it started at 1, chooseTab
  // would return before showing any panel.
  chooseTab(1);
  cashout::setVisible(redPoint_, getShareManager().getInviteUnreadNum() > 0);
  reloadView();
}

ShareAlertLayer::~ShareAlertLayer() = default;

// Can run any number of times: it derives the whole view from the manager and the clock, and keeps
// only myCode_ and parentPid_ for the button handlers.
void ShareAlertLayer::reloadView() {
  ShareManager& share = getShareManager();
  const std::optional<json>& info = share.getInviteInfoData();
  // Before the invite info has arrived the code is empty and the inviter 0, so a tap on the share
  // button does nothing yet.
  myCode_ = info ? red::textOf(*info, "code") : std::string();
  parentPid_ = info ? red::intOf(*info, "parentPid") : 0;
  cashout::setText(labMyCode_, social::shownCode(info.value_or(json())));

  if (badge_) {
    const int claimable = share.getInviteAchieveAwardNum();
    if (claimable > 0) {
      badge_->setContent(claimable);
      badge_->show();
    } else {
      badge_->hide();
    }
  }

  const std::int64_t reg = playerFacts().registerTime();
  // Inviter, time, registration and matches played decide together between the entry box and a
  // plain text; the widgets of the one are hidden while the other shows.
  const social::InviterPanel panel = social::inviterPanel(parentPid_, KVTime::shared().GetCurrentTime(), reg, playerFacts().matchesPlayed());
  const bool entry = panel.mode == social::InviterPanel::Mode::Entry;
  cashout::setVisible(labInviter_, !entry);
  cashout::setText(labInviter_, panel.text);
  // The box goes with its frame.
  if (box_) cashout::setVisible(box_->getParent(), entry);
  cashout::setVisible(box_.get(), entry);
  cashout::setVisible(btnOk_, entry);
  cashout::setVisible(labRemTime_, entry);
  // An earlier reload may have left a count-down running. It is stopped here in both modes and
  // started again only for the entry.
  stopCountdown();
  if (entry && labRemTime_) {
    // The count ends at the registration time plus the window. At the end reloadView runs again
    // and lets inviterPanel decide anew with the later time.
    uikit::CountdownLabel::start(
        *labRemTime_, reg + social::kInviteWindowSeconds,
        [](std::int64_t end) { return social::kRemainPrefix + ex::getRemainTime(end, KVTime::shared().GetCurrentTime()); },
        [this] { reloadView(); }, [] { return KVTime::shared().GetCurrentTime(); });
  }
}

void ShareAlertLayer::stopCountdown() {
  if (labRemTime_) uikit::CountdownLabel::stop(*labRemTime_);
}

void ShareAlertLayer::chooseTab(int tab) {
  if (tab < 1 || tab > kTabCount || tab == currentTab_) return;
  currentTab_ = tab;
  for (int i = 0; i < kTabCount; ++i) {
    const Tab& t = tabs_[static_cast<std::size_t>(i)];
    const bool on = i + 1 == tab;
    cashout::setVisible(t.imgOn, on);
    if (t.labTab) t.labTab->setOpacity(on ? 255 : kTabOffOpacity);
    cashout::setVisible(t.panel, on);
  }
  if (tab == 2) {
    engine::Node* panel = tabs_[1].panel;
    if (!award_ && panel) {
      // Made once, in the size of the panel. The kept pointer makes later visits skip this step
      // and go straight to the refresh.
      award_ = mvc::NodeBase::create<ShareAwardNode>(panel->getContentSize());
      panel->addChild(award_);
    }
    if (award_) award_->refreshList();
  } else if (tab == 3) {
    engine::Node* panel = tabs_[2].panel;
    if (!friends_ && panel) {
      friends_ = mvc::NodeBase::create<ShareFriendNode>(panel->getContentSize());
      panel->addChild(friends_);
    }
    // A rebuild also asks for the first page again when the held list has grown stale.
    if (friends_) friends_->rebuild();
  }
}

// From here the button is off until "responseShareLink" arrives. Taps without a code are dropped
// before they are counted in the statistics.
void ShareAlertLayer::shareOnClicked() {
  if (myCode_.empty()) return;
  dialogStatistics().recordStat("ShareGameAlertClicked", playerFacts().playerLevel());
  if (btnShare_) btnShare_->setEnabled(false);
  getShareManager().requestShareLink(myCode_);
}

// Flag and button change together. okOnClicked tests the flag itself, so the wait does not depend
// on the button's state.
void ShareAlertLayer::setOkWaiting(bool on) {
  okWaiting_ = on;
  if (btnOk_) btnOk_->setEnabled(!on);
}

void ShareAlertLayer::okOnClicked() {
  if (parentPid_ != 0 || okWaiting_) return;
  // The entry was drawn at the last reload and the window may have closed since, so it is tested
  // again with the present time.
  if (social::inviteWindowPassed(KVTime::shared().GetCurrentTime(), playerFacts().registerTime())) {
    toasts().showToast(social::kWindowPassed);
    return;
  }
  // The player's own code goes into the check along with the typed text. A missing box counts as
  // empty input, and a refused code yields the toast to show.
  const social::CodeCheck check = social::checkInviteCode(box_ ? box_->getText() : std::string(), myCode_);
  if (!check.send) {
    toasts().showToast(check.toast);
    return;
  }
  // One tap, one request: the button waits for the reply.
  setOkWaiting(true);
  // False means the request was not taken, so the wait is lifted at once instead of hanging on a
  // reply.
  if (!getShareManager().requestSetParentCode(check.code)) setOkWaiting(false);
}

void ShareAlertLayer::closeOnClicked() {
  app::sendMsg("event_refresh_redpoint");
  close();
}

void ShareAlertLayer::refreshRedPoint() {
  cashout::setVisible(redPoint_, getShareManager().getInviteUnreadNum() > 0);
}

void ShareAlertLayer::onEnterTransitionDidFinish() {
  AlertLayerBase::onEnterTransitionDidFinish();
  ShareManager& share = getShareManager();
  // Data already held is shown as it is; otherwise the reply to this request fills the view
  // through "responseGetInviteData".
  if (!share.getInviteInfoData()) share.requestGetInviteData();
  // Set once the day's first value has been shown.
  TodayManager& today = gMgr().getTodayManager();
  if (!isSet(today.getValueForKey(ShareManager::kShareAlertOpened, false)))
    today.setValueForKey(ShareManager::kShareAlertOpened, true);
}

void ShareAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent&) { reloadView(); }, "responseGetInviteData");
  regMsg(*this, [this](const MsgEvent&) { reloadView(); }, "responseRecInviteAchieve");
  // The wait ends with the reply whatever its code. The reload then replaces the entry by the
  // inviter's text if the manager now knows one.
  regMsg(*this, [this](const MsgEvent&) {
    setOkWaiting(false);
    reloadView();
  }, "responseSetParentCode");
  // ShareAwardNode sends "responseInviteRed" itself at each list refresh, so opening the award tab
  // also brings the red point up to date.
  for (std::string_view name : {"responseGetInviteTaskData", "responseInviteRed"})
    regMsg(*this, [this](const MsgEvent&) { refreshRedPoint(); }, name);
  regMsg(*this, [this](const MsgEvent&) {
    if (btnShare_) btnShare_->setEnabled(true);
  }, "responseShareLink");
  // A lost connection brings no reply: the confirm button comes back.
  for (std::string_view name : {"didSocketClose", "didSocketConnectError"})
    regMsg(*this, [this](const MsgEvent&) { setOkWaiting(false); }, name);
}

void ShareAlertLayer::onExitTransitionDidStart() {
  // The count-down's callback holds this dialog, so it has to end before the dialog goes away.
  stopCountdown();
  AlertLayerBase::onExitTransitionDidStart();
}

}  // namespace app::views
