// The red-packet box and the lucky wheel on the stepped clock: their four states and the
// count-downs between them, the spin checks, the video, the spin to the won sector and the
// amount pop-up it ends in.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/alert/GotAmountAlertLayer.h"
#include "src/app/views/alert/HongzuanBoxAlertLayer.h"
#include "src/app/views/alert/HongzuanDrawAlertLayer.h"
#include "tests/app/views/alert/RewardDialogTestSupport.h"

namespace app::views::testing {
namespace {

using Box = HongzuanBoxAlertLayer;
using Wheel = HongzuanDrawAlertLayer;

// The server's form of a box or wheel record.
json opening(std::int64_t count, std::int64_t recEnd, std::int64_t end, std::int64_t recover, std::int64_t max = 0) {
  // The times are absolute, on the same clock as now(). The order is count, end of cooling, end of
  // the activity, recovery; an end of -1 means that the activity has no end.
  return json{{"rem_count", count}, {"rec_time", recEnd}, {"end_time", end}, {"recover_time", recover},
              {"max_amount", max}};
}

std::string labelText(engine::Node* node) {
  if (auto* label = dynamic_cast<engine::Label*>(node)) return label->getString();
  if (auto* text = dynamic_cast<engine::ui::Text*>(node)) return text->getString();
  return "<none>";
}

class BoxAndWheelDialogsTest : public RewardDialogTest {
 protected:
  void TearDown() override {
    // Released before the base fixture takes its scene down.
    dialog.reset();
    // The wheel tests install a source that points into their fixture, so it must be cleared
    // before the fixture is gone.
    Wheel::setOffsetSource({});
    RewardDialogTest::TearDown();
  }
  // Creates the dialog from an empty request, so what it shows comes from the records set
  // beforehand. The reference stays valid while the fixture holds the dialog, which ends with the
  // next open() or TearDown.
  template <class T>
  T& open() {
    auto view = mvc::LayerBase::create<T>(json());
    dialog = view;
    scene->addChild(view, 10);
    // Small enough not to disturb the count-downs, which the tests expect in whole seconds.
    step(0.001);
    return *view;
  }
  template <class N = engine::Node>
  N& w(const char* name) {
    auto* node = ex::findViewByName<N>(*layout(), name);
    EXPECT_NE(node, nullptr) << name;
    return *node;
  }
  // The dialog is held as a plain node, so its type is tried here. It must be a box or a wheel,
  // and open() must have run.
  engine::Node* layout() {
    if (auto* box = dynamic_cast<Box*>(dialog.get())) return box->getLayout();
    return dynamic_cast<Wheel*>(dialog.get())->getLayout();
  }
  // A label's text; the bold labels put in place of editor labels are found beside them.
  std::string str(const char* name) { return w<engine::ui::Text>(name).getString(); }
  bool shown(const char* name) { return ex::isRealVisible(w(name)); }
  engine::ui::Button& button(const char* name) { return w<engine::ui::Button>(name); }
  // Counts queued statistics events for the given position: 101 matches labels containing
  // "101_0;1". Nothing is removed from the queue, so repeated calls see the running total.
  int readyEvents(int position) {
    int n = 0;
    for (const STEvent& e : gKVSTMgr().queued()) n += e.label.find(std::to_string(position) + "_0;1") != std::string::npos;
    return n;
  }
  // The amount pop-up if one is a direct child of the scene, otherwise null. Tests use the null to
  // show that it has not appeared yet.
  GotAmountAlertLayer* popup() {
    for (const auto& child : scene->getChildren())
      if (auto* p = dynamic_cast<GotAmountAlertLayer*>(child.get())) return p;
    return nullptr;
  }

  std::shared_ptr<engine::Node> dialog;
};

TEST_F(BoxAndWheelDialogsTest, TheBoxWithoutARecordHasEndedAndAdvertisesFiveYuan) {
  Box& box = open<Box>();
  EXPECT_EQ(box.getState(), Box::State::Ended);
  EXPECT_EQ(str("labRemTime"), "活动结束");
  EXPECT_FALSE(button("btnVideo").isEnabled());
  // Without a record the box data still has a usable default maximum.
  EXPECT_EQ(Box::boxData()["maxAmount"], 150);
  // Amounts are in fen, and 5 yuan is the least that is advertised: 300 would be 3.00 but is shown
  // as 5.00元, while 800 is above the floor and shown as 8.00元.
  for (auto [max, shownText] : {std::pair<int, const char*>{300, "5.00元"}, {800, "8.00元"}}) {
    getRedManager().setRdBoxData(opening(1, now() - 10, -1, 0, max));
    box.updateView();
    EXPECT_EQ(labelText(box.getMaxCountLabel()), shownText);
  }
}

TEST_F(BoxAndWheelDialogsTest, TheBoxMovesFromCoolingAndSpentToReadyAndEndsOnTime) {
  // Cooling for 3 s, the activity ends in 20 s.
  getRedManager().setRdBoxData(opening(2, now() + 3, now() + 20, 0));
  Box& box = open<Box>();
  EXPECT_EQ(box.getState(), Box::State::Cooling);
  EXPECT_FALSE(shown("nodeVideo"));
  EXPECT_EQ(str("labCoolTime"), "00:03");
  EXPECT_EQ(str("labRemTime"), "该活动在00:20后结束");
  // The ready event must wait for the box to become ready; opening the dialog during cooling does
  // not queue it.
  EXPECT_EQ(readyEvents(101), 0);
  step(3);
  EXPECT_EQ(box.getState(), Box::State::Ready);
  EXPECT_TRUE(button("btnVideo").isEnabled());
  EXPECT_EQ(str("labRemCount"), "当前剩余：2次");
  EXPECT_EQ(readyEvents(101), 1);

  // Spent: one opening comes back when the recovery time is reached.
  getRedManager().setRdBoxData(opening(0, now() - 1, now() + 17, now() + 4));
  box.updateView();
  EXPECT_EQ(box.getState(), Box::State::Spent);
  EXPECT_EQ(str("labRemCount"), "00:04后恢复1次");
  EXPECT_FALSE(button("btnVideo").isEnabled());
  step(4);
  EXPECT_EQ(box.getState(), Box::State::Ready);
  // The dialog raises the count from 0 to 1 by itself when the recovery time comes, without a new
  // record from the server.
  EXPECT_EQ(Box::boxData()["count"], 1);
  EXPECT_EQ(readyEvents(101), 1);  // once per opening of the dialog
  step(13);
  EXPECT_EQ(box.getState(), Box::State::Ended);
  EXPECT_EQ(str("labRemTime"), "活动结束");
}

TEST_F(BoxAndWheelDialogsTest, ABoxWithoutAnEndNeverEndsAndASpentCountPastItsRecoveryIsReadyAtOnce) {
  // The stored count is 0, but the recovery time has passed, so the opening is given back as the
  // dialog opens. With no end set, the remaining-time label stays empty.
  getRedManager().setRdBoxData(opening(0, now() - 1, -1, now() - 1));
  Box& box = open<Box>();
  EXPECT_EQ(box.getState(), Box::State::Ready);
  EXPECT_EQ(str("labRemTime"), "");
  // More than a day passes, which shows that -1 is not treated as a time already gone.
  step(100000);
  EXPECT_EQ(box.getState(), Box::State::Ready);
}

TEST_F(BoxAndWheelDialogsTest, TheBoxVideoLocksItsButtonUntilTheRewardReplyRebuildsTheView) {
  setVideos(kHost);
  getRedManager().setRdBoxData(opening(2, now() - 1, -1, 0));
  open<Box>();
  tapOn(button("btnVideo"));
  EXPECT_FALSE(button("btnVideo").isEnabled());
  // The video was rewarded, but the button stays locked so that a second video cannot start before
  // the server has answered.
  hostClose(101, true);
  EXPECT_FALSE(button("btnVideo").isEnabled());  // the reward is on its way
  // Set before the reply, because the view is rebuilt from this record when the reply arrives. The
  // 60 s of cooling then show as 01:00.
  getRedManager().setRdBoxData(opening(1, now() + 60, -1, 0));
  reply("responseRecRdBoxRw", 200, {{"items", cash(50)}});
  EXPECT_FALSE(shown("nodeVideo"));
  EXPECT_EQ(str("labCoolTime"), "01:00");
  // An unrewarded video gives the button back.
  getRedManager().setRdBoxData(opening(1, now() - 1, -1, 0));
  dynamic_cast<Box*>(dialog.get())->updateView();
  // Leaves a pause between the earlier tap on this button and the next one.
  step(0.3);
  tapOn(button("btnVideo"));
  hostClose(101, false);
  EXPECT_TRUE(button("btnVideo").isEnabled());
}

// Adds a reward table, a fixed offset and a known starting angle, so the spin's target and length
// can be worked out exactly.
class WheelTest : public BoxAndWheelDialogsTest {
 protected:
  void SetUp() override {
    BoxAndWheelDialogsTest::SetUp();
    // Sectors 1 to 7 at 100 x index fen; sector 8 has no row.
    json rows = json::array();
    for (int i = 1; i <= 7; ++i)
      rows.push_back({{"group_tag", "a"}, {"index", i}, {"reward_list", json::array({{{"id", 202}, {"count", 100 * i}}})}});
    setTables({{"luck_draw", rows}});
    // Read through the fixture at each call, so a test may change the offset before it spins.
    Wheel::setOffsetSource([this] { return offset; });
    // The wheel starts its pointer at the angle kept from the last spin; storing 30 makes that
    // start known.
    UserDefaultManager::shared().setValueForKey(Wheel::kLastAngleKey, 30);
  }
  // A wheel that can be spun: three spins left, cooling over and no end.
  Wheel& ready() {
    getRedManager().setRdDrawData(opening(3, now() - 1, -1, 0));
    return open<Wheel>();
  }
  double offset = 12.5;
};

TEST_F(WheelTest, SectorsShowTheirRowsAmountAndASectorWithoutARowShowsZero) {
  EXPECT_EQ(Wheel::sectorAmount(3), 300);
  EXPECT_EQ(Wheel::sectorAmount(8), 0);
  ready();
  Wheel& wheel = *dynamic_cast<Wheel*>(dialog.get());
  for (int i = 1; i <= 8; ++i)
    EXPECT_EQ(labelText(wheel.getSectorLabel(i)), ex::getCurrencyStr(i == 8 ? 0 : 100 * i)) << i;
}

TEST_F(WheelTest, TheSpinChecksRefuseInTheirOrderWithTheirToasts) {
  struct Case {
    json record;
    const char* toast;
  };
  const std::int64_t t = now();
  // The first record fails all three checks and the third fails two, so the toast shows which
  // check comes first: ended, then cooling, then no spins left.
  const Case cases[] = {
      {opening(0, t + 50, t - 1, 0), "活动已结束"},
      {json::object(), "活动已结束"},  // no end time read as 0: ended
      {opening(0, t + 50, -1, t + 99), "冷却中，请稍后再点"},
      {opening(0, t - 1, -1, t + 99), "当前剩余次数为0，请在次数恢复之后再点"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast);
    toasts.clear();
    // An empty record is replaced by one with an end time of 0, which counts as ended; -1 alone
    // would mean no end.
    getRedManager().setRdDrawData(c.record.empty() ? json{{"end_time", 0}} : c.record);
    Wheel& wheel = open<Wheel>();
    // Called directly, so the checks run without depending on whether a tap would reach the
    // button.
    wheel.drawOnClicked();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], c.toast);
    // A refused spin must not start a video.
    EXPECT_EQ(wheel.getVideoState(), 0);
    dialog->removeFromParent();
  }
}

TEST_F(WheelTest, AWonSectorSpinsThePointerThereAndEndsInTheAmountPopup) {
  Wheel& wheel = ready();
  EXPECT_FLOAT_EQ(wheel.getPointer()->getRotation(), 30);
  EXPECT_EQ(wheel.getState(), Wheel::State::Ready);
  EXPECT_EQ(w<engine::ui::ImageView>("imgStatus").getRenderFile(), "sign_btn_02.png");
  tapOn(button("btnDraw"));
  // A started video locks the dialog's other video button too, so two cannot run at once.
  EXPECT_EQ(wheel.getVideoState(), 1);
  EXPECT_FALSE(button("btnVideo").isEnabled());
  step(0.1);  // rewarded at once
  // The record is in place before the reply, so the wheel is found cooling once the spin is over.
  getRedManager().setRdDrawData(opening(2, now() + 600, -1, 0));
  reply("responseRecRdDrawRw", 200, {{"index", 4}, {"items", cash(400)}});
  ASSERT_TRUE(wheel.isSpinning());
  // 360 + 12.5 + 90 = 462.5 degrees for sector 4 with the fixed offset.
  const double target = 360 - 0 + offset + 90;
  // The target is stored as soon as the spin begins, so the kept angle is already right if the
  // dialog goes away before the pointer arrives.
  EXPECT_DOUBLE_EQ(UserDefaultManager::shared().getValueForKey(Wheel::kLastAngleKey, 0).get<double>(), target);
  // While the pointer turns, both ways of closing the dialog are shut.
  EXPECT_FALSE(button("btnClose").isEnabled());
  EXPECT_FALSE(wheel.getEnableBackKeyToClose());
  const double duration = wheel.getSpin()->duration();
  // The length depends on the distance: twelve extra turns (4320) are added and the starting 30 is
  // taken off, so 4.6 + 2160.5 / 1440 gives about 6.10 s.
  EXPECT_NEAR(duration, 4.6 + (target + 4320 - 30 - 2592) / 1440, 1e-9);
  // Stops 0.1 s short of the end and then goes 0.1 s past it, which pins the finish and the pop-up
  // to the computed length.
  step(duration - 0.1);
  EXPECT_TRUE(wheel.isSpinning());
  EXPECT_EQ(popup(), nullptr);
  step(0.2);
  EXPECT_FALSE(wheel.isSpinning());
  // Whole turns are ignored, since the pointer may have gone round many times. Adding 720 keeps
  // the value positive for fmod: a rotation of 102.5 gives 360, which leaves 0.
  EXPECT_NEAR(std::fmod(wheel.getPointer()->getRotation() - target + 720, 360), 0, 1e-3);
  EXPECT_TRUE(button("btnClose").isEnabled());
  EXPECT_EQ(wheel.getVideoState(), 0);
  EXPECT_EQ(wheel.getState(), Wheel::State::Cooling);
  ASSERT_NE(popup(), nullptr);
  EXPECT_EQ(GotAmountAlertLayer::amountText(cash(400)), "4.00元");
  EXPECT_FALSE(popup()->isCovered());
}

TEST_F(WheelTest, AFailedRewardOrASectorOutOfRangeLeavesTheWheelFreeAgain) {
  Wheel& wheel = ready();
  tapOn(button("btnDraw"));
  step(0.1);
  // The video has been watched but the server refuses the reward, so the wheel must drop its lock
  // or it could not be used again.
  reply("responseRecRdDrawRw", 500);
  EXPECT_EQ(wheel.getVideoState(), 0);
  EXPECT_TRUE(button("btnVideo").isEnabled());
  step(0.3);
  tapOn(button("btnVideo"));
  step(0.1);
  // The wheel has eight sectors, so 9 has no place to stop and the spin is skipped.
  reply("responseRecRdDrawRw", 200, {{"index", 9}, {"items", cash(70)}});
  EXPECT_FALSE(wheel.isSpinning());
  EXPECT_EQ(wheel.getVideoState(), 0);
  ASSERT_NE(popup(), nullptr);  // the credited amount is still shown
}

}  // namespace
}  // namespace app::views::testing
