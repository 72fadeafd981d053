// The order of priorities of both opponents, played through the taps (blue, the computer, to move).
#include <algorithm>

#include <gtest/gtest.h>

#include "AiTestSupport.h"

namespace game {
namespace {

using namespace GameConst;
using GameAi::AiStep;
using testing::AiFixture;
using testing::BoardSnapshot;
using testing::Placed;

// Lays small positions, asks an opponent for one decision and compares the step it names with what
// the board and the bus show afterwards. A table row gives the pieces and the queued random draws,
// in the flip mode also the remembered steps, and check holds the result against an Expect record.
// The draw queue and the opponent memory are shared fixture state, so they are set after the
// position is laid and before the decision is asked for. Move targets are keys of row * 100 +
// column: 801 is column 1, row 8.
nlohmann::ordered_json memory_of(int id) { return {{"source_chess_id", id}}; }

// The defaults describe no action: id and pos 0 equal the pair moving() returns without a move
// record, and col 0 turns the flip checks off. A flip is written with two zeros first, so
// {SafeFlip, 0, 0, 1, 1} means no piece in flight and cell (1,1) turned face up.
struct Expect {
  AiStep step;
  int id = 0, pos = 0;     // the move now in flight
  int col = 0, row = 0;    // or the flipped cell
};

class DecisionTest : public AiFixture {
 protected:
  // Ties the returned decision to its effects, so a step that is named but not carried out fails
  // here. Comparing moving() in every case also proves that a flip or None left no piece in
  // flight.
  void check(const char* what, const GameAi::AiDecision& d, const Expect& e) {
    EXPECT_EQ(d.step, e.step) << what;
    EXPECT_EQ(d.played, e.step != AiStep::None) << what;
    EXPECT_EQ(moving(), (std::pair{e.id, e.pos})) << what;
    if (e.col) {
      EXPECT_TRUE(board.get_game_chess_by_grid(e.col, e.row)->is_visible()) << what;
      // Exactly one flip message per position, so messages of an earlier row must be gone before
      // the next decision is made.
      EXPECT_EQ(bus.count("set_chess_visible"), 1) << what;
    }
  }
};

TEST_F(DecisionTest, FlipModePriorities) {
  struct Case {
    const char* what;
    std::vector<Placed> pieces;
    // Two rows share one position and differ only here: with no memory SHIZHANG2_1 steps to (3,2),
    // key 203; with two records that both name it as the source, the cell (5,1) is flipped
    // instead.
    std::vector<nlohmann::ordered_json> memory;
    // Queued where a row depends on a random choice: with face-down pieces at (1,1) and (5,12),
    // the draw 1 leads to (5,12).
    std::deque<int> draws;
    Expect expected;
  } cases[] = {
      {"T1 takes the flag before anything else",
       {{2, 2, SHIZHANG2_1}, {2, 1, JUNQI1_1}, {3, 2, LIANZHANG1_1}}, {}, {}, {AiStep::FlagCapture, SHIZHANG2_1, 102}},
      {"T2 sends the engineer onto the mine", {{1, 4, GONGBING2_1}, {1, 8, DILEI1_1}, {1, 12, PAIZHANG1_1}}, {}, {},
       {AiStep::EngineerToMine, GONGBING2_1, 801}},
      {"T4 escapes when the best line loses",
       {{3, 2, LVZHANG2_1}, {3, 1, SHIZHANG1_1}, {2, 2, PAIZHANG1_1}, {1, 2, SHIZHANG1_2}}, {}, {},
       {AiStep::Escape, LVZHANG2_1, 302}},
      {"T5 hunts before the best line",
       {{3, 2, SILING2_1}, {5, 2, JUNZHANG1_1}, {1, 12, PAIZHANG1_1}}, {}, {}, {AiStep::TargetKill, SILING2_1, 205}},
      {"T6 flips a safe own piece on a quiet board",
       {{3, 3, LVZHANG2_1}, {1, 12, PAIZHANG1_1}, {1, 1, PAIZHANG2_1, 0}}, {}, {}, {AiStep::SafeFlip, 0, 0, 1, 1}},
      {"T7 plays the best line's own step",
       {{3, 3, SHIZHANG2_1}, {3, 2, LIANZHANG1_1}, {1, 12, PAIZHANG1_1}, {5, 1, PAIZHANG1_2, 0}}, {}, {},
       {AiStep::BestLine, SHIZHANG2_1, 203}},
      {"T7 flips instead when the piece led both remembered steps",
       {{3, 3, SHIZHANG2_1}, {3, 2, LIANZHANG1_1}, {1, 12, PAIZHANG1_1}, {5, 1, PAIZHANG1_2, 0}},
       {memory_of(SHIZHANG2_1), memory_of(SHIZHANG2_1)}, {}, {AiStep::RandomFlip, 0, 0, 5, 1}},
      {"T7 with nothing to flip draws among the tied lines",
       {{3, 3, SHIZHANG2_1}, {3, 2, LIANZHANG1_1}, {3, 10, SHIZHANG2_2}, {3, 11, LIANZHANG1_2}, {1, 12, PAIZHANG1_1}},
       {memory_of(SHIZHANG2_1), memory_of(SHIZHANG2_1)}, {2}, {AiStep::BestLine, SHIZHANG2_2, 1103}},
      {"no reply anywhere: no line, so a random flip rather than a safe one",
       {{3, 3, LVZHANG2_1}, {1, 1, PAIZHANG2_1, 0}, {5, 12, PAIZHANG1_1, 0}}, {}, {1},
       {AiStep::RandomFlip, 0, 0, 5, 12}},
  };
  for (const auto& c : cases) {
    lay(c.pieces);
    for (const auto& m : c.memory) board.set_ai_best_step_data(m);
    random.queue = c.draws;
    // Plain auto makes a copy, so the comparison below still sees the memory as it was before the
    // decision.
    const auto memoryBefore = board.get_ai_best_step_data();
    check(c.what, GameAi::try_best_ai(board, NPC_SIDE), c.expected);
    // A draw left over means the decision took a path with fewer random choices than the row was
    // written for.
    EXPECT_TRUE(random.queue.empty()) << c.what;
    // Playing the best line is what adds to the memory, with the moved piece and its target at the
    // back. The other steps must leave the memory unchanged, or the repetition check would count
    // moves that were not best lines.
    if (c.expected.step == AiStep::BestLine) {
      ASSERT_FALSE(board.get_ai_best_step_data().empty()) << c.what;
      EXPECT_EQ(board.get_ai_best_step_data().back()["source_chess_id"], c.expected.id) << c.what;
      EXPECT_EQ(board.get_ai_best_step_data().back()["target_pos"], c.expected.pos) << c.what;
    } else {
      EXPECT_EQ(board.get_ai_best_step_data(), memoryBefore) << c.what;
    }
  }
}

// The flag at (2,1) is in reach of SHIZHANG2_1, a capture during play, so the results below come
// from the round state and the side to move, not from a lack of moves.
TEST_F(DecisionTest, OnlyTheRandomFlipOutsidePlayAndNothingOutOfTurn) {
  const std::vector<Placed> pieces = {{2, 2, SHIZHANG2_1}, {2, 1, JUNQI1_1}, {4, 4, PAIZHANG1_1, 0}};
  lay(pieces, FANFAN_MODE, READY_ROUND);
  check("the colour decision only flips", GameAi::try_best_ai(board, NPC_SIDE), {AiStep::RandomFlip, 0, 0, 4, 4});

  lay(pieces, FANFAN_MODE, STOP_ROUND);
  // Taken after the position is laid, so any difference can only come from the decision.
  BoardSnapshot before = BoardSnapshot::of(board);
  check("stopped", GameAi::try_best_ai(board, NPC_SIDE), {AiStep::None});
  EXPECT_EQ(BoardSnapshot::of(board), before);

  // Same round state as normal play, but the player is to move while the decision is asked for
  // NPC_SIDE.
  lay(pieces, FANFAN_MODE, START_GAME_ROUND, PLAYER_SIDE);
  before = BoardSnapshot::of(board);
  check("the player's turn", GameAi::try_best_ai(board, NPC_SIDE), {AiStep::None});
  EXPECT_EQ(BoardSnapshot::of(board), before);
  EXPECT_TRUE(bus.messages.empty());
}

// Side and colour go together: for PLAYER_SIDE the red SHIZHANG1_1 at (2,11) must take the blue
// flag at (2,12), key 1202.
TEST_F(DecisionTest, PlaysForThePlayerSideWithThePlayersColour) {
  lay({{2, 11, SHIZHANG1_1}, {2, 12, JUNQI2_1}, {1, 1, PAIZHANG2_1}}, FANFAN_MODE, START_GAME_ROUND, PLAYER_SIDE);
  check("player side", GameAi::try_best_ai(board, PLAYER_SIDE), {AiStep::FlagCapture, SHIZHANG1_1, 1202});
}

class HiddenDecisionTest : public DecisionTest {
 protected:
  GameAi::AiDecision decide(const std::vector<Placed>& pieces, std::deque<int> draws, int level = 1) {
    lay(pieces, ANQI_MODE);
    board.set_game_level(level);
    random.queue = std::move(draws);
    // Cleared after the position is laid, so the calls counted later belong to this decision
    // alone.
    random.calls.clear();
    return GameAnQiAi::try_best_ai(board, NPC_SIDE);
  }
};

TEST_F(HiddenDecisionTest, Priorities) {
  // Level 1 hunts on a roll of at most 30.
  const std::vector<Placed> winning = {{3, 3, SHIZHANG2_1, 0}, {3, 2, LIANZHANG1_1}, {1, 12, PAIZHANG1_1}};
  // Quiet: the lieutenant at (3,3) and a regiment commander at (1,4) share the camp (2,3).
  const std::vector<Placed> quiet = {{3, 3, LVZHANG2_1, 0}, {1, 4, TUANZHANG1_1}};
  // Cornered: threatened from the camp (2,3), both free cells covered, the runs blocked by mines.
  const std::vector<Placed> cornered = {{3, 2, LVZHANG2_1, 0}, {2, 3, SHIZHANG1_1}, {2, 1, SHIZHANG1_2},
                                        {2, 2, DILEI2_1, 0},   {4, 2, DILEI2_2, 0}, {4, 3, PAIZHANG1_1}};
  struct Case {
    const char* what;
    std::vector<Placed> pieces;
    // The single value queued for the hunting roll. The quiet position shows the border at level
    // 1: 30 still hunts and moves to the camp (2,3), while 31 plays the best line to (3,4).
    std::deque<int> roll;
    Expect expected;
  } cases[] = {
      {"a face-down flag is taken at once", {{2, 2, SHIZHANG2_1, 0}, {2, 1, JUNQI1_1, 0}}, {},
       {AiStep::FlagCapture, SHIZHANG2_1, 102}},
      {"the nearest safe cell to the flag", {{4, 4, LVZHANG2_1, 0}, {1, 1, JUNQI1_1}}, {},
       {AiStep::FlagCapture, LVZHANG2_1, 403}},
      {"a winning line is played whatever the roll", winning, {1}, {AiStep::BestLine, SHIZHANG2_1, 203}},
      {"a quiet board hunts on a low roll", quiet, {30}, {AiStep::TargetKill, LVZHANG2_1, 302}},
      {"and plays the best line on a high one", quiet, {31}, {AiStep::BestLine, LVZHANG2_1, 403}},
      {"a losing line without escape is still played", cornered, {1}, {AiStep::BestLine, LVZHANG2_1, 303}},
      {"no line and a high roll: no move", {{3, 3, LVZHANG2_1, 0}, {1, 12, DILEI1_1}}, {100}, {AiStep::None}},
  };
  for (const auto& c : cases) {
    const auto d = decide(c.pieces, c.roll);
    check(c.what, d, c.expected);
    EXPECT_TRUE(random.queue.empty()) << c.what;
    // The roll is drawn once for every decision that gets past the capture search.
    const int rolls = static_cast<int>(std::count(random.calls.begin(), random.calls.end(), ANQI_PROBABILITY));
    EXPECT_EQ(rolls, c.expected.step == AiStep::FlagCapture ? 0 : 1) << c.what;
  }
}

// Two records of the leading piece make the flip-mode opponent turn to a flip; here the best line
// is still played and the memory is neither used nor extended. READY_ROUND also gives None, where
// the flip mode would flip a piece.
TEST_F(HiddenDecisionTest, NoRepetitionGuardAndNoMoveOutsidePlay) {
  const std::vector<Placed> winning = {{3, 3, SHIZHANG2_1, 0}, {3, 2, LIANZHANG1_1}, {1, 12, PAIZHANG1_1}};
  lay(winning, ANQI_MODE);
  board.set_ai_best_step_data(memory_of(SHIZHANG2_1));
  board.set_ai_best_step_data(memory_of(SHIZHANG2_1));
  const auto memory = board.get_ai_best_step_data();
  EXPECT_EQ(GameAnQiAi::try_best_ai(board, NPC_SIDE).step, AiStep::BestLine);
  EXPECT_EQ(moving(), (std::pair{SHIZHANG2_1, 203}));
  EXPECT_EQ(board.get_ai_best_step_data(), memory);

  for (int state : {READY_ROUND, STOP_ROUND}) {
    lay(winning, ANQI_MODE, state);
    const BoardSnapshot before = BoardSnapshot::of(board);
    EXPECT_EQ(GameAnQiAi::try_best_ai(board, NPC_SIDE).step, AiStep::None);
    EXPECT_EQ(BoardSnapshot::of(board), before);
  }
}

// The threshold is the highest roll that still hunts. Levels outside the named ones, tried with 0
// and 7, get 0.
TEST(HiddenDifficulty, EveryLevelOfAMatchHasAThreshold) {
  struct Case {
    int level, threshold;
  } cases[] = {{DIFFICULTY_LEVEL_NONE, 30}, {DIFFICULTY_LEVEL_LOW, 30}, {DIFFICULTY_LEVEL_MID, 60},
               {DIFFICULTY_LEVEL_HIGH, 90}, {0, 0}, {7, 0}};
  for (const auto& c : cases) EXPECT_EQ(GameAnQiAi::difficulty_threshold(c.level), c.threshold) << c.level;
  EXPECT_LE(ANQI_PROBABILITY.first, ANQI_PROBABILITY.second);
}

}  // namespace
}  // namespace game
