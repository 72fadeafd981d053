// The score board, its cells and the table menu.
#include <gtest/gtest.h>

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/views/alert/MenuAlertLayer.h"
#include "src/app/views/alert/ScoreAlertLayer.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "src/app/views/alert/RummyTableServices.h"
#include "tests/app/views/rummy/RummyTableScreenFixture.h"

namespace app::views::testing {
namespace {

using rummy::CardDeck;

// The fixture adds no table layer here: cells, board and menu work on the table data each test
// writes itself, and alerts are read back from the controller's alert root layer.
class ScoreAndMenuTest : public RummyTest {
 protected:
  // Seats the player and two computers with made-up hands.
  void seat() {
    data().players.clear();
    for (std::int64_t id : {kMe, std::int64_t{-2}, std::int64_t{-3}}) {
      rummy::Player p;
      p.userId = id;
      p.name = id == kMe ? "Me" : "Guest" + std::to_string(-id);
      p.cards = {CardDeck::getOrderCard(1, 2, 0), CardDeck::getOrderCard(1, 3, 0), CardDeck::getOrderCard(1, 4, 0),
                 CardDeck::getOrderCard(2, 9, 0)};
      rummy::Group run = table().deck().getGroupInfo({p.cards[0], p.cards[1], p.cards[2]});
      rummy::Group rest = table().deck().getGroupInfo({p.cards[3]});
      p.cardGroups.groups = {run, rest};
      // The list stores a copy of p, so later changes must go through player() to reach the table.
      data().players.push_back(p);
    }
  }
  // Dereferences the lookup without a null check, so seat() has to run first and the id must be
  // one it seated.
  rummy::Player& player(std::int64_t id) { return *table().player(id); }
  // Builds a cell outside any board. Passing kMe as the last argument tells the cell which seat is
  // the player's own, which matters when a false declaration hides the other hands.
  ScoreCellNode cell(std::int64_t id, int betType = 1) { return ScoreCellNode(table(), id, betType, kMe); }
  AlertRootLayer& alerts() { return *controller->getAlertRootLayer(); }
};

TEST_F(ScoreAndMenuTest, CellsShowTheSeatsDeclarationResultAndCards) {
  seat();
  // The first group of fields is written to the seat or passed to the cell, and the strings,
  // winner, waiting and faceDown are what the cell must then show.
  struct Case {
    const char* what;
    std::int64_t seat;
    bool declared, dropped, finished;
    int gameScore;
    std::int64_t total;
    int betType;
    // Passed to refresh() rather than stored on the player. It turns a hand face down only where
    // the seat is neither the player's own nor finished, as the last three rows show.
    bool finishErr;
    const char* result;
    bool winner, waiting;
    const char* score;
    const char* totalText;
    int faceDown;  // -1: melds (face up)
  };
  // An undeclared seat shows dashes even though its score of 40 is already in the model. At bet
  // type 1 the total keeps its last three digits together and splits the rest in twos, so 123456
  // reads 1,23,456. At bet type 2 it is divided by 100, so 12345 reads 123.45.
  const Case cases[] = {
      {"winner", -2, true, false, true, 0, 60, 1, false, "", true, false, "0", "60", -1},
      {"loser", -3, true, false, false, 35, -35, 1, false, "Lost", false, false, "35", "-35", -1},
      {"dropped", -3, true, true, false, 20, -20, 1, false, "Dropped", false, false, "20", "-20", 4},
      {"not declared", -2, false, false, false, 40, 0, 1, false, "", false, true, "---", "---", -1},
      {"chips in groups of three", -2, true, false, false, 12, 123456, 1, false, "Lost", false, false, "12", "1,23,456", -1},
      {"money in hundredths", -2, true, false, false, 12, 12345, 2, false, "Lost", false, false, "12", "123.45", -1},
      {"false declaration hides the others' cards", -3, true, false, false, 30, -30, 1, true, "Lost", false, false, "30", "-30", 4},
      {"but never the player's own", kMe, true, false, false, 30, -30, 1, true, "Lost", false, false, "30", "-30", -1},
      {"a finished seat keeps its melds", -2, true, false, true, 0, 80, 1, true, "", true, false, "0", "80", -1},
  };
  for (const Case& c : cases) {
    // The rows reuse the same seats, so each one writes all five fields; a field left out would
    // carry over from an earlier row.
    rummy::Player& p = player(c.seat);
    p.declared = c.declared;
    p.dropped = c.dropped;
    p.finished = c.finished;
    p.cardGroups.gameScore = c.gameScore;
    p.cardGroups.totalScore = c.total;
    ScoreCellNode n = cell(c.seat, c.betType);
    n.refresh(c.finishErr);
    EXPECT_EQ(n.text("lab_username"), p.name) << c.what;
    EXPECT_EQ(n.text("lab_result"), c.result) << c.what;
    EXPECT_EQ(n.isShown("img_winner"), c.winner) << c.what;
    EXPECT_EQ(n.isShown("lab_waiting"), c.waiting) << c.what;
    EXPECT_EQ(n.text("lab_game_score"), c.score) << c.what;
    EXPECT_EQ(n.text("lab_total_score"), c.totalText) << c.what;
    // A waiting cell lays out no cards at all. Otherwise the four cards of seat() appear either as
    // its two groups, face up, or with all four face down.
    if (c.waiting) {
      EXPECT_EQ(n.cardCount(), 0) << c.what;
    } else if (c.faceDown < 0) {
      EXPECT_EQ(n.groupCount(), 2) << c.what;
      EXPECT_EQ(n.cardCount(), 4) << c.what;
      EXPECT_EQ(n.faceDownCount(), 0) << c.what;
    } else {
      EXPECT_EQ(n.faceDownCount(), c.faceDown) << c.what;
    }
  }
}

TEST_F(ScoreAndMenuTest, BoardShowsGameIdJokerAndCountsDownToTheNextHand) {
  seat();
  data().roomId = 1;
  data().tableId = 63;
  data().matchId = 9;
  data().laizi = 60;
  data().gameStatus = rummy::GameStatus::over;
  // The start time is in seconds of the server clock and is set before the board opens, as the
  // first text already counts from it.
  data().startTp = KVTime::shared().GetCurrentTime() + 5;
  auto* board = dynamic_cast<ScoreAlertLayer*>(alerts().showScoreAlert());
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->getId(), AlertId::kScoreWindow);
  step(0.05);
  // The game id joins room, table and match with underscores.
  EXPECT_EQ(board->gameIdLabel()->getString(), "1_63_9");
  EXPECT_EQ(board->jokerImage()->getRenderFile(), "card-6.png");
  ASSERT_NE(board->cell(3), nullptr);
  EXPECT_EQ(board->getGrid()->getCellNumber(), 3);
  EXPECT_EQ(board->timeoutLabel()->getString(), "The game will start in 5 second(s)");
  advance(1.0);
  EXPECT_EQ(board->timeoutLabel()->getString(), "The game will start in 4 second(s)");
  // One second and then four more use up the five, and the board closes by itself at zero.
  advance(4.0);
  EXPECT_EQ(alerts().getAlertLayerWithId(AlertId::kScoreWindow), nullptr);
}

TEST_F(ScoreAndMenuTest, BoardWaitsForDeclarationsAndRefreshesOnEachOne) {
  seat();
  data().gameStatus = rummy::GameStatus::finishing;
  data().tableId = 0;
  data().matchId = 0;
  auto* board = dynamic_cast<ScoreAlertLayer*>(alerts().showScoreAlert());
  ASSERT_NE(board, nullptr);
  step(0.05);
  // Table and match ids of zero are left blank, but their underscores stay.
  EXPECT_EQ(board->gameIdLabel()->getString(), "0__");
  EXPECT_EQ(board->timeoutLabel()->getString(), kScoreWaitText);
  ASSERT_NE(board->cell(2), nullptr);
  EXPECT_EQ(board->cell(2)->text("lab_game_score"), "---");
  player(-2).declared = true;
  player(-2).cardGroups.gameScore = 17;
  // The message carries no score, so the model is changed first and the cell reads the 17 from the
  // table when the message arrives.
  sendMsg("event_game_action", {{"curAct", rummy::GameActId::declare}, {"actType", 0}, {"curUserId", -2}});
  EXPECT_EQ(board->cell(2)->text("lab_game_score"), "17");
  // Every seat has declared: the count-down starts.
  data().startTp = KVTime::shared().GetCurrentTime() + 3;
  // The test leaves gameStatus at finishing, so it is this message, with actType 1 in place of 0,
  // that ends the waiting text. The start time must be in place before it is sent.
  sendMsg("event_game_action", {{"curAct", rummy::GameActId::declare}, {"actType", 1}, {"curUserId", kMe}});
  EXPECT_EQ(board->timeoutLabel()->getString(), "The game will start in 3 second(s)");
}

TEST_F(ScoreAndMenuTest, MenuRefusesWhileOpeningAndWarnsOfTheCostInPlay) {
  seat();
  data().gameStatus = rummy::GameStatus::opening;
  auto* menu = dynamic_cast<MenuAlertLayer*>(alerts().showMenuAlert());
  ASSERT_NE(menu, nullptr);
  menu->leaveOnClicked();
  step(0.05);
  // A count of zero means that the menu has gone as well and that no leave alert took its place.
  EXPECT_EQ(alerts().getAlertCount(), 0);

  // In play at a chip table: the leave alert carries the cost in chips.
  data().gameStatus = rummy::GameStatus::playing;
  data().matchStatus = 1;
  data().betType = 1;
  data().base = 2;
  data().curRound = 3;
  // The first menu is gone from the layer, so a new one is opened and the old pointer is not used
  // again.
  menu = dynamic_cast<MenuAlertLayer*>(alerts().showMenuAlert());
  ASSERT_NE(menu, nullptr);
  menu->leaveOnClicked();
  step(0.05);
  auto* leave = dynamic_cast<NormalAlertLayer*>(alerts().getAlertLayerWithId(AlertId::kLeaveLoseTable));
  ASSERT_NE(leave, nullptr);
  // At base 2 the loss of 80 comes to 40 for each unit of base.
  EXPECT_EQ(rummyui::cashText(table().getDropLostCash(), 1), "80 chips");
  EXPECT_EQ(rummyui::cashText(12345, rummy::kBetCash), "₹123.45");
}

TEST_F(ScoreAndMenuTest, MenuOutOfPlayStopsTheTableAndLeaves) {
  seat();
  // Being a node as well as a TableHandlers lets it sit in the scene and serve as the menu's
  // target; it only counts the stops.
  struct Stopper : TableHandlers, engine::Node {
    void stopAllHandlers() override { ++stops; }
    int stops = 0;
  };
  auto target = std::make_shared<Stopper>();
  scene->addChild(target);
  data().gameStatus = rummy::GameStatus::over;
  data().matchStatus = 2;
  auto* menu = dynamic_cast<MenuAlertLayer*>(alerts().showMenuAlert());
  ASSERT_NE(menu, nullptr);
  // The target has to be set before the click, since the click is what calls it.
  menu->setTarget(target.get());
  // seat() placed three players, so the four found afterwards show that the table was seated anew.
  menu->switchOnClicked();
  step(0.05);
  EXPECT_EQ(target->stops, 1);
  // Switching seats a new table with new computer players.
  EXPECT_EQ(data().players.size(), 4u);
  EXPECT_EQ(data().gameStatus, rummy::GameStatus::over);
}

}  // namespace
}  // namespace app::views::testing
