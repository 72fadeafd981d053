/*
 * Checks a typewriter effect: a typer attached to a label shows the first character at once, adds
 * one more per step time, and calls a done callback when the text is complete. The fixture runs a
 * scene on the director so that tests can advance time by hand. Skipping, or setting an empty
 * text, finishes without waiting for the steps.
 */
#include "src/app/ex/SplitLabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "src/app/ex/UpdateAgentFix.h"

namespace app::ex {
namespace {

class SplitLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    // A frame of zero seconds lets the director take up the scene without using any of the time
    // the tests measure.
    engine::Director::getInstance().mainLoop(0);
  }
  void TearDown() override { engine::Director::getInstance().reset(); }
  void step(double seconds) { engine::Director::getInstance().runFor(seconds); }

  std::shared_ptr<engine::Scene> scene;
};

TEST_F(SplitLabelTest, TypesOneCharacterPerStepThenCallsDone) {
  TTFLabelParams params;
  params.size = 20;
  auto label = createSplitLabel(nullptr, &params);
  ASSERT_TRUE(label);
  scene->addChild(label);
  // The typer hangs on the label as a child, so this raw pointer is good only while the label
  // lives.
  auto* typer = SplitLabel::of(*label);
  ASSERT_TRUE(typer);

  int done = 0;
  // Steps count characters, not bytes: each of the Chinese ones takes three bytes in UTF-8 and
  // must never be cut.
  typer->setShowString("红包a棋", [&] { ++done; });
  EXPECT_EQ(label->getString(), "红");
  EXPECT_GT(typer->getHeight(), 0);
  // The extra 0.001 keeps the clock just past each tick, so rounding cannot leave a later check
  // one character short.
  step(SplitLabel::kStepTime + 0.001);
  EXPECT_EQ(label->getString(), "红包");
  step(SplitLabel::kStepTime);
  EXPECT_EQ(label->getString(), "红包a");
  EXPECT_EQ(done, 0);
  step(SplitLabel::kStepTime);
  EXPECT_EQ(label->getString(), "红包a棋");
  EXPECT_EQ(done, 1);
  step(1);
  EXPECT_EQ(done, 1);  // once only
}

TEST_F(SplitLabelTest, SkipShowsEverythingAndStopsTyping) {
  auto label = engine::Label::create("", "", 20);
  scene->addChild(label);
  int done = 0;
  EXPECT_EQ(createSplitLabel(label, nullptr, std::string("abcdef")), label);
  auto* typer = SplitLabel::of(*label);
  ASSERT_TRUE(typer);
  typer->setShowString("abcdef", [&] { ++done; });
  step(SplitLabel::kStepTime + 0.001);
  EXPECT_EQ(label->getString(), "ab");
  typer->skipAction();
  EXPECT_EQ(label->getString(), "abcdef");
  EXPECT_EQ(done, 1);
  step(1);
  EXPECT_EQ(label->getString(), "abcdef");
  EXPECT_EQ(done, 1);

  // A second attach keeps the one typer.
  createSplitLabel(label);
  EXPECT_EQ(label->getChildrenCount(), 1u);
}

TEST_F(SplitLabelTest, DoneMayStartTheNextText) {
  auto label = createSplitLabel(engine::Label::create("", "", 20));
  scene->addChild(label);
  auto* typer = SplitLabel::of(*label);
  std::vector<std::string> finished;
  // The callback starts a new text from inside the typer's own call. The last character is already
  // on the label by then, so ab is recorded before xyz replaces it.
  typer->setShowString("ab", [&] {
    finished.push_back(label->getString());
    if (finished.size() == 1) typer->setShowString("xyz", [&] { finished.push_back(label->getString()); });
  });
  step(1);
  EXPECT_EQ(finished, (std::vector<std::string>{"ab", "xyz"}));
}

TEST(SplitLabel, NeedsALabelOrParameters) {
  EXPECT_EQ(createSplitLabel(nullptr, nullptr, std::string("x")), nullptr);
}

TEST(SplitLabel, AnEmptyTextIsDoneAtOnce) {
  auto label = createSplitLabel(engine::Label::create("old", "", 20));
  int done = 0;
  SplitLabel::of(*label)->setShowString("", [&] { ++done; });
  EXPECT_EQ(label->getString(), "");
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace app::ex
