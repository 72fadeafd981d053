/*
 * Drives the test advertisement dialog on a stepped clock and listens to the messages it sends. A
 * rewarded video (type 5) must report showed, play end and rewarded in that order, and reveal its
 * close button when the count-down ends; the other types tested can be closed at once and give no
 * reward. The fixture records each message with its time, and a small target node decides what a
 * close request does. The last test creates the dialog by name through the view registry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/advertisement/ADTestAlertLayer.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

using Payload = ADTestAlertLayer::Payload;

// The middle of the node in world coordinates, which is what tap() is given.
engine::Vec2 centreOf(const engine::Node& node) {
  const auto size = node.getContentSize();
  return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

// The dialog's close target: it counts the requests and hides the dialog, so a test can see both
// that it was asked and that the outcome was its doing.
struct Closer : engine::Node, AlertCloseHandler {
  void alertDidClickedClose(AlertLayerBase& alert) override {
    ++closes;
    alert.hide();
  }
  int closes = 0;
};

class ADTestAlertLayerTest : public ViewsTest, public MsgTarget {
 protected:
  struct Heard {
    std::string name;
    Payload payload;
    double time;
  };

  void SetUp() override {
    ViewsTest::SetUp();
    // Frames of 1/60 s, so the reward's 1/60 s delay is one frame.
    engine::Director::getInstance().setAnimationInterval(1.0 / 60);
    // An empty player keeps clicks silent during the tests.
    ex::setClickSoundPlayer([](const std::string&) {});
    // The callbacks hold a pointer to the fixture, so TearDown has to unregister them before the
    // fixture goes away.
    for (std::string_view name : {ADTestAlertLayer::kEventShowed, ADTestAlertLayer::kEventPlayEnd,
                                  ADTestAlertLayer::kEventRewarded, ADTestAlertLayer::kEventClicked,
                                  ADTestAlertLayer::kEventClosed})
      regMsg(*this,
             [this](const MsgEvent& e) {
               heard.push_back({std::string(e.name), e.msg(), engine::Director::getInstance().getTotalTime()});
             },
             name);
  }
  void TearDown() override {
    unregAllMsg(*this);
    ex::setClickSoundPlayer({});
    ViewsTest::TearDown();
  }
  std::shared_ptr<ADTestAlertLayer> make(const Payload& request) {
    auto alert = mvc::LayerBase::create<ADTestAlertLayer>(request);
    // Set before the dialog joins the scene. The dialog gets a plain pointer, and the fixture's
    // shared pointer keeps the target alive through the test.
    alert->setTarget(closer.get());
    scene->addChild(alert, 10);
    // A first short step, after which the showed message has arrived. It also means the count-down
    // has already run 0.016 s when a test goes on.
    step(0.016);
    return alert;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& h : heard) out.push_back(h.name);
    return out;
  }
  // The bus reports names in upper case, so the constants are converted before comparing.
  static std::string upper(std::string_view name) { return MsgManager::upperName(name); }

  const Payload rewarded = {{"adType", 5}, {"positionId", 3}, {"adId", "v-9"}, {"taskId", 7}, {"sdkId", 9}};
  std::shared_ptr<Closer> closer = std::make_shared<Closer>();
  std::vector<Heard> heard;
};

TEST_F(ADTestAlertLayerTest, RewardedVideoCountsDownThenEndsAndRewards) {
  const double start = engine::Director::getInstance().getTotalTime();
  auto alert = make(rewarded);
  ASSERT_NE(alert->getLayout(), nullptr);
  EXPECT_EQ(alert->getId(), AlertId::kAdAlertLayer);

  // The payload is compared as a whole, so an extra key would fail too. The msg text joins
  // position, task and sdk as 3##7##9; the ad id is not passed on.
  const Payload expected = {{"code", 200}, {"msg", "3##7##9"}, {"adType", 5},
                            {"positionId", 3}, {"sdkId", 9},  {"taskId", 7}};
  ASSERT_EQ(names(), (std::vector<std::string>{upper(ADTestAlertLayer::kEventShowed)}));
  EXPECT_EQ(heard[0].payload, expected);
  EXPECT_FALSE(alert->getCloseButton()->isVisible());
  EXPECT_EQ(alert->getTipLabel()->getString(), ADTestAlertLayer::kPlayingTip);
  EXPECT_EQ(alert->getTimeLabel()->getString(), "2s");

  // 1.016 s have now run, so the label has gone from 2s to 1s.
  step(1.0);
  EXPECT_EQ(alert->getTimeLabel()->getString(), "1s");
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_FALSE(alert->getCloseButton()->isVisible());

  // This brings the total to 2.006 s: just past the end at 2 s, but short of the reward that
  // follows one frame (about 0.017 s) later. A longer step would let both messages in at once.
  step(0.99);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].name, upper(ADTestAlertLayer::kEventPlayEnd));
  EXPECT_NEAR(heard[1].time - start, 2.0, 0.02);
  EXPECT_TRUE(alert->getCloseButton()->isVisible());
  EXPECT_EQ(alert->getTipLabel()->getString(), ADTestAlertLayer::kFinishedTip);

  // More than long enough for the one-frame delay, so the reward arrives here.
  step(0.1);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[2].name, upper(ADTestAlertLayer::kEventRewarded));
  EXPECT_EQ(heard[2].payload, expected);
  EXPECT_NEAR(heard[2].time - heard[1].time, 1.0 / 60, 0.005);

  // Closing it: "closed" once, and the target decides.
  tap(centreOf(*alert->getCloseButton()));
  step(0.02);
  EXPECT_EQ(closer->closes, 1);
  EXPECT_TRUE(alert->getHiding());
  // A second close on a dialog that is already hiding must not send the closed message again.
  alert->close();
  const std::vector<std::string> all = names();
  EXPECT_EQ(all.back(), upper(ADTestAlertLayer::kEventClosed));
  EXPECT_EQ(std::count(all.begin(), all.end(), upper(ADTestAlertLayer::kEventClosed)), 1);
}

TEST_F(ADTestAlertLayerTest, NeitherBackKeyNorOutsideTapCloses) {
  auto alert = make(rewarded);
  // Runs past the 2 s count-down, so the refusals below are not due to a video still playing.
  step(3);
  EXPECT_FALSE(alert->backKeyOnClicked());
  // A point near the screen's corner, away from the dialog.
  tap({5, 5});
  step(0.3);
  EXPECT_FALSE(alert->getHiding());
  EXPECT_EQ(closer->closes, 0);
  const std::vector<std::string> all = names();
  EXPECT_EQ(std::count(all.begin(), all.end(), upper(ADTestAlertLayer::kEventClosed)), 0);
}

TEST_F(ADTestAlertLayerTest, AdAreaShowsTheAdAndReportsTaps) {
  struct Case {
    int adType;
    const char* text;
  };
  // Type 2 is worded as an interstitial that invites a tap, type 1 as a plain ad; both name the ad
  // id and position 3.
  for (const Case c : {Case{2, "广告ID：(v-9)\n展位3 插屏广告，点我呀"}, Case{1, "广告ID：(v-9)\n展位3 我是广告"}}) {
    SCOPED_TRACE(c.adType);
    heard.clear();
    Payload request = rewarded;
    request["adType"] = c.adType;
    auto alert = make(request);
    auto* label = ex::findViewByName<engine::ui::Text>(*alert->getLayout(), "lab_ad");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), c.text);
    // Not a rewarded video: no count-down, closable at once, no reward.
    EXPECT_TRUE(alert->getCloseButton()->isVisible());
    tap(centreOf(*alert->getAdArea()));
    // Long enough for a rewarded video to finish, so the list below also shows that neither play
    // end nor a reward was sent.
    step(3);
    EXPECT_EQ(names(), (std::vector<std::string>{upper(ADTestAlertLayer::kEventShowed),
                                                 upper(ADTestAlertLayer::kEventClicked)}));
    alert->removeFromParent();
  }
}

TEST_F(ADTestAlertLayerTest, FactoryMakesItByNameFromTextFields) {
  // Creating by name needs the views registered first. The registry is shared, so it is emptied at
  // the end to leave nothing for later tests.
  registerAdvertisementViews();
  mvc::AppBase app;
  auto view = app.createView<ADTestAlertLayer>(
      "advertisement.ADTestAlertLayer", Payload{{"adType", "5"}, {"positionId", "12"}, {"taskId", 4}, {"sdkId", 9}});
  ASSERT_NE(view, nullptr);
  // Numbers sent as text are accepted: "12" becomes the number 12 in the payload and 12##4##9 in
  // the joined text.
  EXPECT_EQ(view->getPayload()["msg"], "12##4##9");
  EXPECT_EQ(view->getPayload()["positionId"], 12);
  mvc::unregisterAllViews();
}

}  // namespace
}  // namespace app::views::testing
