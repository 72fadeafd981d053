/*
 * Runs two red-diamond dialogs that share one pattern: a tap disables the button, a request or a
 * video goes out, and the server's reply either finishes the dialog or enables the button again
 * through giveBack(). Videos pass through gate_, which the ad messages move on: a finished video
 * makes it await the reply, a failed one settles it. The new-level dialog decides in its
 * constructor between a direct claim and a video; the box dialog lets the box's blood value decide
 * at each tap.
 */
#include "src/app/views/pet/PetHongzuanDialogs.h"

#include "engine/scene/Label.h"
#include "engine/scene/actions/ColorActions.h"
#include "engine/scene/actions/CompositeActions.h"
#include "engine/scene/actions/InstantActions.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/views/pet/PetViewHelpers.h"
#include "src/app/views/pet/PetViewSources.h"
#include "src/app/views/public/CountText.h"

namespace app::views::pet {
namespace {

void toast(const std::string& text) {
  toasts().showToast(text);
}

engine::Node* boldLabel(engine::Node* editor, std::optional<std::pair<engine::Color4B, float>> outline,
                        engine::TextHAlign align = engine::TextHAlign::Left) {
  // Null stays null, and when no replacement label can be made the editor label is returned, so
  // callers can use the result like the widget they passed in. The pointer does not own the label.
  if (!editor) return nullptr;
  ex::KVLabelOptions options;
  options.bold = true;
  options.outline = outline;
  options.align = align;
  auto label = ex::convertToKVLabel(*editor, options);
  return label ? static_cast<engine::Node*>(label.get()) : editor;
}

}  // namespace

// ---- new top level ----

NewPetHongzuanAlertLayer::NewPetHongzuanAlertLayer(const Value& args) {
  setName("NewPetHongzuanAlertLayer");
  setId(AlertId::kNewPetHongzuan);
  level_ = fieldOf(args, "level", 0);
  PetViewSources& pets = petViewSources();
  if (auto row = pets.getPetRDRewardData(level_); row && row->is_object()) reward_ = *row;
  // A level without a reward row leaves reward_ an empty object, so adTimes_ is 0 and the dialog
  // offers the direct claim.
  adTimes_ = red::intOf(reward_, "adtimes", 0);
  video_ = adTimes_ != 0;
  gKVSTMgr().stLERmbFuncActived(std::to_string(kAdPosNewPetRD) + "_0", 1);
  openLayout(kNewPetHongzuanLayout);
  gate_.setGiveBack([this] { giveBack(); });
  if (!layout_) return;
  count_ = boldLabel(find("labCount"), std::make_pair(engine::Color4B{191, 0, 0, 255}, 3.0f));
  boldLabel(find("labInfo1"), std::nullopt, engine::TextHAlign::Center);
  if (engine::Node* stamp = find("imgYlq")) {
    stamp->setLocalZOrder(100);
    stamp->setVisible(false);
  }
  if (engine::Node* ok = find("btnOK")) ok->setVisible(false);
  if (engine::Node* recv = find("imgRecv")) recv->setVisible(!video_);
  if (engine::Node* node = find("nodeVideo")) node->setVisible(video_);
  const double base = reward_.contains("newPetRw") && reward_["newPetRw"].is_number() ? reward_["newPetRw"].get<double>() : 0;
  std::string count = "+";
  // The label shows what the player ends up with: a newPetRw of 0.5 with adtimes 3 shows the text
  // for 1.5, with adtimes 0 the text for 0.5 itself.
  count += getRmbStr(video_ ? base * static_cast<double>(adTimes_) : base, RmbUnit::RedDiamond);
  setText(count_, count);
  onTap(find("btnRecv"), [this] { recvOnClicked(); });
  onTap(find("btnOK"), [this] { okOnClicked(); });
  onTap(find("btnClose"), [this] { close(); });
  if (pets.isAndroid())
    if (engine::Node* btn = find("btnClose")) {
      btn->setVisible(false);
      btn->setPositionY(-100);
      btn->setOpacity(26);  // a tenth of full opacity, rounded
      // The button may be gone when the three seconds are over, so the callback holds a weak
      // reference and does nothing in that case.
      engine::WeakRef<engine::Node> weak(btn);
      ex::performWithDelay(*this, [weak] {
        if (engine::Node* b = weak.get()) b->setVisible(true);
      }, 3);
    }
}

void NewPetHongzuanAlertLayer::recvOnClicked() {
  // This drops a repeated call while a video is under way. The direct claim does not start gate_,
  // so there the disabled button is what holds off a second tap.
  if (received_ && gate_.isPending()) return;
  engine::Node* recv = find("btnRecv");
  setEnabled(recv, false);
  // Records that the player tapped, not that the reward arrived: it stays true after giveBack(),
  // and close() then leaves out its statistic.
  received_ = true;
  PetViewSources& pets = petViewSources();
  pets.statistic(kLENewPetHongzuanRecv, {"领取", level_, video_});
  bool started;
  // The direct claim asks for the reward once; the video sends its multiplier as mt, the same
  // adTimes_ the label was worked out with.
  if (!video_) started = pets.requestRecvMergePetRw(level_, 1, 1);
  else started = gate_.start(kAdPosNewPetRD, Value{{"level", level_}, {"mt", adTimes_}});
  // Nothing went out, so no reply will give the button back.
  if (!started) giveBack();
}

void NewPetHongzuanAlertLayer::okOnClicked() {
  petViewSources().statistic(kLENewPetHongzuanRecv, {"确认", level_, video_});
  close();
}

void NewPetHongzuanAlertLayer::close() {
  // Counts players who leave without tapping receive. The confirm button comes through here too,
  // but it appears after a claim was answered and has sent its own statistic.
  if (!received_) petViewSources().statistic(kLENewPetHongzuanRecv, {"关闭", level_});
  petViewSources().requestUpload();
  closeThroughTarget();
}

void NewPetHongzuanAlertLayer::giveBack() { setEnabled(find("btnRecv"), true); }

void NewPetHongzuanAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) {
    const Value& m = e.msg();
    if (fieldOf(m, "positionId", -1) != kAdPosNewPetRD) return;
    // Here a missing code reads as 0 and counts as a failure, so the gate goes on to await the
    // reply just for a video played to its end with code 200.
    if (!flagOf(m, "adPlayEnd") || fieldOf(m, "code", 0) != 200) {
      gate_.settle();
      giveBack();
    } else {
      gate_.awaitReply();
    }
  }, "event_mgr_ad_closed");
  regMsg(*this, [this](const MsgEvent& e) {
    const Value& m = e.msg();
    // In this message a missing code reads as 200, which leaves the running video alone; other
    // codes mean that it could not be shown.
    if (fieldOf(m, "positionId", -1) != kAdPosNewPetRD || fieldOf(m, "code", 200) == 200) return;
    gate_.settle();
    giveBack();
  }, "event_mgr_ad_showed");
  regMsg(*this, [this](const MsgEvent& e) {
    gate_.settle();
    const std::int64_t code = fieldOf(e.msg(), "code", 0);
    // Codes 200 and 153 both end the claim and swap the receive button for the confirm button.
    // With 153 the stamp and its sound are left out; any other code lets the player try again.
    if (code != 200 && code != 153) {
      giveBack();
      return;
    }
    if (engine::Node* ok = find("btnOK")) ok->setVisible(true);
    if (engine::Node* recv = find("btnRecv")) recv->setVisible(false);
    if (code == 200)
      if (engine::Node* stamp = find("imgYlq")) {
        stamp->setVisible(true);
        runStamp(*stamp);
        playSound("gaizhang");
      }
  }, "responseRecvMergePetRw");
}

// ---- dropped box ----

HongzuanDPBoxAlertLayer::HongzuanDPBoxAlertLayer(const Value& args) {
  setName("HongzuanDPBoxAlertLayer");
  // Without a record box_ stays an empty object; its blood then reads as -1 and a tap answers with
  // a toast instead of a video.
  if (args.is_object() && args.value("data", Value()).is_object()) box_ = args["data"];
  openLayout(kHongzuanDPBoxLayout);
  gate_.setGiveBack([this] { giveBack(); });
  if (!layout_) return;
  // An endless pulse of 0.8 s: up to full opacity in 0.5 s, down to 100 in 0.3 s.
  if (engine::Node* light = find("imgBxLight"))
    light->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeTo::create(0.5f, 255), engine::FadeTo::create(0.3f, 100))));
  const auto tag = petViewSources().getRdCfgTag();
  setText(find("labMaxCount"), tag && *tag == "d" ? "1.50元" : "0.20元");
  onTap(find("btnClose"), [this] { close(); });
  onTap(find("btnVedio"), [this] { videoOnClicked(); });
}

void HongzuanDPBoxAlertLayer::registerMessages() {
  // A missing blood reads as -1 and not 0, so a box without a state sends no request.
  if (red::intOf(box_, "blood", -1) == 0) petViewSources().requestGotRdDpBox(box_);
  gKVSTMgr().stLERmbFuncActived(std::to_string(kAdRdDpBox) + "_0", 1);
  regMsg(*this, [this](const MsgEvent& e) {
    const Value& m = e.msg();
    if (fieldOf(m, "positionId", -1) != kAdRdDpBox) return;
    // Just the played-to-the-end flag counts here, not the code; the button stays disabled until
    // the server has replied.
    if (flagOf(m, "adPlayEnd")) {
      gate_.awaitReply();
      return;
    }
    gate_.settle();
    giveBack();
  }, "event_mgr_ad_closed");
  regMsg(*this, [this](const MsgEvent& e) {
    const Value& m = e.msg();
    if (fieldOf(m, "positionId", -1) != kAdRdDpBox || fieldOf(m, "code", 200) == 200) return;
    gate_.settle();
    giveBack();
  }, "event_mgr_ad_showed");
  regMsg(*this, [this](const MsgEvent& e) {
    gate_.settle();
    const std::int64_t code = fieldOf(e.msg(), "code", 0);
    // Code 94 closes the dialog just like a success; after any other code the video can be tapped
    // again.
    if (code == 200 || code == 94) hide(true);
    else giveBack();
  }, "responseRecRdDpBoxRw");
}

void HongzuanDPBoxAlertLayer::videoOnClicked() {
  // Blood 2 is the one state that starts a video. The other states answer with a toast and leave
  // the button enabled; an unexpected value is added to the text, so 7 ends it with (7).
  const std::int64_t blood = red::intOf(box_, "blood", -1);
  switch (blood) {
    case -1: toast("该宝箱状态异常，请重启游戏与服务器同步数据"); return;
    case 1: toast("正在通讯中，请稍后再试"); return;
    case 2: {
      if (gate_.isPending()) return;
      setEnabled(find("btnVedio"), false);
      if (!gate_.start(kAdRdDpBox, box_)) giveBack();
      return;
    }
    default: toast("该宝箱状态异常，请重启游戏与服务器同步数据(" + std::to_string(blood) + ")");
  }
}

void HongzuanDPBoxAlertLayer::giveBack() { setEnabled(find("btnVedio"), true); }

}  // namespace app::views::pet
