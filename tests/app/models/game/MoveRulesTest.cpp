#include <deque>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "GameTestSupport.h"

namespace game {
namespace {

using namespace GameConst;
using testing::BoardFixture;
using testing::Placed;
namespace op = GameOperator;

// ---------------------------------------------------------------------------------------------
// The move search against a breadth-first search written from the rules: one step along every
// link; from a railway cell, a straight first step carries on along railway links, straight on
// for any piece, in every direction for the engineer; never through a piece, never into its
// own cell; a piece in a camp cannot be attacked.

std::map<int, int> reference_reach(const GameChessBoard& board, const GameChess& piece) {
  const int sc = piece.get_col(), sr = piece.get_row();
  const bool engineer = op::check_chess_value(piece.get_chess_id()) == GONGBING;
  auto grid = [&](int c, int r) { return board.get_game_grid(c, r); };
  auto attack = [&](const GameChess& q) {
    if (!board.is_fanfan_mode()) return op::check_chess_color(q.get_chess_id()) != op::check_chess_color(piece.get_chess_id());
    return op::compare_chess_value(board, piece, q).allowed;
  };
  std::map<int, int> dist;  // key -> shortest path length
  auto reach = [&](int c, int r, int d) {
    const int key = r * 100 + c;
    if (!dist.count(key) || dist[key] > d) dist[key] = d;
  };
  const int dc[8] = {-1, 1, 0, 0, -1, 1, -1, 1}, dr[8] = {0, 0, -1, 1, -1, -1, 1, 1};
  const GameGrid* s = grid(sc, sr);
  for (int d = 0; d < 8; ++d) {
    if (s->get_link(static_cast<Dir>(d)) == 0) continue;
    const int tc = sc + dc[d], tr = sr + dr[d];
    const GameGrid* t = grid(tc, tr);
    if (!t) continue;
    if (const GameChess* q = board.get_game_chess_by_grid(tc, tr)) {
      if (t->get_grid_style() != SAFE_GRID && attack(*q)) reach(tc, tr, 1);
      continue;
    }
    reach(tc, tr, 1);
    if (d >= 4 || s->get_game_way() != RAILWAY_STYLE || t->get_game_way() != RAILWAY_STYLE) continue;
    // Breadth-first over railway links from the first step.
    struct Node {
      int c, r, depth, dir;
    };
    std::deque<Node> queue{{tc, tr, 1, d}};
    std::map<int, int> seen{{tr * 100 + tc, 1}};
    while (!queue.empty()) {
      const Node n = queue.front();
      queue.pop_front();
      for (int e = 0; e < 4; ++e) {
        if (!engineer && e != n.dir) continue;
        if (grid(n.c, n.r)->get_link(static_cast<Dir>(e)) != RAILWAY_STYLE) continue;
        const int yc = n.c + dc[e], yr = n.r + dr[e];
        if ((yc == sc && yr == sr) || seen.count(yr * 100 + yc)) continue;
        seen[yr * 100 + yc] = n.depth + 1;
        if (const GameChess* q = board.get_game_chess_by_grid(yc, yr)) {
          if (attack(*q)) reach(yc, yr, n.depth + 1);
          continue;
        }
        reach(yc, yr, n.depth + 1);
        queue.push_back({yc, yr, n.depth + 1, e});
      }
    }
  }
  return dist;
}

void expect_path_is_walkable(const GameChessBoard& board, const GameChess& piece, const std::vector<int>& path) {
  int c = piece.get_col(), r = piece.get_row();
  for (size_t i = 0; i < path.size(); ++i) {
    const GridPos next = op::get_grid_col_row(path[i]);
    const int dcol = next.col - c, drow = next.row - r;
    ASSERT_TRUE(std::abs(dcol) <= 1 && std::abs(drow) <= 1 && (dcol || drow)) << "jump in path at " << path[i];
    Dir dir = kLeft;
    for (int d = 0; d < kDirCount; ++d)
      if (kDirCol[d] == dcol && kDirRow[d] == drow) dir = static_cast<Dir>(d);
    EXPECT_GT(board.get_game_grid(c, r)->get_link(dir), 0) << "no link into " << path[i];
    if (i + 1 < path.size()) {
      EXPECT_EQ(board.get_game_chess_by_grid(next.col, next.row), nullptr) << "passes a piece";
    }
    c = next.col;
    r = next.row;
  }
}

class MoveSearchTest : public BoardFixture {};

TEST_F(MoveSearchTest, MatchesBreadthFirstSearchOnRandomPositions) {
  std::mt19937 rng(20240601);
  int checked = 0;
  for (int round = 0; round < 300; ++round) {
    const bool fanfan = round % 2 == 0;
    std::vector<int> ids = CHESS_ID_LIST(1);
    ids.insert(ids.end(), CHESS_ID_LIST(2).begin(), CHESS_ID_LIST(2).end());
    std::shuffle(ids.begin(), ids.end(), rng);
    std::vector<int> cells(kCellCount);
    for (int i = 0; i < kCellCount; ++i) cells[i] = i;
    std::shuffle(cells.begin(), cells.end(), rng);
    const int pieces = 4 + static_cast<int>(rng() % 30);
    std::vector<Placed> placed;
    for (int i = 0; i < pieces; ++i)
      placed.push_back({cell_col(cells[i]), cell_row(cells[i]), ids[i], fanfan ? static_cast<int>(rng() % 3 != 0) : 1});
    place(placed, fanfan ? FANFAN_MODE : ANQI_MODE);
    for (const auto& p : placed) {
      const GameChess& piece = *board.get_game_chess(p.id);
      const MoveReach found = op::allow_move_grid_dict(board, piece);
      const auto expected = reference_reach(board, piece);
      std::map<int, int> got;
      for (int key : found.reach_keys()) got[key] = static_cast<int>(found.path_keys(cell_index_of_key(key)).size());
      ASSERT_EQ(got, expected) << "piece " << p.id << " at " << p.col << "," << p.row << " round " << round;
      for (int key : found.reach_keys()) {
        const auto path = *op::find_move_path(found, key);
        ASSERT_EQ(path.back(), key);
        expect_path_is_walkable(board, piece, path);
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 3000);
}

TEST_F(MoveSearchTest, RowRailwayStraightOnForOfficersAroundCornersForEngineers) {
  // Row 11, with own pieces below at (2,12) and up column 1 at (1,10).
  place({{2, 11, YINGZHANG1_1}, {2, 12, PAIZHANG1_1}, {1, 10, PAIZHANG1_2}});
  const auto officer = op::allow_move_grid_dict(board, *board.get_game_chess(YINGZHANG1_1));
  // Right to the end of the row, left to the corner, one road step up into the camp; nothing
  // around a corner.
  EXPECT_EQ(officer.reach_keys(), (std::vector<int>{1002, 1101, 1103, 1104, 1105}));
  place({{2, 11, GONGBING1_1}, {2, 12, PAIZHANG1_1}, {1, 10, PAIZHANG1_2}});
  const auto engineer = op::allow_move_grid_dict(board, *board.get_game_chess(GONGBING1_1));
  EXPECT_TRUE(engineer.can_reach(cell_index(5, 2))) << "up column 5 and around";
  EXPECT_TRUE(engineer.can_reach(cell_index(1, 9))) << "along row 7 and down column 1";
  EXPECT_FALSE(engineer.can_reach(cell_index(1, 10)));
  // The shortest of its many paths: up column 5, 12 cells, not round by column 1.
  EXPECT_EQ(op::find_move_path(engineer, 205)->size(), 12u);
}

TEST_F(MoveSearchTest, DiagonalAndRoadStepsAreSingle) {
  place({{1, 2, SHIZHANG1_1}, {4, 5, TUANZHANG1_1}});
  const auto corner = op::allow_move_grid_dict(board, *board.get_game_chess(SHIZHANG1_1));
  EXPECT_EQ(op::find_move_path(corner, 302)->size(), 1u);  // diagonally into the camp
  EXPECT_FALSE(corner.can_reach(cell_index(3, 4)));          // and no further
  // From a camp: its eight neighbours, one step each, railway cells included.
  const auto inCamp = op::allow_move_grid_dict(board, *board.get_game_chess(TUANZHANG1_1));
  EXPECT_EQ(inCamp.count(), 8);
  for (int key : inCamp.reach_keys()) EXPECT_EQ(op::find_move_path(inCamp, key)->size(), 1u);
}

TEST_F(MoveSearchTest, NoAttackIntoACampOrOnAFaceDownPieceInFlipMode) {
  place({{2, 2, SILING1_1}, {2, 3, GONGBING2_1}, {3, 2, GONGBING2_2, 0}, {1, 2, GONGBING2_3}});
  const auto reach = op::allow_move_grid_dict(board, *board.get_game_chess(SILING1_1));
  EXPECT_FALSE(reach.can_reach(cell_index(2, 3)));
  EXPECT_FALSE(reach.can_reach(cell_index(3, 2)));
  EXPECT_TRUE(reach.can_reach(cell_index(1, 2)));
}

TEST_F(MoveSearchTest, HiddenModeOffersAnAttackOnAnyOtherColour) {
  place({{2, 6, PAIZHANG2_1}, {3, 6, SILING1_1, 0}, {2, 5, GONGBING1_1, 0}}, ANQI_MODE);
  const auto reach = op::allow_move_grid_dict(board, *board.get_game_chess(PAIZHANG2_1));
  EXPECT_TRUE(reach.can_reach(cell_index(3, 6)));   // whatever its rank
  EXPECT_FALSE(reach.can_reach(cell_index(2, 5)));  // but not in a camp
}

// ---------------------------------------------------------------------------------------------
// Combat

TEST_F(MoveSearchTest, CombatRules) {
  enum Outcome { kRefused, kDefenderFalls, kBothFall };
  struct Case {
    int attacker, defender;
    bool fanfan, defenderFaceUp;
    int defenderMines;
    Outcome expected;
  } cases[] = {
      {SILING1_1, JUNZHANG2_1, true, true, 3, kDefenderFalls},
      {PAIZHANG1_1, LIANZHANG2_1, true, true, 3, kRefused},
      {LVZHANG1_1, LVZHANG2_1, true, true, 3, kBothFall},
      {ZHADAN1_1, SILING2_1, true, true, 3, kBothFall},
      {SILING1_1, ZHADAN2_1, true, true, 3, kBothFall},
      {ZHADAN1_1, DILEI2_1, true, true, 3, kBothFall},
      {GONGBING1_1, DILEI2_1, true, true, 3, kDefenderFalls},
      {SHIZHANG1_1, DILEI2_1, true, true, 3, kRefused},
      {SILING1_1, JUNQI2_1, true, true, 1, kRefused},  // the flag holds while a mine stands
      {PAIZHANG1_1, JUNQI2_1, true, true, 0, kDefenderFalls},
      {ZHADAN1_1, JUNQI2_1, true, true, 1, kRefused},
      {ZHADAN1_1, JUNQI2_1, true, true, 0, kDefenderFalls},
      {SILING1_1, GONGBING2_1, true, false, 3, kRefused},  // face down in the flip mode
      {SILING1_1, GONGBING2_1, false, false, 3, kDefenderFalls},
      {SILING1_1, GONGBING1_2, true, true, 3, kRefused},  // same colour
      {GONGBING1_1, PAIZHANG2_1, false, false, 3, kRefused},
      {GONGBING1_1, JUNQI2_1, false, false, 2, kRefused},
  };
  for (const auto& c : cases) {
    std::vector<Placed> pieces = {{1, 1, c.attacker}, {2, 1, c.defender, c.defenderFaceUp}};
    for (int m = 0; m < c.defenderMines; ++m) {
      const int mine = op::check_chess_color(c.defender) * 1000 + DILEI * 10 + 1 + m;
      if (mine != c.defender) pieces.push_back({1 + m, 12, mine});
    }
    place(pieces, c.fanfan ? FANFAN_MODE : ANQI_MODE);
    const auto answer = op::compare_chess_value(board, c.attacker, c.defender);
    const op::CombatAnswer expected = c.expected == kRefused        ? op::CombatAnswer{}
                                      : c.expected == kDefenderFalls ? op::CombatAnswer{true, {c.defender}}
                                                                     : op::CombatAnswer{true, {c.attacker, c.defender}};
    EXPECT_EQ(answer, expected) << c.attacker << " on " << c.defender << (c.fanfan ? " flip" : " hidden");
  }
}

// ---------------------------------------------------------------------------------------------
// Mobility

TEST_F(MoveSearchTest, FlipModeMobility) {
  // Red's face-down pieces are only mines and its flag, its face-up engineer is boxed in by
  // face-down blue pieces: no action, although blue pieces could still be flipped.
  place({{1, 1, GONGBING1_1}, {2, 1, GONGBING2_1, 0}, {1, 2, GONGBING2_2, 0}, {4, 4, DILEI1_1, 0},
         {4, 12, JUNQI1_1, 0}, {5, 5, JUNQI2_1}});
  EXPECT_FALSE(op::can_self_chess_move(board, PLAYER_SIDE));
  EXPECT_TRUE(op::can_self_chess_move(board, NPC_SIDE));  // blue has face-down officers
  // A face-down red officer is an action.
  place({{1, 1, GONGBING1_1}, {2, 1, GONGBING2_1, 0}, {1, 2, GONGBING2_2, 0}, {4, 4, PAIZHANG1_1, 0},
         {4, 12, JUNQI1_1, 0}, {5, 5, JUNQI2_1}});
  EXPECT_TRUE(op::can_self_chess_move(board, PLAYER_SIDE));
  // A face-up piece that can take a face-up neighbour, or step into an empty camp, can act.
  place({{1, 1, LIANZHANG1_1}, {2, 1, PAIZHANG2_1}, {1, 2, SILING2_1}, {4, 12, JUNQI1_1}, {5, 5, JUNQI2_1}});
  EXPECT_TRUE(op::can_self_chess_move(board, PLAYER_SIDE));
}

TEST_F(MoveSearchTest, HiddenModeMobilityFollowsTheMoveSearchForBothSides) {
  // The computer's face-down engineer is boxed in by its own pieces: it has no action, though
  // its pieces are face down.
  place({{1, 1, GONGBING2_1, 0}, {2, 1, JUNQI2_1, 0}, {1, 2, DILEI2_1, 0}, {2, 2, DILEI2_2, 0},
         {5, 12, JUNQI1_1}, {5, 11, PAIZHANG1_1}},
        ANQI_MODE);
  board.set_player_color(RED_COLOR);
  EXPECT_FALSE(op::can_self_chess_move(board, NPC_SIDE));
  // The player's only action is an attack on a hidden piece: it counts.
  place({{1, 12, PAIZHANG1_1}, {2, 12, JUNQI1_1}, {1, 11, SILING2_1, 0}, {2, 11, DILEI1_1}, {5, 1, JUNQI2_1, 0}},
        ANQI_MODE);
  EXPECT_TRUE(op::can_self_chess_move(board, PLAYER_SIDE));
}

}  // namespace
}  // namespace game
