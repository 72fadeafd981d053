// The rummy table inside the table scene's layer: hidden at a chess table, laid over the board
// once a card table is seated, and fed the frame's bus messages.
#include <gtest/gtest.h>

#include "src/app/views/table/RummyTableHalf.h"
#include "src/app/views/table/TableMainLayer.h"
#include "tests/app/views/rummy/RummyTableScreenFixture.h"

namespace app::views::testing {
namespace {

class RummyTableHalfTest : public RummyTest {
 protected:
  void TearDown() override {
    tableRummyHalfMaker() = {};
    RummyTest::TearDown();
  }
  RummyTableLayer* rummyOf(TableMainLayer& frame) {
    for (const auto& child : frame.getChildren())
      if (auto* r = dynamic_cast<RummyTableLayer*>(child.get())) return r;
    return nullptr;
  }
};

TEST_F(RummyTableHalfTest, TheCardTableCoversTheChessBoardOnceSeated) {
  installRummyTableHalf();
  auto frame = mvc::LayerBase::create<TableMainLayer>();
  controller->getSceneRootLayer()->addChild(frame, 1);
  step(0.05);
  RummyTableLayer* rummy = rummyOf(*frame);
  ASSERT_NE(rummy, nullptr);
  EXPECT_FALSE(rummy->isVisible());

  data().betType = 1;
  data().pCount = 2;
  table().startTable(0);
  EXPECT_TRUE(rummy->isVisible());
  advance(1.0);
  table().responseOpenMatch(200, {{"match_id", 3}});
  advance(2.0);
  ASSERT_NE(rummy->myUserNode(), nullptr);
  EXPECT_EQ(rummy->myUserNode()->getCardNodes().size(), 13u);
  EXPECT_NE(rummy->userNode(-3), nullptr);
  // The frame's stop reaches the card table's count-down.
  rummy->updateRemTime(KVTime::shared().GetCurrentTime() + 9);
  EXPECT_TRUE(rummy->isNoticeShown());
  frame->stopAllHandlers();
  advance(1.0);
  EXPECT_EQ(rummy->noticeText(), "The game will start in 9 second(s)");
}

}  // namespace
}  // namespace app::views::testing
