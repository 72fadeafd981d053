/*
 * Runs the egg shop dialog and its rows. The dialog builds a table view whose callbacks read the
 * listed rows, and hands each cell itself as target. A cell turns its row into prices and button
 * states, and passes taps up to the dialog, which records a statistic and forwards the purchase to
 * its own delegate. Results come back two ways: the cell redraws right after a tap, and ad or
 * diamond messages redraw the row remembered through a weak reference. Cells are recycled, so a
 * redraw has to set state left over from the previous egg.
 */
#include "src/app/views/pet/ShopAlertLayer.h"

#include <cmath>

#include "engine/scene/Director.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/TableViewEx.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/toast/ToastManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "engine/base/Log.h"
#include "src/app/uikit/reward/CountdownLabel.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/views/pet/PetViewHelpers.h"
#include "src/app/views/pet/PetViewSources.h"
#include "src/app/views/pet/RewardItemWidgets.h"
#include "src/app/views/pet/ShopRules.h"

namespace app::views::pet {
namespace {

constexpr int kFreeEggGotToast = 43;
constexpr const char* kInfoText =
    "当前孵化加速器0级，<div1 fontcolor=#ff0000>可减少</div1><div1 fontcolor=#169d00>孵化时间</div1>"
    "<div1 fontcolor=#ff0000>00:00</div1>";

std::int64_t nowSeconds() { return KVTime::shared().GetCurrentTime(); }

// Accepts null, so a node missing from the layout is skipped instead of checked at each call.
void show(engine::Node* node, bool on) {
  if (node) node->setVisible(on);
}

}  // namespace

// ---- row ----

ShopCellNode::ShopCellNode(engine::Size size, std::int64_t topLevel) : top_(topLevel) {
  setName("ShopCellNode");
  setContentSize(size);
  auto loaded = ex::getCcsViewByName(kShopCellLayout);
  layout_ = loaded.root;
  // Without a layout the two value nodes stay null and no tap is bound; reloadView makes the same
  // check before it uses them.
  if (!layout_) return;
  layout_->setPosition({size.width / 2, size.height / 2});
  addChild(layout_);
  goldValue_ = std::make_shared<ImgValueNode>(find("btnGold"), true);
  diamondValue_ = std::make_shared<ImgValueNode>(find("btnDiamond"), true);
  addChild(goldValue_);
  addChild(diamondValue_);
  // The handlers read level_ and row_ at the moment of the tap, so a recycled cell acts on the egg
  // it shows now, not on the one it was built for.
  onTap(find("imgSprite"), [this] {
    if (level_ > top_) return;
    // The hatching information of an egg has no dialog in this program.
    engine::log(engine::LogLevel::Info, "pet", "no hatching information for egg level " + std::to_string(level_));
  });
  onTap(find("btnGold"), [this] {
    if (auto* s = shop()) s->buyByGoldOnClicked(level_);
    reloadView();
  });
  onTap(find("btnDiamond"), [this] {
    if (auto* s = shop()) s->buyByDiamondOnClicked(level_, this);
    reloadView();
  });
  onTap(find("btnAD"), [this] {
    if (auto* s = shop()) s->videoOnClicked(row_, this);
  });
  onTap(find("btnGet"), [this] {
    auto* s = shop();
    if (s && s->getOnClicked(level_)) {
      // Only a successful claim re-arms the video report, so the next time this cell offers a
      // ready video it is reported again.
      videoReported_ = false;
      reloadView();
    }
  });
}

engine::Node* ShopCellNode::find(std::string_view name) const {
  return layout_ ? ex::findViewByName(*layout_, name) : nullptr;
}

// Resolved through the weak target on each call: null before setTarget, or once the dialog is
// gone, and the tap handlers then skip the purchase.
ShopAlertLayer* ShopCellNode::shop() const { return dynamic_cast<ShopAlertLayer*>(getTarget()); }

// An absent row hides the cell and leaves row_ null, which makes later reloadView calls return at
// once. A present row is stored before reloadView, which draws from the stored fields.
void ShopCellNode::resetData(const std::optional<Value>& row) {
  if (!row) {
    row_ = Value();
    level_ = 0;
    setVisible(false);
    return;
  }
  row_ = *row;
  level_ = red::intOf(row_, "level", 0);
  // hTime is in milliseconds: 5400000 becomes 5400 seconds. A missing or non-finite value becomes
  // 0, since casting infinity or NaN to an integer is undefined.
  const double ms = red::hasNumber(row_, "hTime") ? row_["hTime"].get<double>() : 0;
  hatchTime_ = ex::getTimeStr(static_cast<std::int64_t>(std::isfinite(ms) ? ms / 1000 : 0));
  setVisible(true);
  reloadView();
}

void ShopCellNode::reloadView() {
  if (!layout_ || row_.is_null()) return;
  PetViewSources& pets = petViewSources();
  // A price that can't be found counts as 0, which is also what the label then shows.
  const double gold = pets.getGoldPrice(level_).value_or(0);
  const double diamond = pets.getDiamondPrice(level_).value_or(0);
  goldValue_->setValue(ex::getNumberStr(gold));
  // The price turns red when the balance is short, for example 30 diamonds against a price of 50.
  // With exactly 50 it keeps the default color.
  if (pets.getDiamond() < diamond) diamondValue_->setValue(ex::getNumberStr(diamond), engine::Color4B{229, 0, 0, 255});
  else diamondValue_->setValue(ex::getNumberStr(diamond));
  setText(find("labLevel"), std::to_string(level_));
  setText(find("labTime"), hatchTime_);
  // Restores the normal colors first, because the locked case below greys both labels and a
  // recycled cell would otherwise keep the grey.
  setTextColor(find("labTime"), {221, 117, 16, 255});
  setTextColor(find("labHatch"), {129, 83, 14, 255});
  engine::Node* btnGold = find("btnGold");
  engine::Node* btnDiamond = find("btnDiamond");
  engine::Node* btnAD = find("btnAD");
  engine::Node* btnGet = find("btnGet");
  engine::Node* labOpen = find("labOpen");
  engine::Node* goldRich = btnGold ? ex::findViewByName(*btnGold, "nodeRich") : nullptr;
  // The claim and video buttons start hidden and are shown again only by the branches that apply.
  show(btnGet, false);
  show(btnAD, false);

  const ShopRowView v = shopRowView({level_, top_, diamond, pets.getFreeEggCount(level_)});
  // A free egg replaces every paid offer: only the claim button stays visible, and neither ad info
  // nor the cooldown is looked at.
  if (v.free) {
    show(btnGet, true);
    show(btnGold, false);
    show(btnDiamond, false);
    show(goldRich, false);
    show(find("imgUnopen"), false);
    return;
  }
  show(btnGold, true);
  setEnabled(btnGold, v.goldEnabled);
  // The gold button shows either its price or the labOpen text in the same state, never both.
  show(goldRich, v.goldEnabled);
  show(labOpen, !v.goldEnabled);
  show(btnDiamond, v.diamond);

  bool video = false;
  if (v.askVideo) {
    auto info = pets.getAdInfoData(kAdPosEggStore, 2);
    // The video is offered only while views remain. During a cooldown the button stays visible but
    // disabled, with the remaining time in place of its icon.
    if (info && red::intOf(*info, "remCount", 0) > 0) {
      video = true;
      show(btnAD, true);
      engine::Node* icon = btnAD ? ex::findViewByName(*btnAD, "imgVedio") : nullptr;
      engine::Node* remain = btnAD ? ex::findViewByName(*btnAD, "labRemTime") : nullptr;
      const std::int64_t coolEnd = red::intOf(*info, "coolEndTime", 0);
      if (nowSeconds() < coolEnd) {
        show(icon, false);
        setEnabled(btnAD, false);
        updateRemainTime(remain, coolEnd);
      } else {
        show(icon, true);
        if (remain) {
          // Stops a countdown that may still be running on this label from an earlier draw; its
          // next tick would write over the cleared text.
          remain->stopAllActions();
          setText(remain, "");
        }
        setEnabled(btnAD, true);
        // Redraws are frequent, so the flag limits the report to one per cell until a free egg is
        // claimed.
        if (!videoReported_) {
          videoReported_ = true;
          gKVSTMgr().stLERmbFuncActived(std::to_string(kAdPosEggStore) + "_0", 1);
        }
      }
    }
  }
  // The gold button sits lower, at 57, when a diamond or video button shares the row, and at 93.5
  // when it stands alone.
  if (btnGold) btnGold->setPositionY(v.diamond || video ? 57 : 93.5f);
  if (v.locked) {
    setText(labOpen, v.openText);
    setTextColor(find("labTime"), {78, 78, 78, 255});
    setTextColor(find("labHatch"), {111, 111, 111, 255});
  }
  show(find("imgUnopen"), false);
}

// Rewrites the label once a second until endTime, then clears it and redraws the row, which by
// then takes the branch that enables the video button. Stopping the label's actions first keeps a
// single timer running when a redraw starts the countdown again.
void ShopCellNode::updateRemainTime(engine::Node* label, std::int64_t endTime) {
  if (!label) return;
  label->stopAllActions();
  if (nowSeconds() < endTime) {
    setText(label, ex::getRemainTime(endTime));
    // The label is held weakly, so the pending tick does not keep it alive.
    engine::WeakRef<engine::Node> weak(label);
    ex::performWithDelay(*label, [this, weak, endTime] {
      if (engine::Node* l = weak.get()) updateRemainTime(l, endTime);
    }, 1);
    return;
  }
  setText(label, "");
  reloadView();
}

// ---- dialog ----

ShopAlertLayer::ShopAlertLayer() {
  setName("ShopAlertLayer");
  openLayout(kShopAlertLayout);
  if (!layout_) return;
  if (engine::Node* info = find("imgInfoBg")) {
    info->removeAllChildren();
    uikit::RichLabelOptions options;
    options.fontSize = 26;
    options.fontColor = engine::Color3B{186, 122, 25};
    auto rich = ex::newRichLable(options);
    rich->setDefaultLabelType(uikit::RichLabel::DEFAULT_TYPE_DIV1);
    rich->setString(kInfoText);
    rich->setAnchorPoint({0.5f, 0.5f});
    const engine::Size size = info->getContentSize();
    rich->setPosition({size.width / 2, size.height / 2 - 6});
    info->addChild(rich);
  }
  onTap(find("btnClose"), [this] { closeOnClicked(); });
  engine::Node* panel = find("pnlScrollView");
  if (!panel) return;
  viewSize_ = panel->getContentSize();
  rowWidth_ = viewSize_.width;
  ex::TableViewParams params;
  params.viewSize = viewSize_;
  // One extra cell follows the rows: 20 eggs give 21 cells, and cell 20 has zero height and is
  // reset with no row, so it stays hidden. An empty list gives no cells at all.
  params.numberOfCellsInTableView = [this](engine::ui::TableView&) -> long {
    return rows_.empty() ? 0 : static_cast<long>(rows_.size()) + 1;
  };
  params.cellSizeForTable = [this](engine::ui::TableView&, long i) {
    return engine::Size{rowWidth_, i == static_cast<long>(rows_.size()) ? 0.0f : kShopRowPitch};
  };
  params.tableCellAtIndex = [this](engine::ui::TableView& table, long i) -> std::shared_ptr<engine::ui::TableViewCell> {
    // A recycled cell already has its target; only a new one needs it set, and without it taps
    // would find no shop.
    std::shared_ptr<ShopCellNode> cell = std::dynamic_pointer_cast<ShopCellNode>(table.dequeueCell());
    if (!cell) {
      cell = std::make_shared<ShopCellNode>(engine::Size{rowWidth_, kShopCellHeight}, top_);
      cell->setTarget(this);
    }
    const auto index = static_cast<std::size_t>(i);
    cell->resetData(index < rows_.size() ? std::optional<Value>(rows_[index]) : std::nullopt);
    return cell;
  };
  table_ = ex::newTableView(std::move(params));
  if (table_) panel->addChild(table_);
  // Has to come after table_ is set, since reloadView skips the table part without it. False
  // scrolls to the player's level.
  reloadView(false);
}

ShopAlertLayer::~ShopAlertLayer() = default;

// Reads the top level and the listed rows anew before the table reloads, because the table
// callbacks draw from rows_.
void ShopAlertLayer::reloadView(bool keepOffset) {
  PetViewSources& pets = petViewSources();
  top_ = pets.getTopPetLevel();
  rows_ = listedEggRows(pets.getEggConfigs(), top_, pets.getMaxPetLevel());
  if (!table_) return;
  const float heightBefore = table_->getInnerContainerSize().height;
  const engine::Vec2 offsetBefore = table_->getContentOffset();
  table_->reloadData();
  if (keepOffset) {
    // The old offset is put back only if the content height is unchanged. When rows were added or
    // removed it would point at other eggs, so the table stays where reloadData left it.
    if (heightBefore > 0 && heightBefore == table_->getInnerContainerSize().height) table_->setContentOffset(offsetBefore);
    return;
  }
  // Without an offset from shopScrollOffset the table is not moved.
  if (auto y = shopScrollOffset(top_, rows_.size(), viewSize_.height)) table_->setContentOffset({0, *y});
}

void ShopAlertLayer::statistic(std::int64_t level, const char* what) {
  petViewSources().statistic(kLEEggStoreAlertClicked, {level, what});
}

void ShopAlertLayer::buyByGoldOnClicked(std::int64_t level) {
  statistic(level, "金币");
  if (auto* d = dynamic_cast<ShopAlertDelegate*>(getTarget())) d->buyPetByGold(level);
}

void ShopAlertLayer::buyByDiamondOnClicked(std::int64_t level, ShopCellNode* row) {
  statistic(level, "钻石");
  auto* d = dynamic_cast<ShopAlertDelegate*>(getTarget());
  // The click is counted even when the target offers no diamond purchase; the row is remembered
  // only when the purchase was passed on.
  if (!d || !d->hasBuyPetByDiamond()) return;
  d->buyPetByDiamond(level);
  diamondRow_ = engine::WeakRef<engine::Node>(row);
}

void ShopAlertLayer::videoOnClicked(const Value& eggRow, ShopCellNode* row) {
  const std::int64_t level = red::intOf(eggRow, "level", 0);
  statistic(level, "广告");
  // Remembered before the ad starts, so the closing message can find the row to redraw.
  videoRow_ = engine::WeakRef<engine::Node>(row);
  // The reward id is 1000 plus the egg level: level 12 asks for one item with id 1012.
  if (AdManager* ads = getAdManager())
    ads->showVideoAd(kAdPosEggStore, Value::array({{{"count", 1}, {"id", 1000 + level}}}));
}

// True only when the target handed out the egg. Without a target it is false, and the row keeps
// its claim button.
bool ShopAlertLayer::getOnClicked(std::int64_t level) {
  statistic(level, "领取");
  auto* d = dynamic_cast<ShopAlertDelegate*>(getTarget());
  return d && d->getFreePetEgg(level);
}

void ShopAlertLayer::closeOnClicked() {
  // A delegate returning true has taken over the closing; otherwise the dialog hides itself.
  // close() comes through here too.
  if (auto* d = dynamic_cast<ShopAlertDelegate*>(getTarget()); d && d->shopAlertDidClickedClose(*this)) return;
  hide(true);
}

void ShopAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) {
    const Value& m = e.msg();
    // Messages for other ad positions, and ads not played to the end, give neither toast nor
    // redraw.
    if (fieldOf(m, "positionId", -1) != kAdPosEggStore || !flagOf(m, "adPlayEnd")) return;
    if (auto text = getToastManager().getToastData(kFreeEggGotToast))
      toasts().showToast(red::textOf(*text, "content"));
    // The weak reference may be empty by now, and the cast then gives null. A cell recycled in the
    // meantime redraws the egg it currently holds.
    if (auto* row = dynamic_cast<ShopCellNode*>(videoRow_.get())) row->reloadView();
  }, "event_mgr_ad_closed");
  regMsg(*this, [](const MsgEvent&) {}, "event_mgr_ad_showed");
  regMsg(*this, [this](const MsgEvent&) {
    if (auto* row = dynamic_cast<ShopCellNode*>(diamondRow_.get())) row->reloadView();
  }, "responseChangeDiamond");
}

}  // namespace app::views::pet
