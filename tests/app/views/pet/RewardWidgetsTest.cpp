// The reward item widgets: the button stack's geometry and what each button shows, the diamond
// price against the player's diamonds, the received item's icon or effect, the items pop-up's
// placing, offers and stamp.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "src/app/views/pet/GotItemAlertLayer.h"
#include "src/app/views/pet/RewardItemWidgets.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/views/pet/PetViewsTestSupport.h"

namespace app::views::pet::testing {
namespace {

using Align = AlertButtonsNode::Align;

// Makes bare buttons with no text, params or callback, keeping order and repeats, for tests that
// look at ids and places alone.
std::vector<AlertButtonDef> defs(std::vector<int> ids) {
  std::vector<AlertButtonDef> out;
  for (int id : ids) out.push_back({id, "", json::object(), nullptr});
  return out;
}

class RewardWidgetsTest : public PetViewsTest {};

TEST_F(RewardWidgetsTest, ButtonStackStandsCentredOrBelowTheTop) {
  struct Case {
    Align align;
    int count;
    std::vector<float> ys;
  };
  // Centred buttons stand 134 apart around 0, so button i of n is at ((n - 1) / 2 - i) x 134: two
  // give 67 and -67. From the top the pitch is 147 and the first is half a pitch down, at -73.5,
  // the next at -73.5 - 147 = -220.5.
  const Case cases[] = {
      {Align::Center, 1, {0}},
      {Align::Center, 2, {67, -67}},
      {Align::Center, 3, {134, 0, -134}},
      {Align::TopCenter, 2, {-73.5f, -220.5f}},
  };
  for (const Case& c : cases) {
    // The same known id is repeated count times, so the number of buttons is the one thing that
    // changes the geometry.
    AlertButtonsNode stack(defs(std::vector<int>(static_cast<std::size_t>(c.count), 98)), c.align);
    ASSERT_EQ(stack.getHolders().size(), c.ys.size());
    for (std::size_t i = 0; i < c.ys.size(); ++i) {
      const engine::Node& holder = *stack.getHolders()[i];
      EXPECT_FLOAT_EQ(holder.getPositionX(), 0);
      EXPECT_FLOAT_EQ(holder.getPositionY(), c.ys[i]) << c.count << " #" << i;
      EXPECT_EQ(holder.getContentSize(), (engine::Size{400, 137}));
      ASSERT_NE(stack.getButtonLayout(i), nullptr);
      // The layout sits in the middle of its 400 x 137 holder, hence 68.5.
      EXPECT_EQ(stack.getButtonLayout(i)->getPosition(), (engine::Vec2{200, 68.5f}));
    }
  }
}

// The unknown id 13 stands between two known ones. Its holder stays but has no child, and the
// third button remains at -134, the last place of a stack of three; with the slot dropped it would
// have moved up to -67.
TEST_F(RewardWidgetsTest, AnUnknownIdKeepsAnEmptySlotAndEveryKnownIdHasItsLayout) {
  AlertButtonsNode stack(defs({98, 13, 99}));
  ASSERT_EQ(stack.getHolders().size(), 3u);
  EXPECT_TRUE(stack.getHolders()[1]->getChildren().empty());
  EXPECT_FLOAT_EQ(stack.getHolders()[2]->getPositionY(), -134);
  for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 97, 98, 99}) {
    AlertButtonsNode one(defs({id}));
    ASSERT_NE(one.getButtonLayout(0), nullptr) << id;
    // Taps and enabling go through the child named "button", so a layout without it would show but
    // could not be used.
    EXPECT_NE(ex::findViewByName(*one.getButtonLayout(0), "button"), nullptr) << id;
  }
}

TEST_F(RewardWidgetsTest, ButtonsFillInTheirParamsAndCallBackWithThem) {
  // Set before the stack is built, because the progress text of button 8 takes its 4 from here.
  pets.passedTower = 4;
  std::vector<json> heard;
  // The callback writes into heard by reference, so heard is declared before the stack and
  // outlives it.
  auto stack = std::make_shared<AlertButtonsNode>(std::vector<AlertButtonDef>{
      {7, "", json{{"count", 3}}, [&](engine::Node*, const json& p) { heard.push_back(p); }},
      {8, "", json::object(), nullptr},
      {3, "", json{{"rate", 5}}, nullptr}});
  // Moves the stack's middle away from the corner so that the first button's world centre is on
  // screen for the tap.
  stack->setPosition({320, 569});
  open(stack);
  EXPECT_EQ(textOf(ex::findViewByName(*stack->getButtonLayout(0), "labRemain")), "剩余次数 : 3次");
  EXPECT_EQ(textOf(ex::findViewByName(*stack->getButtonLayout(1), "labProg")), "关卡进度 : 4/15");
  auto* rate = ex::findViewByName<engine::Sprite>(*stack->getButtonLayout(2), "spriteRate");
  ASSERT_NE(rate, nullptr);
  // The rate picks the picture by name: 5 gives "btn_word_5bei.png".
  EXPECT_EQ(rate->getResourceName(), "btn_word_5bei.png");
  tapNode(ex::findViewByName(*stack->getButtonLayout(0), "button"));
  ASSERT_EQ(heard.size(), 1u);
  // The callback receives the params of its own definition, here the count of 3, and it runs once
  // for one tap.
  EXPECT_EQ(heard[0], (json{{"count", 3}}));
  // A rebuilt stack holds only the new buttons.
  stack->resetData(defs({5}));
  EXPECT_EQ(stack->getHolders().size(), 1u);
  EXPECT_FLOAT_EQ(stack->getButtonLayout(0)->getScale(), 5);  // the stamp pops in
  // Long enough for the pop from scale 5 down to 1 to end.
  step(0.4);
  EXPECT_FLOAT_EQ(stack->getButtonLayout(0)->getScale(), 1);
}

// The comparison is strict: with 50 diamonds a price of 50 can be paid and keeps its colour, while
// 51 is one too many and turns red.
TEST_F(RewardWidgetsTest, ADiamondPriceTurnsRedOnlyWhenTheDiamondsAreTooFew) {
  pets.diamond = 50;
  const engine::Color4B red{255, 91, 66, 255};
  AlertButtonsNode enough(std::vector<AlertButtonDef>{{2, "", json{{"diamond", 50}, {"rate", 2}}, nullptr}});
  // Two diamond buttons share one stack, the first too dear and the second affordable, so a label
  // or colour kept once per stack instead of once per button would show up here.
  AlertButtonsNode short_(std::vector<AlertButtonDef>{{2, "", json{{"diamond", 51}, {"rate", 2}}, nullptr},
                                                      {2, "", json{{"diamond", 7}, {"rate", 2}}, nullptr}});
  ASSERT_NE(enough.getPriceLabel(0), nullptr);
  EXPECT_EQ(textOf(enough.getPriceLabel(0)), "50");
  EXPECT_NE(textColorOf(enough.getPriceLabel(0)), red);
  EXPECT_EQ(textColorOf(short_.getPriceLabel(0)), red);
  // Each diamond button shows its own price.
  EXPECT_EQ(textOf(short_.getPriceLabel(1)), "7");
  EXPECT_NE(textColorOf(short_.getPriceLabel(1)), red);
}

// An item is drawn in one of two ways. Id 202 gets a still picture and no effect, id 101 an effect
// and no picture. An id known to neither falls back to the empty picture, and a missing count
// reads as 0, so incomplete data still gives a node.
TEST_F(RewardWidgetsTest, RedDiamondsShowTheirIconAndGoldItsLoopingEffect) {
  GotItemNode cash(json{{"itemData", {{"id", 202}, {"count", 1234}}}});
  auto* icon = dynamic_cast<engine::ui::ImageView*>(cash.getIcon());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->getRenderFile(), "icon_hongbao.png");
  EXPECT_EQ(cash.getEffect(), nullptr);
  // Amounts are grouped in thousands, so 1234 reads "1,234".
  EXPECT_EQ(textOf(cash.getValueLabel()), "1,234");

  GotItemNode gold(json{{"itemData", {{"id", 101}, {"count", 5}}}});
  EXPECT_EQ(gold.getIcon(), nullptr);
  EXPECT_NE(gold.getEffect(), nullptr);
  GotItemNode unknown(json{{"itemData", {{"id", 777}}}});
  EXPECT_EQ(dynamic_cast<engine::ui::ImageView*>(unknown.getIcon())->getRenderFile(), "img_empty.png");
  EXPECT_EQ(textOf(unknown.getValueLabel()), "0");
}

// The label is placed as soon as the rate is set, half the amount's width plus 50 to the right of
// the middle, so a longer amount pushes it outwards. Its text stays empty until the pop begins,
// which has happened by 0.25 s.
TEST_F(RewardWidgetsTest, TheRatePopsBesideTheAmount) {
  auto item = std::make_shared<GotItemNode>(json{{"itemData", {{"id", 202}, {"count", 10}}}});
  // The node has to be in the running scene, since the delayed text needs frames to pass.
  open(item);
  item->setRwRate(3);
  EXPECT_FLOAT_EQ(item->getRateLabel()->getPositionX(), widthOf(item->getValueLabel()) / 2 + 50);
  EXPECT_EQ(item->getRateLabel()->getString(), "");
  step(0.25);
  EXPECT_EQ(item->getRateLabel()->getString(), "x3");
}

TEST_F(RewardWidgetsTest, AnItemNodeShowsItsFrameAndCountOnlyWithAnItem) {
  ItemNode node(true);
  EXPECT_EQ(node.getContentSize(), (engine::Size{120, 120}));
  node.resetData(ItemData(json{{"id", 202}, {"count", 12345}}));
  EXPECT_TRUE(node.getFrameSprite()->isVisible());
  EXPECT_TRUE(node.getCountLabel()->isVisible());
  EXPECT_EQ(node.getCountLabel()->getString(), "12,345");
  // Clearing the item hides the frame and the count again; without this a reused node would keep
  // the look of its last item.
  node.resetData(std::nullopt);
  EXPECT_FALSE(node.getFrameSprite()->isVisible());
  EXPECT_FALSE(node.getCountLabel()->isVisible());
}

// ---- the items pop-up ----

class GotItemAlertLayerTest : public PetViewsTest {
 protected:
  // The origin decides between offering a video and a plain confirmation, so it is the one thing
  // tests vary besides the items. The default 0 stands for no particular dialog.
  GotItemAlertLayer& openPopup(json items, int from = 0) {
    return open(std::make_shared<GotItemAlertLayer>(json{{"data", items}, {"pos", 7}, {"fromAlertId", from}}));
  }
  // Tells which single button the pop-up shows. It gives -1 when there is no stack or not exactly
  // one button, and 0 when the one button is none of the three ids looked for, so a failed
  // comparison says which case it was.
  static int stackId(GotItemAlertLayer& popup) {
    auto* stack = popup.getButtons();
    if (!stack || stack->getHolders().size() != 1) return -1;
    engine::Node* layout = stack->getButtonLayout(0);
    // The layout node is named after its file path without the leading folder, so the path for
    // each id is cut by that prefix before the two are compared.
    for (int id : {3, 5, 98})
      if (layout && layout->getName() == AlertButtonsNode::layoutOf(id)->substr(std::string("ccs/app/public/").size()))
        return id;
    return 0;
  }
};

// The row stays centred for each count: one item is at w / 2, two are 166 to either side of it,
// and three are at -332, 0 and +332 from it.
TEST_F(GotItemAlertLayerTest, ItemsStand332ApartAroundThePanelsMiddle) {
  for (std::size_t n : {1u, 2u, 3u}) {
    json items = json::array();
    for (std::size_t i = 0; i < n; ++i) items.push_back({{"id", 202}, {"count", 100}});
    auto& popup = openPopup(items);
    // The width is read from the loaded panel, so the check still holds if the layout is resized.
    const float w = popup.find("pnlMain")->getContentSize().width;
    ASSERT_EQ(popup.getItemNodes().size(), n);
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_FLOAT_EQ(popup.getItemNodes()[i]->getPositionX(),
                      w / 2 - (static_cast<float>(n) - 1) / 2 * 332 + static_cast<float>(i) * 332) << n;
    EXPECT_EQ(popup.find("btnItem"), nullptr);  // the template is gone
    // Takes the pop-up off the scene before the next count is opened; keep itself is replaced by
    // that next call.
    keep->removeFromParent();
  }
}

// The item id alone selects the node type. Id 1005 becomes an egg of level 5 with the level in its
// text, while 101 beside it stays a plain item, so both kinds can share a row.
TEST_F(GotItemAlertLayerTest, AnEggIsShownByTheEggNode) {
  auto& popup = openPopup(json::array({{{"id", 101}, {"count", 50}}, {{"id", 1005}, {"count", 1}}}));
  ASSERT_EQ(popup.getItemNodes().size(), 2u);
  EXPECT_EQ(dynamic_cast<GotEggNode*>(popup.getItemNodes()[0].get()), nullptr);
  ASSERT_NE(dynamic_cast<GotEggNode*>(popup.getItemNodes()[1].get()), nullptr);
  EXPECT_EQ(textOf(popup.getItemNodes()[1]->getValueLabel()), "5级蛋 x1");
}

TEST_F(GotItemAlertLayerTest, OpenedElsewhereItConfirmsHasNoCloseButtonAndHearsNothing) {
  auto& popup = openPopup(json::array({{{"id", 101}, {"count", 50}}}), 40);
  EXPECT_FALSE(popup.isVideoOffered());
  EXPECT_EQ(stackId(popup), 98);
  EXPECT_EQ(popup.find("btnClose"), nullptr);
  // Even a successful reply must leave this pop-up alone: it made no offer, so the reply belongs
  // to somebody else.
  sendMsg("responseSignAdAward", json{{"code", 200}});
  EXPECT_FALSE(popup.isStamped());
}

// The button goes from 3, the video, to 5, the stamp, once the reward is granted. A reply counts
// when both its code is 200 and its actId is this dialog's own.
TEST_F(GotItemAlertLayerTest, FromTheDailySignItOffersTheVideoAndStampsOnItsOwnDiamondReply) {
  auto& popup = openPopup(json::array({{{"id", 202}, {"count", 50}}, {{"id", 101}, {"count", 9}}}), 54);
  ASSERT_TRUE(popup.isVideoOffered());
  EXPECT_EQ(stackId(popup), 3);
  EXPECT_NE(popup.find("btnClose"), nullptr);
  // The two replies to be ignored, one for another actId and one with code 500, come before the
  // good one, because a stamp already set would hide a wrong match.
  sendMsg("responseChangeDiamond", json{{"code", 200}, {"actId", kAdPosSign + 1}});
  EXPECT_FALSE(popup.isStamped());
  sendMsg("responseChangeDiamond", json{{"code", 500}, {"actId", kAdPosSign}});
  EXPECT_FALSE(popup.isStamped());
  sendMsg("responseChangeDiamond", json{{"code", 200}, {"actId", kAdPosSign}});
  EXPECT_TRUE(popup.isStamped());
  EXPECT_EQ(stackId(popup), 5);
}

TEST_F(GotItemAlertLayerTest, ARefusedVideoOfferConfirmsInstead) {
  // Set before opening, because the offer is asked for while the pop-up is being set up. The
  // origin is still 54, so the refusal alone makes the difference.
  pets.offerVideo = false;
  auto& popup = openPopup(json::array({{{"id", 202}, {"count", 50}}}), 54);
  EXPECT_EQ(stackId(popup), 98);
  EXPECT_EQ(popup.find("btnClose"), nullptr);
}

TEST_F(GotItemAlertLayerTest, AVideoThatCannotStartGivesItsButtonBackAtOnce) {
  // No ad manager runs here, so the video cannot start.
  auto& popup = openPopup(json::array({{{"id", 101}, {"count", 50}}}), 54);
  engine::Node* button = ex::findViewByName(*popup.getButtons()->getButtonLayout(0), "button");
  // Called directly instead of by a tap, and no time passes before the check, so the button has to
  // be enabled again by the time the call returns.
  popup.videoOnClicked(button, json{{"rate", 3}});
  EXPECT_TRUE(isEnabled(button));
}

}  // namespace
}  // namespace app::views::pet::testing
