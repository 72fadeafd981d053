// The rummy table layer: a deal played with synthetic touches, grouping and sorting, the
// time-out and coming back, the computers' turns on the scheduler, declarations and the next deal.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/views/alert/ScoreAlertLayer.h"
#include "tests/app/views/rummy/RummyTableScreenFixture.h"
#include "src/app/configs/BuildConfig.h"

namespace app::views::testing {
namespace {

using rummy::GameActId;
using rummy::GameStatus;

class RummyTableLayerTest : public RummyTest {
 protected:
  void SetUp() override {
    RummyTest::SetUp();
    addTableLayer();
  }
  bool shown(const char* name) {
    engine::Node* w = layer->widget(name);
    return w && w->isVisible();
  }
  std::vector<CardNode*> hand() { return layer->myUserNode()->getCardNodes(); }
  // The ids of the hand as the view groups it.
  std::vector<rummy::CardIds> viewGroups() {
    std::vector<rummy::CardIds> out;
    for (const auto& g : layer->getGroupNodes()) {
      if (g->getCardCount() == 0) continue;
      rummy::CardIds ids;
      for (CardNode* c : g->getCardNodes()) ids.push_back(c->getId());
      out.push_back(ids);
    }
    return out;
  }
  std::vector<rummy::CardIds> modelGroups() {
    std::vector<rummy::CardIds> out;
    for (const rummy::Group& g : table().player(kMe)->cardGroups.groups)
      if (!g.cards.empty()) out.push_back(g.cards);
    return out;
  }
  static rummy::CardIds sorted(rummy::CardIds ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
  }
};

TEST_F(RummyTableLayerTest, DealLaysOutTheHandPilesAndWildCard) {
  deal();
  ASSERT_NE(layer->myUserNode(), nullptr);
  EXPECT_FALSE(layer->isDealing());
  EXPECT_EQ(hand().size(), 13u);
  // The view's groups are the table's arrangement of the hand.
  EXPECT_EQ(viewGroups(), modelGroups());
  for (CardNode* c : hand()) {
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(c->isFaceUp());
  }
  // Every other seat has its view, the wild-card indicator lies sideways under the closed pile.
  EXPECT_NE(layer->userNode(-2), nullptr);
  EXPECT_NE(layer->userNode(-4), nullptr);
  ASSERT_NE(layer->laiziCard(), nullptr);
  EXPECT_FLOAT_EQ(layer->laiziCard()->getRotation(), -90);
  CardNode* top = layer->cardNode(data().closedDeck.front());
  EXPECT_TRUE(top->isVisible());
  EXPECT_FALSE(top->isFaceUp());
  EXPECT_EQ(top->getPosition(), layer->closedPos());
  EXPECT_TRUE(shown("btn_sort"));
  EXPECT_TRUE(layer->button("btn_menu")->isEnabled());
  // The awaited seat's timer runs to 30 s of server time from now.
  RummyUserNode* awaited = layer->userNode(data().waitUserId);
  ASSERT_NE(awaited, nullptr);
  EXPECT_EQ(awaited->getDeadline(), KVTime::shared().GetCurrentTime() + 30);
}

TEST_F(RummyTableLayerTest, AnActionDuringTheDealIsShown) {
  data().betType = 1;
  data().base = 1;
  data().pCount = 3;
  table().startTable(0);
  advance(1.0);
  table().responseOpenMatch(200, {{"match_id", 41}});
  step(0.1);
  ASSERT_TRUE(layer->isDealing());
  const int drawn = data().closedDeck.front();
  ASSERT_TRUE(table().doMopai(data().waitUserId, rummy::kDrawPile));
  // The cards are out before the first automatic step, a think after the deal.
  advance(1.0);
  ASSERT_FALSE(layer->isDealing());
  // The drawn card went to its seat and the next card lies on the closed pile.
  CardNode* top = layer->cardNode(data().closedDeck.front());
  EXPECT_TRUE(top->isVisible());
  EXPECT_EQ(top->getPosition(), layer->closedPos());
  CardNode* card = layer->cardNode(drawn);
  EXPECT_FALSE(card->isVisible() && card->getParent() == top->getParent() && card->getPosition() == layer->closedPos());
  EXPECT_EQ(layer->getWaitAct(), GameActId::discard);
}

TEST_F(RummyTableLayerTest, NoticeStripSitsInItsHolderAndALongShiftedTextSlidesLeft) {
  const std::string longText(60, 'W');
  struct Case {
    std::string text;
    bool shifted;
    bool slides;
  };
  for (const Case& c : {Case{"Short", false, false}, Case{"Short", true, false}, Case{longText, false, false},
                        Case{longText, true, true}}) {
    layer->showNotice(c.text, c.shifted);
    const float width = layer->widget("lab_notice")->getContentSize().width;
    const float x = layer->widget("node_notice")->getPositionX();
    if (c.slides) {
      ASSERT_GT(width, 240) << "the long text must be wider than the strip's room";
      EXPECT_FLOAT_EQ(x, 200 - width / 2 - 80);
    } else {
      EXPECT_FLOAT_EQ(x, 0) << c.text << " " << c.shifted;
    }
    EXPECT_FLOAT_EQ(layer->widget("img_notice_bg")->getContentSize().width, width + 60);
  }
}

TEST_F(RummyTableLayerTest, PlayerDrawsAndDiscardsWithTouches) {
  deal();
  ASSERT_TRUE(untilMyTurn());
  EXPECT_TRUE(shown("img_cd_glow"));
  EXPECT_TRUE(shown("btn_drop"));
  // A card tapped out of turn stays where it is in the model; the closed pile draws.
  tapNode(*layer->widget("img_closed"));
  EXPECT_EQ(table().player(kMe)->cards.size(), 14u);
  EXPECT_EQ(hand().size(), 14u);
  EXPECT_FALSE(shown("img_cd_glow"));
  // A second tap does nothing: the draw is already sent.
  tapNode(*layer->widget("img_closed"));
  EXPECT_EQ(table().player(kMe)->cards.size(), 14u);
  ASSERT_EQ(data().waitAct, GameActId::discard);
  step(0.5);

  // Two cards selected: Group shows, Discard does not, and a discard sends nothing.
  CardNode* first = hand().front();
  CardNode* last = hand().back();
  tapCardEdge(*first);
  EXPECT_TRUE(first->getSelected());
  EXPECT_TRUE(shown("btn_discard"));
  tapCardEdge(*last);
  EXPECT_FALSE(shown("btn_discard"));
  EXPECT_TRUE(shown("btn_group"));
  layer->disCardOnClicked();
  EXPECT_EQ(table().player(kMe)->cards.size(), 14u);
  EXPECT_FALSE(shown("btn_finish"));

  // One card: the Discard button sends it to the open pile.
  tapCardEdge(*last);
  const int id = first->getId();
  ASSERT_TRUE(shown("btn_discard"));
  tapNode(*layer->widget("btn_discard"));
  EXPECT_EQ(table().player(kMe)->cards.size(), 13u);
  EXPECT_EQ(data().openDeck.back(), id);
  EXPECT_EQ(hand().size(), 13u);
  step(0.3);
  EXPECT_EQ(first->getPosition(), layer->openPos());
  EXPECT_TRUE(first->isFaceUp());
  EXPECT_EQ(first->getLocalZOrder(), data().openDeck.size() >= 2 ? 2 : 3);
  EXPECT_EQ(viewGroups(), modelGroups());
  EXPECT_NE(data().waitUserId, kMe);
}

TEST_F(RummyTableLayerTest, GroupingMovesSelectedCardsIntoAFreeGroupAndRefusesWithoutOne) {
  deal();
  // Two cards from different groups go into the first empty group view, sorted.
  std::vector<rummy::CardIds> before = viewGroups();
  ASSERT_GE(before.size(), 2u);
  CardNode* a = layer->getGroupNodes()[0]->getCardNodes().front();
  CardNode* b = layer->getGroupNodes()[1]->getCardNodes().front();
  layer->tapCard(*a);
  layer->tapCard(*b);
  EXPECT_EQ(layer->getSelectedCount(), 2);
  layer->groupOnClicked();
  EXPECT_EQ(a->getGroup(), b->getGroup());
  EXPECT_EQ(a->getGroup()->getCardCount(), 2);
  EXPECT_FALSE(a->getSelected());
  EXPECT_EQ(viewGroups(), modelGroups());
  EXPECT_EQ(sorted(table().player(kMe)->cards), [&] {
    rummy::CardIds all;
    for (auto& g : viewGroups()) all.insert(all.end(), g.begin(), g.end());
    return sorted(all);
  }());

  // Every group view in use: the first two small groups merge and the selection takes the freed
  // view (with eight views for 14 cards there is always one, so no card is ever left out).
  std::vector<CardNode*> cards = hand();
  for (auto& g : layer->getGroupNodes()) g->delAllCards();
  for (std::size_t i = 0; i < cards.size(); ++i)
    layer->getGroupNodes()[i < 5 ? 0 : i < 7 ? 1 : i - 5]->addCard(*cards[i]);
  layer->refreshGroups();
  ASSERT_EQ(viewGroups().size(), 8u);
  GroupNode* g1 = layer->getGroupNodes()[1].get();
  GroupNode* g2 = layer->getGroupNodes()[2].get();
  CardNode* inG1 = g1->getCardNodes()[0];
  ASSERT_EQ(g1->getCardCount(), 2);
  CardNode* inG2 = g2->getCardNodes()[0];
  CardNode* x = layer->getGroupNodes()[0]->getCardNodes()[0];
  CardNode* y = g1->getCardNodes()[1];
  layer->tapCard(*x);
  layer->tapCard(*y);
  layer->groupOnClicked();
  EXPECT_EQ(inG1->getGroup(), g1);
  EXPECT_EQ(inG2->getGroup(), g1);
  EXPECT_EQ(x->getGroup(), g2);
  EXPECT_EQ(y->getGroup(), g2);
  EXPECT_EQ(hand().size(), 13u);
  EXPECT_EQ(viewGroups(), modelGroups());
  EXPECT_EQ(layer->getSelectedCount(), 0);
}

TEST_F(RummyTableLayerTest, SortingTakesTheTablesArrangement) {
  deal();
  layer->sortOnClicked();
  EXPECT_EQ(viewGroups(), modelGroups());
  EXPECT_EQ(hand().size(), 13u);
  // Sorting needs a deal in play.
  data().gameStatus = GameStatus::over;
  layer->getGroupNodes()[0]->delAllCards();
  layer->sortOnClicked();
  EXPECT_LT(hand().size(), 13u);
}

TEST_F(RummyTableLayerTest, TimeOutHandsThePlayerToAutoPlayAndComingBackRestoresTheTurn) {
  deal();
  ASSERT_TRUE(untilMyTurn());
  // Nobody touches anything for 30 s.
  for (int i = 0; i < 29; ++i) advance(1.0);
  EXPECT_FALSE(shown("pnl_back"));
  EXPECT_FALSE(table().player(kMe)->timeout);
  for (int i = 0; i < 8 && !shown("pnl_back"); ++i) advance(0.25);
  EXPECT_TRUE(shown("pnl_back"));
  EXPECT_TRUE(shown("node_timeout"));
  EXPECT_TRUE(shown("pnl_cards_mask"));
  EXPECT_TRUE(table().player(kMe)->timeout);
  EXPECT_TRUE(table().player(kMe)->autoPlay);
  EXPECT_FALSE(shown("btn_sort"));
  // The table plays the player's turn: the draw at once, the discard a think later.
  EXPECT_EQ(table().player(kMe)->cards.size(), 14u);
  EXPECT_EQ(data().waitAct, GameActId::discard);
  advance(1.1);
  EXPECT_NE(data().waitUserId, kMe);
  EXPECT_EQ(table().player(kMe)->cards.size(), 13u);
  EXPECT_EQ(viewGroups(), modelGroups());

  // Back at the table: the turn is the player's again when it comes round.
  tapNode(*layer->widget("btn_back"));
  EXPECT_FALSE(shown("pnl_back"));
  EXPECT_FALSE(table().player(kMe)->timeout);
  EXPECT_FALSE(table().player(kMe)->autoPlay);
  EXPECT_EQ(layer->getWaitUserId(), data().waitUserId);
  ASSERT_TRUE(untilMyTurn());
  tapNode(*layer->widget("img_open"));
  EXPECT_EQ(table().player(kMe)->cards.size(), 14u);
}

TEST_F(RummyTableLayerTest, AutoPlayPlaysWholeDealsToTheScoreBoardAndTheNextDeal) {
  if constexpr (app::kIsRelease) GTEST_SKIP() << "the auto-play button is a development tool";
  deal();
  layer->autoPlayOnClicked();
  EXPECT_TRUE(layer->getAutoFlag());
  EXPECT_EQ(layer->button("btn_auto")->isVisible(), true);
  bool boardSeen = false;
  for (int i = 0; i < 4000 && data().gameStatus != GameStatus::over; ++i) {
    advance(0.25);
    boardSeen = boardSeen || controller->getAlertRootLayer()->getAlertLayerWithId(AlertId::kScoreWindow);
  }
  ASSERT_EQ(data().gameStatus, GameStatus::over);
  EXPECT_TRUE(boardSeen || table().player(kMe)->dropped);
  // Every seat has declared or dropped; the notice counts down to the next deal.
  for (const rummy::Player& p : data().players) EXPECT_TRUE(p.declared || p.dropped) << p.userId;
  EXPECT_TRUE(layer->isNoticeShown());
  EXPECT_NE(layer->noticeText().find("The game will start in"), std::string::npos);
  // The count-down ends by opening the next match (no server here: the request is refused).
  advance(static_cast<double>(data().startTp - KVTime::shared().GetCurrentTime()) + 1.5);
  EXPECT_FALSE(layer->isNoticeShown());
  EXPECT_NE(data().gameStatus, GameStatus::over);
}

TEST_F(RummyTableLayerTest, PlayerFinishesDeclaresAndSeesTheScoreBoard) {
  deal();
  ASSERT_TRUE(untilMyTurn());
  layer->closedDeckOnClicked();
  ASSERT_EQ(data().waitAct, GameActId::discard);
  // The player holds four runs and one card more.
  using rummy::CardDeck;
  const auto run = [](int suit, int from, int to) {
    rummy::CardIds ids;
    for (int p = from; p <= to; ++p) ids.push_back(CardDeck::getOrderCard(suit, p, rummy::kDeckSize));
    return ids;
  };
  const std::vector<rummy::CardIds> runs = {run(1, 1, 3), run(2, 4, 6), run(3, 8, 10), run(4, 10, 13)};
  const int extra = CardDeck::getOrderCard(1, 9, rummy::kDeckSize);
  rummy::Player& me = *table().player(kMe);
  me.cards.clear();
  me.cardGroups.groups.clear();
  for (const auto& r : runs) {
    me.cards.insert(me.cards.end(), r.begin(), r.end());
    me.cardGroups.groups.push_back(table().deck().getGroupInfo(r));
  }
  me.cards.push_back(extra);
  me.cardGroups.groups.push_back(table().deck().getGroupInfo({extra}));
  layer->myUserNode()->refreshCards();
  ASSERT_EQ(viewGroups().size(), 5u);

  layer->tapCard(*layer->cardNode(extra));
  ASSERT_TRUE(shown("btn_finish"));
  tapNode(*layer->widget("btn_finish"));
  EXPECT_TRUE(table().player(kMe)->finished);
  EXPECT_EQ(data().gameStatus, GameStatus::finishing);
  EXPECT_TRUE(shown("btn_declare"));
  EXPECT_EQ(layer->noticeText(), kGroupAndDeclareNotice);
  // Only the finisher has the time to declare until it does.
  EXPECT_TRUE(layer->myUserNode()->isWaiting());
  for (std::int64_t id : {-2, -3, -4}) EXPECT_FALSE(layer->userNode(id)->isWaiting()) << id;

  // The finisher's declaration gives every seat still in its time; the computers then lay down
  // one a think apart, and a later declaration restarts nobody's time.
  tapNode(*layer->widget("btn_declare"));
  EXPECT_TRUE(table().player(kMe)->declared);
  EXPECT_FALSE(layer->myUserNode()->isWaiting());
  const std::int64_t deadline = KVTime::shared().GetCurrentTime() + 30;
  for (std::int64_t id : {-2, -3, -4}) EXPECT_EQ(layer->userNode(id)->getDeadline(), deadline) << id;
  EXPECT_EQ(layer->noticeText(), kWaitDeclareNotice);
  step(0.5);
  EXPECT_EQ(layer->cardNode(extra)->getPosition(), layer->finishPos());
  advance(1.0);
  int declared = 0;
  for (std::int64_t id : {-2, -3, -4}) {
    if (table().player(id)->declared) {
      ++declared;
      EXPECT_FALSE(layer->userNode(id)->isWaiting()) << id;
    } else {
      EXPECT_EQ(layer->userNode(id)->getDeadline(), deadline) << id;
    }
  }
  EXPECT_EQ(declared, 1);
  advance(5);
  for (std::int64_t id : {-2, -3, -4}) EXPECT_TRUE(table().player(id)->declared) << id;
  EXPECT_EQ(data().gameStatus, GameStatus::over);
  EXPECT_EQ(table().player(kMe)->cardGroups.gameScore, 0);
  auto* board = dynamic_cast<ScoreAlertLayer*>(controller->getAlertRootLayer()->getAlertLayerWithId(AlertId::kScoreWindow));
  ASSERT_NE(board, nullptr);
  step(0.05);
  ASSERT_NE(board->cell(1), nullptr);
  EXPECT_EQ(board->cell(1)->text("lab_game_score"), "0");
  EXPECT_TRUE(board->cell(1)->isShown("img_winner"));
  EXPECT_NE(board->timeoutLabel()->getString().find("The game will start in"), std::string::npos);
  EXPECT_NE(layer->noticeText().find("The game will start in"), std::string::npos);
}

TEST_F(RummyTableLayerTest, DroppingAtTheCardTableGoesToTheTableManager) {
  deal();
  layer->dropOnClicked();
  auto* alert = controller->getAlertRootLayer()->getAlertLayerWithId(AlertId::kDropLoseConfirm);
  ASSERT_NE(alert, nullptr);
  // The right button goes to the controller's routing, as a tap on it would.
  auto* routing = dynamic_cast<AlertRightClickHandler*>(alert->getTarget());
  ASSERT_NE(routing, nullptr);
  routing->alertDidClickedRight(*alert, nullptr);
  EXPECT_TRUE(table().player(kMe)->dropped);
  EXPECT_EQ(table().player(kMe)->cardGroups.gameScore, 20);
  step(0.1);
  EXPECT_FALSE(shown("btn_sort"));
}

TEST_F(RummyTableLayerTest, ACountDownThatHasPassedOpensTheNextMatchAtOnce) {
  deal();
  data().gameStatus = GameStatus::over;
  layer->updateRemTime(KVTime::shared().GetCurrentTime() - 1);
  EXPECT_FALSE(layer->isNoticeShown());
  EXPECT_EQ(data().gameStatus, GameStatus::none);
  // A player still away is left alone at the table with the Start button.
  data().gameStatus = GameStatus::over;
  table().player(kMe)->timeout = true;
  layer->updateRemTime(KVTime::shared().GetCurrentTime());
  EXPECT_TRUE(shown("btn_start"));
  EXPECT_EQ(data().players.size(), 1u);
}

}  // namespace
}  // namespace app::views::testing
