/*
 * Drives the dialog that shows the app's own ads, using the same five messages as the test
 * advertisement dialog. The ad to show comes from a list in the request's adConfig, and an index
 * kept in that record moves on with each choice. The tests follow one ad through its count-down,
 * reward and close, then check the special times, the links a tap may open, and the download
 * button's pulse. The fixture records messages, click sounds and opened links separately, so a tap
 * can be checked for each of its effects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/uikit/netimage/NetImageView.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/FakeHost.h"
#include "src/app/views/advertisement/ADTestAlertLayer.h"
#include "src/app/views/advertisement/SelfADAlertLayer.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

using Payload = SelfADAlertLayer::Payload;

// The node's middle in world coordinates, ready to be passed to tap().
engine::Vec2 centreOf(const engine::Node& node) {
  const auto size = node.getContentSize();
  return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

class SelfADAlertLayerTest : public ViewsTest, public MsgTarget {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    engine::Director::getInstance().setAnimationInterval(1.0 / 60);
    // Sounds are kept by path, so a test can tell which taps made a click.
    ex::setClickSoundPlayer([this](const std::string& path) { sounds.push_back(path); });
    // Picture addresses are built from this prefix, so it must be set before a dialog is made.
    // TearDown puts the launch globals back, as they are shared by the whole program.
    launchGlobals().resPath = "http://127.0.0.1:1/static/";
    for (std::string_view name : {ADTestAlertLayer::kEventShowed, ADTestAlertLayer::kEventPlayEnd,
                                  ADTestAlertLayer::kEventRewarded, ADTestAlertLayer::kEventClicked,
                                  ADTestAlertLayer::kEventClosed})
      regMsg(*this, [this](const MsgEvent& e) { heard.push_back({std::string(e.name), e.msg()}); }, name);
  }
  void TearDown() override {
    unregAllMsg(*this);
    ex::setClickSoundPlayer({});
    resetLaunchGlobals();
    ViewsTest::TearDown();
  }
  // Wraps one ad configuration in an otherwise fixed request. No close target is set, unlike in
  // the test advertisement's fixture, so the dialog has to take itself down when closed.
  std::shared_ptr<SelfADAlertLayer> make(const Payload& adConfig) {
    Payload request = {{"adType", 5}, {"positionId", 101}, {"adId", "v-1"}, {"taskId", 7}, {"sdkId", 9},
                       {"adConfig", adConfig}};
    auto alert = mvc::LayerBase::create<SelfADAlertLayer>(request);
    scene->addChild(alert, 10);
    step(0.016);
    return alert;
  }
  // The message names in order of arrival, without their payloads.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& [name, payload] : heard) out.push_back(name);
    return out;
  }
  static std::string upper(std::string_view name) { return MsgManager::upperName(name); }

  std::vector<std::pair<std::string, Payload>> heard;
  app::testing::FakeHostActions host;
  std::vector<std::string>& opened = host->opened;
  std::vector<std::string> sounds;
};

TEST_F(SelfADAlertLayerTest, AdsAreShownInTurnStartingAgainAfterTheLast) {
  Payload config = {{"appDatas", {{{"pic", "a.png"}}, {{"pic", "b.png"}}, {{"pic", "c.png"}}}}};
  std::vector<int> shown;
  // Each call writes the chosen index back into the record, which is how the next call knows where
  // to go on. Indexes count from 1, so three ads give 1, 2, 3 and then 1 again.
  for (int i = 0; i < 4; ++i) shown.push_back(SelfADAlertLayer::nextAdIndex(config));
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1}));
  EXPECT_EQ(config["lstAdIndex"], 1);

  // An index of 7 left from a longer list does not fit a list of one, so the turn starts again at
  // 1.
  Payload stale = {{"appDatas", {{{"pic", "a.png"}}}}, {"lstAdIndex", 7}};
  EXPECT_EQ(SelfADAlertLayer::nextAdIndex(stale), 1);
  Payload none = {{"appDatas", Payload::array()}};
  // 0 means there is no ad to show, which is distinct from the first ad because indexes start at
  // 1.
  EXPECT_EQ(SelfADAlertLayer::nextAdIndex(none), 0);
}

TEST_F(SelfADAlertLayerTest, CountsDownTheAdsTimeThenRewardsAndCloses) {
  auto alert = make({{"appDatas", {{{"pic", "a.png"}, {"time", 3}, {"url", "https://example.org/get"}}}}});
  ASSERT_NE(alert->getLayout(), nullptr);
  EXPECT_EQ(alert->getId(), AlertId::kAdAlertLayer);
  // The messages carry adType 2 although the request said 5; position, task and sdk are passed on
  // unchanged and joined as 101##7##9.
  const Payload expected = {{"code", 200}, {"msg", "101##7##9"}, {"adType", 2},
                            {"positionId", 101}, {"sdkId", 9}, {"taskId", 7}};
  ASSERT_EQ(names(), (std::vector<std::string>{upper(ADTestAlertLayer::kEventShowed)}));
  EXPECT_EQ(heard[0].second, expected);
  EXPECT_FALSE(alert->getCloseButton()->isVisible());
  EXPECT_EQ(alert->getTimeLabel()->getString(), "3s");

  // The picture comes from the resource address, in the screen's picture node.
  auto* picture = dynamic_cast<uikit::NetImage*>(alert->getPicNode()->getChildByName("adPicture"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->getUrl(), "http://127.0.0.1:1/static/a.png");
  // The picture is fitted to a fixed width, whatever its file holds.
  EXPECT_EQ(picture->getContentSize().width, SelfADAlertLayer::kPicWidth);

  // With the 0.016 s from make(), these steps end at 1.016, 2.016 and 3.016 s, each just past a
  // change of the label.
  step(1.0);
  EXPECT_EQ(alert->getTimeLabel()->getString(), "2s");
  step(1.0);
  EXPECT_EQ(alert->getTimeLabel()->getString(), "1s");
  EXPECT_EQ(heard.size(), 1u);
  step(1.0);
  // At the end the label is emptied and does not show "0s".
  EXPECT_EQ(alert->getTimeLabel()->getString(), "");
  EXPECT_TRUE(alert->getCloseButton()->isVisible());
  // Gives the reward time to arrive, since it may come slightly after play end.
  step(0.05);
  EXPECT_EQ(names(), (std::vector<std::string>{upper(ADTestAlertLayer::kEventShowed),
                                               upper(ADTestAlertLayer::kEventPlayEnd),
                                               upper(ADTestAlertLayer::kEventRewarded)}));

  tap(centreOf(*alert->getCloseButton()));
  step(0.02);
  EXPECT_EQ(names().back(), upper(ADTestAlertLayer::kEventClosed));
  // Any of the three counts as closed, because the dialog may be hiding, hidden or already removed
  // at this moment.
  EXPECT_TRUE(alert->getHiding() || !alert->isVisible() || !alert->getParent());
  // Closing once more must not add a second closed message.
  alert->close();
  const auto all = names();
  EXPECT_EQ(std::count(all.begin(), all.end(), upper(ADTestAlertLayer::kEventClosed)), 1);
}

TEST_F(SelfADAlertLayerTest, ATimeOfZeroEndsAtOnceAndAVideoIsNotPlayedOnTheDesktop) {
  // A time of 0 is a real value and not a missing one: the ad ends at once, unlike an ad without a
  // time, which gets the default.
  auto zero = make({{"appDatas", {{{"time", 0}}}}});
  step(0.05);
  EXPECT_TRUE(zero->getCloseButton()->isVisible());
  EXPECT_EQ(names().size(), 3u);  // showed, play end, rewarded
  zero->removeFromParent();

  heard.clear();
  auto video = make({{"appDatas", {{{"pic", "a.png"}, {"video", "a.mp4"}, {"time", 2}}}}});
  // No video node is made, but the count-down still runs for the 2 s given, so the reward can be
  // earned without playback.
  EXPECT_EQ(video->getPicNode()->getChildByName("adVideo"), nullptr);
  EXPECT_EQ(video->getTimeLabel()->getString(), "2s");
  // Covers the 2 s and the short delay before the reward, which gives the three messages counted
  // below.
  step(2.1);
  EXPECT_TRUE(video->getCloseButton()->isVisible());
  EXPECT_EQ(names().size(), 3u);

  // Without a time the ad runs 5 s.
  heard.clear();
  auto plain = make({{"appDatas", {{{"pic", "a.png"}}}}});
  EXPECT_EQ(plain->getTimeLabel()->getString(), "5s");
}

TEST_F(SelfADAlertLayerTest, TapsOnTheAdOpenOnlyWebLinksAndAlwaysReport) {
  struct Case {
    const char* url;
    bool opens;
  };
  // One web link and two other schemes. A refused link must still send the clicked message, so
  // reporting does not depend on opening.
  for (const Case c : {Case{"https://example.org/app", true}, Case{"javascript:alert(1)", false},
                       Case{"file:///etc/passwd", false}}) {
    SCOPED_TRACE(c.url);
    heard.clear();
    opened.clear();
    auto alert = make({{"appDatas", {{{"pic", "a.png"}, {"url", c.url}}}}});
    // Each case taps twice, first the button and then the ad area; a web link is therefore opened
    // two times.
    tap(centreOf(*alert->getDownloadButton()));
    step(0.3);
    tap({320, 600});  // the ad area
    step(0.3);
    EXPECT_EQ(opened.size(), c.opens ? 2u : 0u);
    const auto all = names();
    EXPECT_EQ(std::count(all.begin(), all.end(), upper(ADTestAlertLayer::kEventClicked)), 2);
    alert->removeFromParent();
  }
  // The ad area plays no click sound (its sound names no file); the download button does.
  EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(), [](const std::string& s) { return s.starts_with("sound/click."); }),
            3);
}

TEST_F(SelfADAlertLayerTest, TheBackKeyAndTheDownloadButtonsPulseLeaveItOpen) {
  auto alert = make({{"appDatas", {{{"pic", "a.png"}}}}});
  // Together with the 0.016 s from make() this is 0.3 s, where the pulse has grown to 1.02.
  // Another 0.4 s brings it to 0.98 at 0.7 s.
  step(0.284);
  EXPECT_NEAR(alert->getDownloadButton()->getScale(), 1.02f, 0.001f);
  step(0.4);
  EXPECT_NEAR(alert->getDownloadButton()->getScale(), 0.98f, 0.001f);
  // The dialog turns the back key down even though this ad is not closed in any other way.
  EXPECT_FALSE(alert->backKeyOnClicked());
  EXPECT_FALSE(alert->getHiding());
}

}  // namespace
}  // namespace app::views::testing
