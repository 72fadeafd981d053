/*
 * Builds the pop-up of received rewards and, when it was opened from the daily sign dialog, runs
 * its multiplying video. The constructor reads the arguments, chooses the buttons and lays out the
 * item nodes. A tap on the video button starts gate_; the messages registered here then lead
 * either to stamp(), which shows the rate on the items and replaces the buttons, or to
 * giveVideoBack(), which enables the button again. stamped_ marks the end state: once it is set,
 * neither a tap nor a late failure touches the buttons.
 */
#include "src/app/views/pet/GotItemAlertLayer.h"

#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/WidgetEffects.h"
#include "src/app/models/st/STManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/pet/PetViewHelpers.h"
#include "src/app/views/pet/PetViewSources.h"
#include "src/app/views/pet/RewardItemWidgets.h"

namespace app::views::pet {
namespace {

// Both ends count: 1001 to 1999 are egg ids.
bool isEgg(std::int64_t id) { return id >= 1001 && id <= 1999; }

}  // namespace

GotItemAlertLayer::GotItemAlertLayer(const Value& args) {
  setName("GotItemAlertLayer");
  setId(AlertId::kGotItems);
  if (args.is_object()) {
    items_data_ = args.value("data", Value::array());
    pos_ = args.value("pos", Value());
    fromAlertId_ = static_cast<int>(fieldOf(args, "fromAlertId", 0));
  }
  // Anything but an array becomes an empty one, so the size and the loop below also work for a
  // missing payload; firstId_ then stays 0.
  if (!items_data_.is_array()) items_data_ = Value::array();
  if (!items_data_.empty()) firstId_ = fieldOf(items_data_[0], "id", 0);
  openLayout(kGotItemsLayout);
  gate_.setGiveBack([this] { giveVideoBack(); });
  if (!layout_) return;

  engine::Node* panel = find("pnlMain");
  engine::Node* btnClose = find("btnClose");
  engine::Node* btnItem = find("btnItem");
  engine::Node* more = find("nodeMore");
  if (engine::Node* title = find("nodeTitle")) ex::showTitleAction(*title, "alert_title_gxhd.png");

  AlertButtonDef video{3, "看视频", Value::object(),
                       [this](engine::Node* button, const Value& params) { videoOnClicked(button, params); }};
  // checkAndSetParams fills in this copy's params, which then go to the button. If they are no
  // longer an object, the button keeps its empty ones and videoOnClicked falls back to rate 2.
  Value definition{{"id", 3}, {"name", "看视频"}, {"params", Value::object()}};
  videoOffered_ = fromAlertId_ == kFromDailySign && kAdPosSign == kAdPosSignRd &&
                  petViewSources().checkAndSetParams(kAdPosSign, definition);
  std::vector<AlertButtonDef> defs;
  if (videoOffered_) {
    if (definition["params"].is_object()) video.params = definition["params"];
    defs.push_back(std::move(video));
    onTap(btnClose, [this] { close(); });
    gKVSTMgr().stLERmbFuncActived(std::to_string(kAdPosSign) + "_0", 1);
  } else {
    // Without a video the confirm button does the closing, so the layout's own close button is
    // removed.
    defs.push_back({98, "确定", Value::object(), [this](engine::Node*, const Value&) { close(); }});
    if (btnClose) btnClose->removeFromParent();
  }
  if (more) {
    more->removeAllChildren();
    buttons_ = std::make_shared<AlertButtonsNode>(std::move(defs));
    more->addChild(buttons_);
  }

  const float width = panel ? panel->getContentSize().width : 0;
  const float y = btnItem ? btnItem->getPositionY() : 0;
  const auto n = static_cast<float>(items_data_.size());
  bool anyEgg = false;
  for (std::size_t i = 0; i < items_data_.size(); ++i) {
    const Value& item = items_data_[i];
    const bool egg = isEgg(fieldOf(item, "id", 0));
    anyEgg = anyEgg || egg;
    std::shared_ptr<GotItemNode> node;
    if (egg) node = std::make_shared<GotEggNode>(Value{{"itemData", item}});
    else node = std::make_shared<GotItemNode>(Value{{"itemData", item}});
    // Centres the row on the panel: two items sit 166 left and right of the middle, three at -332,
    // 0 and +332.
    node->setPosition({width / 2 - (n - 1) / 2 * kItemSpacing + static_cast<float>(i) * kItemSpacing, y});
    if (panel) panel->addChild(node);
    items_.push_back(node);
  }
  // btnItem lends the row its height and nothing else, so it can go once y has been read.
  if (btnItem) btnItem->removeFromParent();
  playSound(anyEgg ? "vfx_newpet" : "got_item");
}

GotItemAlertLayer::~GotItemAlertLayer() = default;

void GotItemAlertLayer::registerMessages() {
  if (fromAlertId_ != kFromDailySign) return;
  regMsg(*this, [this](const MsgEvent& e) {
    const Value& m = e.msg();
    // A message without a positionId reads as -1 and matches no video of this dialog.
    if (fieldOf(m, "positionId", -1) != kAdPosSign) return;
    const bool ended = flagOf(m, "adPlayEnd");
    if (ended) {
      gate_.awaitReply();
      // With first item 101 the finished video is enough; for other items the stamp waits for one
      // of the two replies below.
      if (firstId_ == 101) stamp();
    } else {
      // A video closed early gives its button back, whatever the first item.
      gate_.settle();
      giveVideoBack();
    }
  }, "event_mgr_ad_closed");
  regMsg(*this, [this](const MsgEvent& e) {
    const Value& m = e.msg();
    // A missing code counts as 200 here, so just an explicit failure code gives the button back.
    if (fieldOf(m, "positionId", -1) != kAdPosSign || fieldOf(m, "code", 200) == 200) return;
    gate_.settle();
    giveVideoBack();
  }, "event_mgr_ad_showed");
  regMsg(*this, [this](const MsgEvent& e) {
    const Value& m = e.msg();
    if (fieldOf(m, "code", 0) == 200 && fieldOf(m, "actId", -1) == kAdPosSign) stamp();
  }, "responseChangeDiamond");
  regMsg(*this, [this](const MsgEvent& e) {
    if (fieldOf(e.msg(), "code", 0) == 200) stamp();
  }, "responseSignAdAward");
}

void GotItemAlertLayer::videoOnClicked(engine::Node* button, const Value& params) {
  if (stamped_ || gate_.isPending()) return;
  setEnabled(button, false);
  videoButton_ = button;
  rate_ = params.is_object() ? params.value("rate", Value(2)) : Value(2);
  const std::int64_t rate = fieldOf(Value{{"rate", rate_}}, "rate", 2);
  // mt is the rate less one: rate 2 sends 1, rate 3 sends 2. When start returns false the button
  // is enabled again at once.
  if (!gate_.start(kAdPosSign, Value{{"pos", pos_}, {"mt", rate - 1}})) giveVideoBack();
}

void GotItemAlertLayer::giveVideoBack() {
  if (!stamped_ && videoButton_) setEnabled(videoButton_, true);
}

void GotItemAlertLayer::stamp() {
  if (stamped_) return;
  // Set before the rest, so that giveVideoBack(), which gate_ can call as well, does nothing from
  // here on and a second reply returns above.
  stamped_ = true;
  gate_.settle();
  videoButton_ = nullptr;  // gone with the stack
  if (buttons_) buttons_->resetData({{5, "已翻倍Image", Value::object(), nullptr}});
  playSound("gaizhang");
  for (auto& item : items_) item->setRwRate(rate_);
}

}  // namespace app::views::pet
