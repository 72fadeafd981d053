// Computer against computer over many seeded matches of both modes.
#include <gtest/gtest.h>

#include "AiMatchSupport.h"
#include "AiTestSupport.h"

namespace game {
namespace {

using namespace GameConst;
using testing::AiMatch;
using testing::AiMatchResult;
using testing::BoardSnapshot;

// Under the sanitizers a match takes tens of milliseconds; the benchmark plays 1,000 matches of
// each mode in the optimised build.
constexpr std::uint32_t kMatchesPerMode = 120;

TEST(AiMatchTest, EveryMatchEndsByTheRulesWithNoActionRefused) {
  AiMatch match;
  for (std::string_view mode : {FANFAN_MODE, ANQI_MODE}) {
    std::map<int, int> results;
    long actions = 0, idle = 0;
    for (std::uint32_t seed = 1; seed <= kMatchesPerMode; ++seed) {
      const int level = DIFFICULTY_LEVEL_NONE + static_cast<int>(seed % 4);
      const AiMatchResult r = match.play(testing::shipped_setting(), mode, level, seed);
      ASSERT_NE(r.result, 99) << mode << " seed " << seed << " did not end after " << r.actions << " actions";
      ASSERT_EQ(r.refused, 0) << mode << " seed " << seed;
      ASSERT_TRUE(match.board().is_play_ended());
      ++results[r.result];
      actions += r.actions;
      idle += r.idleTurns;
    }
    // Flip matches are won by either side: neither seat is crippled. Hidden-piece matches between
    // two of these opponents lock up once the exposed captures are gone and end drawn.
    if (mode == FANFAN_MODE) {
      EXPECT_GT(results[WIN_RESULT], 0);
      EXPECT_GT(results[LOSS_RESULT], 0);
    }
    RecordProperty(std::string(mode) + "_draws", results[PEACE_RESULT]);
    RecordProperty(std::string(mode) + "_actions", static_cast<int>(actions));
    RecordProperty(std::string(mode) + "_idle", static_cast<int>(idle));
  }
}

TEST(AiMatchTest, EverySearchLeavesTheBoardAsItWas) {
  AiMatch match;
  for (std::string_view mode : {FANFAN_MODE, ANQI_MODE})
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
      match.play(testing::shipped_setting(), mode, DIFFICULTY_LEVEL_MID, seed, [&](GameChessBoard& board) {
        const BoardSnapshot before = BoardSnapshot::of(board);
        const GameAi::Sight sight = board.is_fanfan_mode() ? GameAi::Sight::FaceUp : GameAi::Sight::AllKinds;
        GameAi::search_steps(board, board.side_color(board.get_cur_side()), sight);
        ASSERT_EQ(BoardSnapshot::of(board), before) << mode << " seed " << seed;
      });
    }
}

TEST(AiMatchTest, ASeedReplaysTheSameMatch) {
  AiMatch a, b;
  for (std::string_view mode : {FANFAN_MODE, ANQI_MODE}) {
    const AiMatchResult x = a.play(testing::shipped_setting(), mode, DIFFICULTY_LEVEL_HIGH, 77);
    const AiMatchResult y = b.play(testing::shipped_setting(), mode, DIFFICULTY_LEVEL_HIGH, 77);
    const AiMatchResult z = b.play(testing::shipped_setting(), mode, DIFFICULTY_LEVEL_HIGH, 78);
    EXPECT_EQ(x.signature, y.signature) << mode;
    EXPECT_EQ(x.actions, y.actions) << mode;
    EXPECT_NE(x.signature, z.signature) << mode;
  }
}

}  // namespace
}  // namespace game
