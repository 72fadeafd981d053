// Computer against computer over many seeded matches of both modes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AiMatchSupport.h"
#include "AiTestSupport.h"

namespace game {
namespace {

using namespace GameConst;
using testing::AiMatch;
using testing::AiMatchResult;
using testing::BoardSnapshot;

// 1,000 seeded matches of each mode, cut into blocks so CTest runs them side by side (a match
// takes tens of milliseconds under the sanitizers).
constexpr std::uint32_t kMatchesPerMode = 1000;
constexpr std::uint32_t kMatchesPerBlock = 100;

struct MatchBlock {
  std::string_view mode;
  std::uint32_t firstSeed;
};

void PrintTo(const MatchBlock& c, std::ostream* os) {
  *os << c.mode << " from seed " << c.firstSeed;
}

class AiMatchBlockTest : public ::testing::TestWithParam<MatchBlock> {};

TEST_P(AiMatchBlockTest, EveryMatchEndsByTheRulesWithNoActionRefused) {
  const MatchBlock block = GetParam();
  AiMatch match;
  std::map<int, int> results;
  for (std::uint32_t seed = block.firstSeed; seed < block.firstSeed + kMatchesPerBlock; ++seed) {
    const int level = DIFFICULTY_LEVEL_NONE + static_cast<int>(seed % 4);
    const AiMatchResult r = match.play(testing::shipped_setting(), block.mode, level, seed);
    ASSERT_NE(r.result, 99) << block.mode << " seed " << seed << " did not end after " << r.actions << " actions";
    ASSERT_EQ(r.refused, 0) << block.mode << " seed " << seed;
    ASSERT_TRUE(match.board().is_play_ended());
    ++results[r.result];
  }
  // Flip matches are won by either side: neither seat is crippled. Hidden-piece matches between
  // two of these opponents lock up once the exposed captures are gone and end drawn.
  if (block.mode == FANFAN_MODE) {
    EXPECT_GT(results[WIN_RESULT], 0);
    EXPECT_GT(results[LOSS_RESULT], 0);
  }
}

std::vector<MatchBlock> allBlocks() {
  std::vector<MatchBlock> blocks;
  for (std::string_view mode : {FANFAN_MODE, ANQI_MODE})
    for (std::uint32_t first = 1; first <= kMatchesPerMode; first += kMatchesPerBlock) blocks.push_back({mode, first});
  return blocks;
}

INSTANTIATE_TEST_SUITE_P(Seeds, AiMatchBlockTest, ::testing::ValuesIn(allBlocks()),
                         [](const ::testing::TestParamInfo<MatchBlock>& info) {
                           return std::string(info.param.mode) + "_from_" + std::to_string(info.param.firstSeed);
                         });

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
