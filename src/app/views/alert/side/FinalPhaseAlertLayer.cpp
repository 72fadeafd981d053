/*
 * Shows numbered levels on two page backgrounds that are reused as the map scrolls, and turns a
 * tap on a level into a match, a rewarded video or a toast. The constructor reads the levels,
 * sizes the pager and opens on the target level. From then on a drag goes to the pager, which
 * answers with the backgrounds whose page changed; those are refilled and both are repositioned.
 * Filling a page also writes each level's lock mark into its record, and the tap handler reads it
 * there. One flag blocks further level taps while one is carried out.
 */
#include "src/app/views/alert/side/FinalPhaseAlertLayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/NodeClone.h"
#include "engine/ui/Text.h"
#include "src/app/Routing.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/controllers/protocals/AlertLayerProtocal.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/uikit/button/ButtonHelper.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/side/EndgameRecord.h"
#include "src/app/views/alert/side/SideAds.h"
#include "src/app/views/alert/side/SideDialogViews.h"
#include "src/app/views/alert/side/SideFlags.h"

namespace app::views {
namespace {

using json = FinalPhaseAlertLayer::json;

constexpr const char* kLevelKey = "gqLevel";

std::string slotName(int slot) { return "node_gq" + std::to_string(slot); }

}  // namespace

// Compares the id with the last passed level: the next one is current, later ones are unopen, and
// earlier ones depend on status, where 1 means a reward still waits and lights the red point.
FinalPhaseAlertLayer::SlotLook FinalPhaseAlertLayer::slotLook(const json& level, int lastPassed) {
  SlotLook look;
  const std::int64_t id = red::intOf(level, "id");
  const std::int64_t status = red::intOf(level, "status");
  if (id == lastPassed + 1) {
    look.state = 3;
    look.current = true;
  } else if (id > lastPassed + 1) {
    look.state = 1;
    look.unopen = true;
  } else {
    look.state = status == 0 ? 1 : 2;
    look.redPoint = status == 1;
  }
  char frame[48];
  // Every third level from 1 on uses the second picture, with a kind that repeats every 12 levels.
  // Level 16 with 15 passed gives 16 % 12 = 4, kind 2 and state 3, so "final_gq_type_23.png";
  // level 5 with status 1 gives "final_status_2.png".
  if (id % 3 == 1) {
    const std::int64_t r = id % 12;
    const int kind = r == 4 ? 2 : r == 7 ? 3 : 4;
    look.secondPicture = true;
    std::snprintf(frame, sizeof frame, "final_gq_type_%d%d.png", kind, look.state);
  } else {
    std::snprintf(frame, sizeof frame, "final_status_%d.png", look.state);
  }
  look.frame = frame;
  return look;
}

engine::Vec2 FinalPhaseAlertLayer::namePlateOffset(int slot) {
  static constexpr std::array<engine::Vec2, 12> kOffsets = {{{-158, 72}, {-84, 7}, {74, 70}, {79, 110},
                                                             {-70, 64}, {-69, 92}, {68, 118}, {62, 117},
                                                             {-84, 77}, {-116, 108}, {-76, 36}, {90, 26}}};
  // Slots count from 1 and the table from 0, so slot 3 reads entry 2, {74, 70}. A slot outside 1
  // to 12 gets no offset.
  return slot >= 1 && slot <= 12 ? kOffsets[static_cast<std::size_t>(slot - 1)] : engine::Vec2{0, 0};
}

FinalPhaseAlertLayer::FinalPhaseAlertLayer(const json&) {
  setName("FinalPhaseAlertLayer");
  setId(AlertId::kModeSelect);
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  readLevels();
  UserDefaultManager::shared().setValueForKey(kEnteredKey, true);
  loadSideSheets();
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(kFinalPhaseLayout);
  const engine::Size screen = engine::Director::getInstance().getVisibleSize();
  pager_.screenHeight = screen.height;
  // Needs the levels read above; 25 levels make 3 pages.
  pager_.pageCount = FinalPhasePager::pagesFor(static_cast<int>(levels_.size()));
  if (layout_) {
    engine::Node& root = *layout_;
    nodeBg_ = ex::findViewByName(root, "node_bg");
    bgA_ = nodeBg_ ? ex::findViewByName(*nodeBg_, "img_bg") : nullptr;
    if (bgA_) {
      // The page height must be known before the opening call at the end, because the pager stands
      // the second background exactly one page height above the first.
      pager_.pageHeight = bgA_->getContentSize().height;
      if (auto copy = engine::ui::cloneNode(*bgA_)) {
        // The copy gets its own name so that a lookup of "img_bg" under the parent still means the
        // first background.
        copy->setName("img_bg_2");
        nodeBg_->addChild(copy);
        bgB_ = copy.get();
      }
    }
    cashout::onTap(ex::findViewByName<engine::ui::Button>(root, "btn_cur"), [this] { curgqOnClicked(); });
    cashout::onTap(ex::findViewByName<engine::ui::Button>(root, "btn_return"), [this] { close(); });
    // Heard before the level buttons, and every touch goes on to them.
    ex::addNodeEventListener(root, ex::NodeEvent::NODE_TOUCH_CAPTURE_EVENT, [this](const ex::TouchRecord& t) {
      if (t.name == "moved") onTouchMove(t.deltaY);
      return true;
    }, false);
  }
  // Fills and places both backgrounds for the first time; until then the slots hold no level
  // buttons.
  curgqOnClicked(true);
}

FinalPhaseAlertLayer::~FinalPhaseAlertLayer() = default;

// Replaces the whole list, so pointers from levelRecord and the "unopen" marks do not outlive this
// call; the pages have to be filled again to restore the marks. With nothing passed, lastPassed_
// is 0 and level 1 is the current one.
void FinalPhaseAlertLayer::readLevels() {
  json list = side::endgameRecord().getFinalPhases();
  levels_ = list.is_array() ? std::move(list) : json::array();
  lastPassed_ = std::max(0, side::endgameRecord().getLastPassedId());
}

// Relies on the list being in id order without gaps: level n is entry n - 1. The pointer is good
// only until readLevels runs again.
const json* FinalPhaseAlertLayer::levelRecord(int id) const {
  if (id < 1 || static_cast<std::size_t>(id) > levels_.size()) return nullptr;
  return &levels_[static_cast<std::size_t>(id - 1)];
}

engine::Node* FinalPhaseAlertLayer::getSlotButton(bool first, int slot) const {
  engine::Node* bg = getBackground(first);
  engine::Node* holder = bg ? ex::findViewByName(*bg, slotName(slot)) : nullptr;
  if (!holder || holder->getChildren().empty()) return nullptr;
  // The button is added before the info node and at a lower order, so it is the first child.
  return holder->getChildren().front().get();
}

void FinalPhaseAlertLayer::registerMessages() {
  // Frees the map when the reward video fails to show or is closed before its end. A video played
  // to the end keeps taps blocked until the reward reply below. Messages for other ad positions
  // are ignored, and a missing code counts as 200, a success.
  auto tapEnds = [this](const MsgEvent& e, bool showed) {
    const json& msg = e.msg();
    if (red::intOf(msg, "positionId", -1) != kAdPosSettleWinFP) return;
    if (showed ? red::intOf(msg, "code", 200) != 200 : !side::flagOf(msg, "adPlayEnd")) oneGqClicked_ = false;
  };
  regMsg(*this, [tapEnds](const MsgEvent& e) { tapEnds(e, false); }, "event_mgr_ad_closed");
  regMsg(*this, [tapEnds](const MsgEvent& e) { tapEnds(e, true); }, "event_mgr_ad_showed");
  regMsg(*this, [this](const MsgEvent&) { reloadView(); }, "responseGetIncStageData");
  regMsg(*this, [this](const MsgEvent&) {
    oneGqClicked_ = false;
    reloadView();
  }, "responseRecPassFPAmountRw");
}

void FinalPhaseAlertLayer::reloadView() {
  readLevels();
  if (bgA_) setFinalPhaseDatas(true, pager_.a.page);
  if (bgB_) setFinalPhaseDatas(false, pager_.b.page);
}

// Rebuilds all slots of one background for a page. The page next to the first or last may not
// exist; its slots are then emptied and left blank.
void FinalPhaseAlertLayer::setFinalPhaseDatas(bool first, int page) {
  (first ? pager_.a : pager_.b).page = page;
  engine::Node* bg = getBackground(first);
  if (!bg) return;
  ++fills_;
  for (int slot = 1; slot <= FinalPhasePager::kSlotsPerPage; ++slot) {
    engine::Node* holder = ex::findViewByName(*bg, slotName(slot));
    if (!holder) continue;
    holder->removeAllChildren();
    // Slot 5 of page 2 is level (2 - 1) * 12 + 5 = 17.
    const int id = (page - 1) * FinalPhasePager::kSlotsPerPage + slot;
    json* level = page >= 1 && page <= pager_.pageCount && levelRecord(id) ? &levels_[static_cast<std::size_t>(id - 1)] : nullptr;
    if (!level) continue;
    const SlotLook look = slotLook(*level, lastPassed_);
    (*level)["unopen"] = look.unopen;

    auto picture = engine::Node::create();
    picture->setContentSize({kSlotWidth, kSlotHeight});
    if (auto pic = ex::getCcsViewByName(kFinalSlotLayout)) {
      engine::Node& p = *pic.root;
      auto* pic1 = ex::findViewByName<engine::ui::ImageView>(p, "img_pic1");
      auto* pic2 = ex::findViewByName<engine::ui::ImageView>(p, "img_pic2");
      cashout::setVisible(pic1, !look.secondPicture);
      cashout::setVisible(pic2, look.secondPicture);
      if (auto* shown = look.secondPicture ? pic2 : pic1) shown->loadTexture(look.frame, engine::ui::TextureResType::Plist);
      cashout::setVisible(ex::findViewByName(p, "img_red"), look.redPoint);
      picture->addChild(pic.root);
    }
    auto button = uikit::createScaleButton(picture, 0.96f, engine::Size{kSlotWidth, kSlotHeight}, false);
    button->setName(kLevelKey);
    button->setAnchorPoint({0.5f, 0.5f});
    // The listener keeps the id and not the record, since a reload replaces the list while the
    // button may still be there.
    button->setClickedListener([this, id](uikit::KVButton&, bool) { gqOnClicked(id); });
    holder->addChild(button);
    if (auto info = ex::getCcsViewByName(kFinalSlotInfoLayout)) {
      engine::Node& n = *info.root;
      if (engine::Node* plate = ex::findViewByName(n, "img_name_bg")) plate->setPosition(namePlateOffset(slot));
      cashout::setText(ex::findViewByName<engine::ui::Text>(n, "lab_name"), red::textOf(*level, "name"));
      cashout::setText(ex::findViewByName<engine::ui::Text>(n, "lab_idx"), std::to_string(id));
      cashout::setVisible(ex::findViewByName(n, "img_cur"), look.current);
      holder->addChild(info.root, 1);
    }
  }
}

void FinalPhaseAlertLayer::placeBackgrounds() {
  if (bgA_) bgA_->setPositionY(pager_.a.y);
  if (bgB_) bgB_->setPositionY(pager_.b.y);
  // The lower background is drawn over the other.
  if (bgA_ && bgB_) {
    bgA_->setLocalZOrder(pager_.aDrawnOverB() ? 1 : 0);
    bgB_->setLocalZOrder(pager_.aDrawnOverB() ? 0 : 1);
  }
}

// Goes to the level after the last passed one; at opening, a level whose reward is still waiting
// comes first.
void FinalPhaseAlertLayer::curgqOnClicked(bool atOpening) {
  int target = lastPassed_ + 1;
  if (atOpening) {
    const int waiting = side::endgameRecord().getFirstUnGotRwId();
    if (waiting > 0) target = waiting;
  }
  const int page = FinalPhasePager::pageOf(target);
  const int slot = FinalPhasePager::slotOf(target);
  pager_.placeAt(page);
  // Both are filled whatever placeAt reports. The pager starts with page 1 on both backgrounds, so
  // on the first call for page 1 it would report the first background as unchanged though it is
  // still empty.
  setFinalPhaseDatas(true, pager_.a.page);
  setFinalPhaseDatas(false, pager_.b.page);
  placeBackgrounds();
  engine::Node* holder = bgA_ ? ex::findViewByName(*bgA_, slotName(slot)) : nullptr;
  // Slides the pages so that the target slot comes to kTargetSlotY: a slot at y 600 moves them by
  // -360. Going through the drag keeps the stops at the first and last page and refills the second
  // background if it changes sides.
  if (holder) onTouchMove(-(holder->getPositionY() - kTargetSlotY));
}

void FinalPhaseAlertLayer::onTouchMove(float dy) {
  const int pages = pager_.pageCount;
  // An empty map still has one page to stop at.
  pager_.pageCount = std::max(1, pages);
  // The real page count is put back before the refills, because setFinalPhaseDatas uses it to
  // decide which pages exist.
  const FinalPhasePager::Refill refill = pager_.drag(dy);
  pager_.pageCount = pages;
  if (refill.a) setFinalPhaseDatas(true, pager_.a.page);
  if (refill.b) setFinalPhaseDatas(false, pager_.b.page);
  placeBackgrounds();
}

void FinalPhaseAlertLayer::gqOnClicked(int levelId) {
  const json* level = levelRecord(levelId);
  if (!level || oneGqClicked_) return;
  // The mark was written when the page was filled, and a slot has a button only after that fill.
  if (side::flagOf(*level, "unopen")) {
    toasts().showToast(kLockedToast);
    return;
  }
  // Set before the video call, so that a failure message arriving during the call can clear it and
  // is not overwritten afterwards. Entering a match leaves it set.
  oneGqClicked_ = true;
  if (red::intOf(*level, "status") == 1) {
    const json award{{"gqIdx", levelId}, {"result", level->value("result", json())}, {"reason", level->value("reason", json())}};
    // A video that cannot start frees the map at once.
    if (!side::videoAds().showVideoAd(kAdPosSettleWinFP, award)) oneGqClicked_ = false;
    return;
  }
  routing().enterScene("MatchScene", json{{"gameMode", 9}, {"gqIdx", levelId}}, std::string());
}

// The red point message goes out on both routes. When the target is a close handler, hiding the
// map is left to it.
void FinalPhaseAlertLayer::close() {
  if (getHiding()) return;
  app::sendMsg("event_refresh_redpoint");
  if (auto* handler = dynamic_cast<FinalPhaseCloseHandler*>(getTarget())) {
    handler->didCloseFPLayer(*this);
    return;
  }
  hide(true);
}

}  // namespace app::views
