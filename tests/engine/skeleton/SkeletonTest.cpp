// Our skeleton format and its player: what the reader refuses, the packaged test skeleton,
// completions of one-shot and looping animations, the queue, the mix and the time scale.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "junqi_source_dir.h"

namespace engine {
namespace {

// One bone that turns 90 degrees over "swing" (1 s) and moves up 10 over "hop" (0.5 s).
const char* kSkeleton = R"({"skeleton": 1,
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 5}],
  "slots": [{"name": "arm", "bone": "arm", "frame": "arm.png"}],
  "animations": {
    "swing": {"duration": 1, "bones": {"arm": {"rotate": [[0, 0], [1, 90]]}}},
    "hop": {"duration": 0.5, "bones": {"arm": {"translate": [[0, 0, 0], [0.5, 0, 10]]}}}}})";

// Parses the sample and moves its data into a player, so each test starts from a fresh pose with
// no animation set.
SkeletonAnimation make() {
  auto parsed = parseSkeleton(kSkeleton);
  EXPECT_TRUE(parsed.data) << parsed.error;
  return SkeletonAnimation(std::move(*parsed.data));
}

TEST(SkeletonDataTest, RefusesBrokenFilesWithTheReason) {
  // Pairs an input with the exact error it must give. The texts are compared whole, so rewording a
  // message in the reader means changing it here too. Order matters in the parent case: b exists,
  // but is listed after the bone that names it. 1e300 is a valid JSON number that no float can
  // hold.
  const std::pair<const char*, const char*> cases[] = {
      {"", "not JSON"},
      {"[1]", "not a JSON object"},
      {R"({"skeleton": 2, "bones": [{"name": "a"}], "animations": {}})", "\"skeleton\" must be 1"},
      {R"({"skeleton": 1, "bones": [], "animations": {}})", "\"bones\" must list 1 to 64 bones"},
      {R"({"skeleton": 1, "bones": [{"name": "a", "parent": "b"}, {"name": "b"}], "animations": {}})",
       "bone \"a\" names a parent not listed before it"},
      {R"({"skeleton": 1, "bones": [{"name": "a"}, {"name": "a"}], "animations": {}})", "bone \"a\" twice"},
      {R"({"skeleton": 1, "bones": [{"name": "a", "x": 1e300}], "animations": {}})", "\"x\" is out of range"},
      {R"({"skeleton": 1, "bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "z", "frame": "f"}], "animations": {}})",
       "slot \"s\" names an unknown bone"},
      {R"({"skeleton": 1, "bones": [{"name": "a"}], "animations": {"x": {"duration": 0}}})",
       "animation \"x\" needs a duration above 0"},
      {R"({"skeleton": 1, "bones": [{"name": "a"}], "animations": {"x": {"duration": 1, "bones": {"a": {"rotate": [[0.5, 1], [0.2, 2]]}}}}})",
       "\"rotate\" key times must rise within the duration"},
      {R"({"skeleton": 1, "bones": [{"name": "a"}], "animations": {"x": {"duration": 1, "bones": {"a": {"translate": [[0, 1]]}}}}})",
       "a \"translate\" key needs 3 numbers"},
      {R"({"skeleton": 1, "bones": [{"name": "a"}], "animations": {"x": {"duration": 1, "bones": {"q": {}}}}})",
       "animation \"x\" moves an unknown bone"},
  };
  for (const auto& [text, why] : cases) {
    auto parsed = parseSkeleton(text);
    EXPECT_FALSE(parsed.data) << text;
    EXPECT_EQ(parsed.error, why) << text;
  }
}

TEST(SkeletonDataTest, ThePackagedTestSkeletonLoadsWithEveryBattleAnimation) {
  // FileUtils is shared by the whole process, so the resource root set here is dropped again at
  // the end, and other tests do not inherit it.
  FileUtils::getInstance().reset();
  FileUtils::getInstance().setDefaultResourceRootPath(std::string(JUNQI_SOURCE_DIR) + "/res");
  auto text = FileUtils::getInstance().getDataFromFile("spines/pet_001.json");
  ASSERT_TRUE(text);
  auto parsed = parseSkeleton(*text);
  ASSERT_TRUE(parsed.data) << parsed.error;
  // EXPECT rather than ASSERT lets one run list all the missing animations.
  for (const char* name : {"idle", "walk", "attack1", "attack2", "attack3", "dead"})
    EXPECT_NE(parsed.data->findAnimation(name), nullptr) << name;
  FileUtils::getInstance().reset();
}

TEST(SkeletonDataTest, KeysInterpolateLinearlyAndHoldOutside) {
  // A key starts with its time, then its value. At 1 s, half-way from 0.5 to 1.5, the result is
  // half-way from 10 to 30, so 20; before the first key and after the last the end values hold.
  // With no keys at all the last argument comes back, here 7.
  const std::vector<SkeletonKey> keys = {{0.5f, 10, 0}, {1.5f, 30, 0}};
  EXPECT_FLOAT_EQ(sampleKeys(keys, 0, false, 0), 10);
  EXPECT_FLOAT_EQ(sampleKeys(keys, 1, false, 0), 20);
  EXPECT_FLOAT_EQ(sampleKeys(keys, 9, false, 0), 30);
  EXPECT_FLOAT_EQ(sampleKeys({}, 1, false, 7), 7);
}

struct Completions {
  std::vector<std::string> names;
  void listen(SkeletonAnimation& s) {
    // The listener keeps a pointer to this object, which must therefore stay in place for as long
    // as the player may report.
    s.setCompleteListener([this](int, const std::string& name) { names.push_back(name); });
  }
};

TEST(SkeletonAnimationTest, OneShotCompletesOnceAndHandsOverToTheQueue) {
  SkeletonAnimation s = make();
  Completions c;
  c.listen(s);
  ASSERT_TRUE(s.setAnimation(0, "hop", false));
  // Waits behind hop instead of replacing it; the count covers waiting animations, not the current
  // one.
  ASSERT_TRUE(s.addAnimation(0, "swing", true));
  EXPECT_EQ(s.getQueuedCount(), 1u);
  // 0.4 s of the 0.5 s hop gives 10 * 0.4 / 0.5 = 8 upwards, and nothing has completed yet.
  s.advance(0.4f);
  EXPECT_TRUE(c.names.empty());
  EXPECT_FLOAT_EQ(s.getBoneNode("arm")->getPositionY(), 8);
  // Brings the total to 0.6 s, past the end of hop: its completion is reported and swing takes
  // over in the same step.
  s.advance(0.2f);
  EXPECT_EQ(c.names, std::vector<std::string>{"hop"});
  EXPECT_EQ(s.getCurrentAnimation(), "swing");
  // A looping animation completes at every lap.
  s.advance(1.0f);
  s.advance(1.0f);
  EXPECT_EQ(c.names, (std::vector<std::string>{"hop", "swing", "swing"}));
  // An unknown name is refused with false.
  EXPECT_FALSE(s.setAnimation(0, "fly", true));
}

TEST(SkeletonAnimationTest, TimeScaleAndMixShapeThePose) {
  SkeletonAnimation s = make();
  s.setTimeScale(2);
  s.setAnimation(0, "swing", false);
  // At double speed 0.25 s counts as 0.5 s, half of the turn to 90 degrees.
  s.advance(0.25f);
  EXPECT_FLOAT_EQ(s.getBoneNode("arm")->getRotation(), 45);
  // Half-way through a 0.2 s mix into "hop" the old rotation is half gone.
  s.setTimeScale(1);
  s.setMix("swing", "hop", 0.2f);
  // swing keeps running while it fades out, from 0.5 s to 0.6 s. hop has no rotate keys, so the
  // mix heads for the setup rotation of 0: 54 * (1 - 0.1 / 0.2) = 27. Once 0.2 s have passed,
  // nothing of swing is left.
  s.setAnimation(0, "hop", false);
  s.advance(0.1f);
  EXPECT_NEAR(s.getBoneNode("arm")->getRotation(), 27.0f, 0.01f);  // swing at 0.6 s is 54 degrees
  s.advance(0.2f);
  EXPECT_FLOAT_EQ(s.getBoneNode("arm")->getRotation(), 0);
}

TEST(SkeletonAnimationTest, ClearingAndSetupPoseStopEverything) {
  SkeletonAnimation s = make();
  Completions c;
  c.listen(s);
  s.setAnimation(0, "swing", true);
  s.advance(0.5f);
  // Stops swing in mid-lap without reporting a completion. The pose is then put back separately,
  // to the arm's own x of 5 and no rotation.
  s.clearTracks();
  s.setToSetupPose();
  EXPECT_EQ(s.getCurrentAnimation(), std::nullopt);
  EXPECT_FLOAT_EQ(s.getBoneNode("arm")->getRotation(), 0);
  EXPECT_FLOAT_EQ(s.getBoneNode("arm")->getPositionX(), 5);
  // Would be five laps of swing if the track were still running.
  s.advance(5);
  EXPECT_TRUE(c.names.empty());
}

TEST(SkeletonAnimationTest, AListenerMayRemoveTheNodeItHears) {
  Director::getInstance().reset();
  auto parent = Node::create();
  auto parsed = parseSkeleton(kSkeleton);
  auto s = SkeletonAnimation::createWithData(std::move(*parsed.data));
  parent->addChild(s);
  int heard = 0;
  s->setCompleteListener([&](int, const std::string&) {
    ++heard;
    parent->removeAllChildren();
  });
  s->setAnimation(0, "hop", true);
  SkeletonAnimation* raw = s.get();
  // Leaves the test without a reference of its own, so the removal inside the listener drops the
  // parent's hold while advance is still running. The check on getParent reads raw afterwards, so
  // the node has to outlive that call.
  s.reset();
  raw->advance(1.2f);  // two laps; the removal at the first ends the step
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(raw->getParent(), nullptr);
  Director::getInstance().reset();
}

}  // namespace
}  // namespace engine
