// The Chinese-chess half of the table layer, driven by synthetic touches: the view's grid is
// checked against the table-game manager's after every move.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "tests/app/tablescreen/TableTestSupport.h"

namespace app::testing {
namespace {

using xiangqi::GridCell;
using xiangqi::QI_HEIZI;
using xiangqi::QI_HONGZI;

class TableChessTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    main = enterTable();
    ASSERT_NE(main, nullptr);
  }
  static ChessManager& model() { return getChessManager(); }
  engine::Vec2 worldOf(int row, int col, engine::Vec2 offset = {}) const {
    return main->getBoardPanel()->convertToWorldSpace(main->getCellPos(row, col) + offset);
  }
  void tapCell(int row, int col, engine::Vec2 offset = {}) {
    tap(worldOf(row, col, offset));
    step(0.02);
  }
  // Every piece view stands on its cell of the view's grid and the grid is the model's.
  void expectViewMatchesModel() {
    const auto& vis = main->getVis();
    EXPECT_EQ(vis, model().getGameData().vis);
    std::set<int> onBoard;
    for (int r = 1; r <= xiangqi::kGridRows; ++r)
      for (int c = 1; c <= xiangqi::kGridCols; ++c) {
        const int id = vis[r][c];
        if (id == 0) continue;
        onBoard.insert(id);
        auto* piece = main->getPiece(id);
        ASSERT_NE(piece, nullptr) << id;
        EXPECT_TRUE(piece->isVisible()) << "piece " << id;
        EXPECT_NEAR(piece->getPosition().x, main->getCellPos(r, c).x, 0.01) << "piece " << id;
        EXPECT_NEAR(piece->getPosition().y, main->getCellPos(r, c).y, 0.01) << "piece " << id;
      }
    for (int id = 1; id <= 32; ++id) {
      if (onBoard.count(id)) continue;
      EXPECT_FALSE(main->getPiece(id)->isVisible()) << "captured piece " << id;
    }
  }
  // The first of the player's pieces that can move, with its first destination.
  std::pair<GridCell, GridCell> firstPlayerMove() const {
    const auto& vis = main->getVis();
    for (int r = 10; r >= 1; --r)
      for (int c = 1; c <= 9; ++c) {
        const int id = vis[r][c];
        if (id == 0 || main->getPiece(id)->getData().value("owner", 0) != QI_HONGZI) continue;
        auto to = model().getCanMove(vis, r, c);
        if (!to.empty()) return {{r, c}, to.front()};
      }
    return {};
  }
  bool markerOn(const char* name, int row, int col) const {
    auto* marker = ex::findViewByName(*main->getBoardPanel(), name);
    return marker && marker->isVisible() && std::abs(marker->getPosition().x - main->getCellPos(row, col).x) < 0.01f &&
           std::abs(marker->getPosition().y - main->getCellPos(row, col).y) < 0.01f;
  }
  std::string levelText() const { return ex::findViewByName<engine::ui::Text>(*main, "lab_level")->getString(); }

  views::TableMainLayer* main = nullptr;
};

TEST_F(TableChessTest, ThePlayersBoardIsTurnedSoRedSitsAtTheBottom) {
  EXPECT_EQ(main->getMyQi(), QI_HONGZI);
  EXPECT_NEAR(main->getCellPos(10, 9).x, 48, 0.001);
  EXPECT_NEAR(main->getCellPos(10, 9).y, 284, 0.001);
  EXPECT_NEAR(main->getCellPos(1, 1).x, 592, 0.001);
  EXPECT_NEAR(main->getCellPos(1, 1).y, 853.97, 0.01);
  // Unturned, for a black player, row 1 column 1 is the bottom-left corner.
  EXPECT_NEAR(views::TableMainLayer::absPos(1, 1).x, 48, 0.001);
  EXPECT_NEAR(views::TableMainLayer::absPos(1, 1).y, 284, 0.001);
  expectViewMatchesModel();
  EXPECT_EQ(levelText(), "Level:2");
  // The red king (id 21) stands in the middle of the bottom rank.
  EXPECT_NEAR(main->getPiece(21)->getPosition().x, 48 + 4 * 68, 0.01);
  EXPECT_NEAR(main->getPiece(21)->getPosition().y, 284, 0.01);
}

TEST_F(TableChessTest, ATapSelectsACellOnlyWithinThirtyUnitsOnBothAxes) {
  // Red's left cannon, row 8 column 8.
  struct Case {
    engine::Vec2 offset;
    bool hits;
  };
  const Case cases[] = {
      {{0, 0}, true},          {{29.9f, 0}, true},  {{-29.9f, 0}, true},   {{0, 29.9f}, true},
      {{0, -29.9f}, true},     {{29.9f, 29.9f}, true}, {{30, 0}, false},   {{-30, 0}, false},
      {{0, 30}, false},        {{0, -30}, false},   {{30, 30}, false},     {{29.9f, 30}, false},
  };
  for (const Case& c : cases) {
    main->reloadView();
    tapCell(8, 8, c.offset);
    EXPECT_EQ(main->getSelectedRow(), c.hits ? 8 : -1) << c.offset.x << ", " << c.offset.y;
    EXPECT_EQ(main->getSelectedCol(), c.hits ? 8 : -1) << c.offset.x << ", " << c.offset.y;
  }
  // Neighbouring windows never meet: halfway between two cells hits nothing.
  main->reloadView();
  tap(worldOf(7, 9, {34, 0}));
  step(0.02);
  EXPECT_EQ(main->getSelectedRow(), -1);
}

TEST_F(TableChessTest, SelectionShowsTheDestinationsAndMovesToAnotherOwnPiece) {
  // The other side's pieces and empty cells select nothing.
  tapCell(1, 1);
  tapCell(5, 5);
  EXPECT_EQ(main->getSelectedRow(), -1);

  tapCell(8, 8);
  auto* cannon = main->getPiece(main->getVis()[8][8]);
  EXPECT_TRUE(cannon->part("img_luoxia")->isVisible());
  step(0.1);
  EXPECT_TRUE(cannon->part("img_shadow")->isVisible());
  EXPECT_FALSE(cannon->part("img_normal")->isVisible());
  auto expected = model().getCanMove(main->getVis(), 8, 8);
  auto dots = main->getHintDots();
  ASSERT_EQ(dots.size(), expected.size());
  for (std::size_t i = 0; i < dots.size(); ++i) {
    const engine::Vec2 at = main->getCellPos(expected[i].row, expected[i].col) - engine::Vec2{48, 284};
    EXPECT_NEAR(dots[i]->getPosition().x, at.x, 0.01);
    EXPECT_NEAR(dots[i]->getPosition().y, at.y, 0.01);
  }

  // Another own piece takes the selection and its own dots; the cannon rests again.
  tapCell(10, 8);  // red's left knight
  EXPECT_EQ(main->getSelectedRow(), 10);
  EXPECT_EQ(main->getSelectedCol(), 8);
  EXPECT_TRUE(cannon->part("img_normal")->isVisible());
  EXPECT_FALSE(cannon->part("img_luoxia")->isVisible());
  EXPECT_EQ(main->getHintDots().size(), model().getCanMove(main->getVis(), 10, 8).size());
  // The selected piece again: its dots are drawn afresh.
  tapCell(10, 8);
  EXPECT_EQ(main->getHintDots().size(), 2u);

  // A destination the rules refuse keeps the selection and changes nothing.
  tapCell(5, 8);
  EXPECT_EQ(main->getSelectedRow(), 10);
  expectViewMatchesModel();
  EXPECT_TRUE(model().chess().history().empty());
}

TEST_F(TableChessTest, AGameAgainstTheComputerKeepsTheViewOnTheModel) {
  for (int turn = 0; turn < 8 && model().getGameData().status == 1; ++turn) {
    const auto [from, to] = firstPlayerMove();
    ASSERT_NE(from.row, 0) << "no move at turn " << turn;
    const std::size_t plies = model().chess().history().size();
    tapCell(from.row, from.col);
    tapCell(to.row, to.col);
    ASSERT_EQ(model().chess().history().size(), plies + 1) << "turn " << turn;
    EXPECT_TRUE(markerOn("img_from", from.row, from.col));
    EXPECT_TRUE(markerOn("img_to", to.row, to.col));
    EXPECT_TRUE(main->getHintDots().empty());
    step(0.35);
    expectViewMatchesModel();
    // The computer's turn takes no taps, and it moves a second after the player.
    EXPECT_EQ(main->getCurQi(), QI_HEIZI);
    tapCell(from.row, from.col);
    EXPECT_EQ(main->getSelectedRow(), -1);
    step(0.6);
    EXPECT_EQ(model().chess().history().size(), plies + 1);
    step(0.4);
    ASSERT_EQ(model().chess().history().size(), plies + 2) << "turn " << turn;
    const xiangqi::GridMove reply = model().chess().history().back();
    EXPECT_TRUE(markerOn("img_from", reply.r1, reply.c1));
    EXPECT_TRUE(markerOn("img_to", reply.r2, reply.c2));
    step(0.35);
    expectViewMatchesModel();
    EXPECT_EQ(main->getCurQi(), QI_HONGZI);
  }
}

TEST_F(TableChessTest, ACaptureShowsTheTakenPieceUntilTheMoverLands) {
  const int knight = main->getVis()[1][8];
  tapCell(8, 8);
  tapCell(1, 8);  // the cannon jumps its screen onto black's knight
  ASSERT_EQ(model().getGameData().vis[1][8], main->getVis()[1][8]);
  step(0.2);
  EXPECT_TRUE(main->getPiece(knight)->isVisible());
  step(0.15);
  EXPECT_FALSE(main->getPiece(knight)->isVisible());
  expectViewMatchesModel();
}

TEST_F(TableChessTest, TakeBackThroughTheButtonUndoesBothMovesOnScreen) {
  const auto start = main->getVis();
  tapCell(8, 8);
  tapCell(8, 5);  // the central cannon
  step(1.4);
  ASSERT_EQ(model().chess().history().size(), 2u);
  tapButton("btn_revote");
  // The model takes both plies back at once; the view follows in two steps.
  EXPECT_EQ(model().getGameData().vis, start);
  EXPECT_NE(main->getVis(), start);
  tapCell(10, 8);  // no taps while the take-back is shown
  EXPECT_EQ(main->getSelectedRow(), -1);
  // The reply goes first, leaving the player's move marked.
  step(0.6);
  EXPECT_TRUE(markerOn("img_from", 8, 8));
  EXPECT_TRUE(markerOn("img_to", 8, 5));
  step(0.5);
  step(0.35);
  expectViewMatchesModel();
  // No move before them: both markers stay hidden.
  EXPECT_FALSE(shown("img_from"));
  EXPECT_FALSE(shown("img_to"));
  EXPECT_EQ(main->getCurQi(), QI_HONGZI);
  // The player plays on.
  tapCell(10, 8);
  tapCell(8, 7);
  EXPECT_EQ(model().chess().history().size(), 1u);
}

TEST_F(TableChessTest, ATakeBackLeavesTheEarlierMoveMarked) {
  for (int i = 0; i < 2; ++i) {
    const auto [from, to] = firstPlayerMove();
    tapCell(from.row, from.col);
    tapCell(to.row, to.col);
    step(1.4);
  }
  ASSERT_EQ(model().chess().history().size(), 4u);
  const xiangqi::GridMove earlier = model().chess().history()[1];
  tapButton("btn_revote");
  step(1.5);
  expectViewMatchesModel();
  EXPECT_TRUE(markerOn("img_from", earlier.r1, earlier.c1));
  EXPECT_TRUE(markerOn("img_to", earlier.r2, earlier.c2));
}

TEST_F(TableChessTest, RestartDropsAPendingComputerMove) {
  tapCell(8, 8);
  tapCell(8, 5);
  step(0.5);
  tapButton("btn_drop");
  step(2);
  EXPECT_TRUE(model().chess().history().empty());
  EXPECT_EQ(main->getCurQi(), QI_HONGZI);
  expectViewMatchesModel();
  EXPECT_FALSE(shown("img_from"));
  EXPECT_FALSE(shown("img_to"));
}

TEST_F(TableChessTest, AfterAMateTheBoardTakesNoTapsAndRestartStartsAgain) {
  // Black helps (its moves go straight to the manager before the computer's turn comes): its
  // advisor shuts its own king in and red's cannon mates.
  tapCell(8, 8);
  tapCell(6, 8);
  ASSERT_TRUE(model().moveChess(1, 9, 2, 9));
  step(1.4);
  tapCell(6, 8);
  tapCell(6, 7);
  ASSERT_TRUE(model().moveChess(1, 4, 2, 5));
  step(1.4);
  ASSERT_EQ(model().chess().history().size(), 4u);  // the computer found it was not its turn
  tapCell(6, 7);
  tapCell(1, 7);
  step(0.35);
  EXPECT_EQ(model().getGameData().status, -1);
  EXPECT_EQ(model().getGameData().winQi, QI_HONGZI);
  expectViewMatchesModel();
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*main, "lab_tips")->getString(), "祝贺你取得胜利！");
  tapCell(10, 8);
  EXPECT_EQ(main->getSelectedRow(), -1);
  step(2);
  EXPECT_EQ(model().chess().history().size(), 5u);

  tapButton("btn_drop");
  EXPECT_EQ(model().getGameData().status, 1);
  expectViewMatchesModel();
  tapCell(10, 8);
  EXPECT_EQ(main->getSelectedRow(), 10);
}

TEST_F(TableChessTest, TheLevelButtonStepsAndWrapsTheComputersLevel) {
  for (const char* expected : {"Level:3", "Level:4", "Level:1", "Level:2"}) {
    tapButton("btn_level");
    EXPECT_EQ(levelText(), expected);
    EXPECT_EQ("Level:" + std::to_string(model().getGameData().aiLevel), expected);
  }
}

}  // namespace
}  // namespace app::testing
