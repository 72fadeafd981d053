/*
 * Guards the fixed tables and the id scheme that the rest of the game builds on. An id packs
 * colour, kind and a running number into one integer, and the tests take it apart again, compare
 * it with the named constants and check that each colour has its full set. Pictures and prices are
 * derived from colour and kind, so they are tested against the same ids. The built-in deployments
 * and the level tables are checked as plain data, so a bad edit to a table fails here.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "src/app/models/game/GameChess.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/models/game/GameOperator.h"

namespace game {
namespace {

using namespace GameConst;
namespace op = GameOperator;

// An id divides into colour (thousands), kind (the two digits in the middle) and number (last
// digit): 1201 is colour 1, kind 20, number 1. Id 0 stands for no piece and decodes to colour 0
// and kind 0.
TEST(PieceIds, DecodeColourAndKind) {
  struct Case {
    int id, color, kind;
  } cases[] = {{1201, 1, DILEI},  {1101, 1, SILING},   {1081, 1, ZHADAN}, {2301, 2, JUNQI},
               {2203, 2, DILEI},  {1011, 1, GONGBING}, {2091, 2, JUNZHANG}, {0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(op::check_chess_color(c.id), c.color) << c.id;
    EXPECT_EQ(op::check_chess_value(c.id), c.kind) << c.id;
  }
}

TEST(PieceIds, NamedConstantsFollowTheFormula) {
  EXPECT_EQ(GONGBING1_1, 1011);
  EXPECT_EQ(DILEI2_3, 2203);
  EXPECT_EQ(JUNQI1_1, 1301);
  EXPECT_EQ(SILING2_1, 2101);
  EXPECT_EQ(ZHADAN2_2, 2082);
}

TEST(PieceIds, EachColourHasItsTwentyFiveIdsWithTheKindCounts) {
  // Kind code to pieces per colour; the counts add up to 25. The codes jump from 10 to 20 and 30,
  // so they cannot serve as positions in a dense array.
  const std::map<int, int> counts = {{1, 3}, {2, 3}, {3, 3}, {4, 2},  {5, 2},  {6, 2},
                                     {7, 2}, {8, 2}, {9, 1}, {10, 1}, {20, 3}, {30, 1}};
  for (int color : {RED_COLOR, BLUE_COLOR}) {
    const auto& ids = CHESS_ID_LIST(color);
    ASSERT_EQ(ids.size(), 25u);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 25u);
    std::map<int, int> seen;
    for (int id : ids) {
      EXPECT_EQ(op::check_chess_color(id), color);
      ++seen[op::check_chess_value(id)];
    }
    EXPECT_EQ(seen, counts);
  }
  // A colour that is neither red nor blue gets an empty list instead of an error.
  EXPECT_TRUE(CHESS_ID_LIST(0).empty());
}

TEST(PieceIds, PicturesAndWidgetNames) {
  EXPECT_EQ(op::get_chess_big_image(0), "");
  EXPECT_EQ(op::get_chess_flag_image(0, 1), "");
  EXPECT_EQ(op::get_chess_big_image(1081), std::string(IMAGE_PATH_MAPPING(1, ZHADAN)) + "1.png");
  EXPECT_EQ(op::get_chess_big_image(2301), std::string(IMAGE_PATH_MAPPING(2, JUNQI)) + "2.png");
  EXPECT_EQ(op::get_chess_small_widget(GONGBING, 2, 2), std::string(IMAGE_PATH_MAPPING(2, GONGBING)) + "2_small2");
  EXPECT_EQ(op::check_chess_price(1301), PRICE_DICT().at(JUNQI));
  EXPECT_EQ(op::check_chess_price(0), 0);
  // Every face picture is distinct, so the sprite sheet can hold one frame each.
  std::set<std::string> faces;
  for (int color : {1, 2})
    for (int id : CHESS_ID_LIST(color)) faces.insert(op::get_chess_big_image(id));
  // Twelve kinds in two colours make 24 pictures for 50 ids, because the running number does not
  // enter the file name.
  EXPECT_EQ(faces.size(), 24u);
}

// A new record starts face down. The mark is kept apart from the face picture, so get_face_image
// still gives the face while get_image shows the mark.
TEST(GameChessRecord, GuessMarkShowsInPlaceOfTheFace) {
  GameChess chess(2071);
  EXPECT_EQ(chess.is_visible(), 0);
  chess.set_image("face.png");
  EXPECT_EQ(chess.get_image(), "face.png");
  chess.set_flag_image("mark.png");
  EXPECT_EQ(chess.get_image(), "mark.png");
  EXPECT_EQ(chess.get_face_image(), "face.png");
  chess.set_flag_image("");
  EXPECT_EQ(chess.get_image(), "face.png");
}

TEST(BuiltInDeployments, MeetTheLayoutInvariants) {
  ASSERT_GE(COMPLACE_MAP_LIST().size(), 2u);
  std::set<int> indices;
  bool hasDefault = false;
  for (const auto& e : COMPLACE_MAP_LIST()) {
    indices.insert(e.index);
    hasDefault |= e.index == COMPLACE_DEFAULT_MAP_INDEX;
    std::map<int, int> kinds;
    for (int line = 1; line <= 6; ++line)
      for (int pos = 1; pos <= 5; ++pos) {
        const int k = e.default_map_data[line - 1][pos - 1];
        // Camps of the player's half: (2,8), (4,8), (3,9), (2,10), (4,10).
        const bool camp = (line == 2 || line == 4) ? (pos == 2 || pos == 4) : (line == 3 && pos == 3);
        EXPECT_EQ(k == 0, camp) << e.index << " line " << line << " pos " << pos;
        // Camps are not pieces and must not enter the kind counts.
        if (k == 0) continue;
        ++kinds[k];
        if (k == DILEI) {
          EXPECT_GE(line, 5) << e.index;
        }
        if (k == ZHADAN) {
          EXPECT_NE(line, 1) << e.index;
        }
        if (k == JUNQI) {
          EXPECT_TRUE(line == 6 && (pos == 2 || pos == 4)) << e.index;
        }
      }
    // Reading a kind that never occurred creates it with 0, so a missing kind fails the comparison
    // instead of going unnoticed.
    for (const auto& kc : CHESS_COUNT_LIST) EXPECT_EQ(kinds[kc.kind], kc.count) << e.index << " kind " << kc.kind;
  }
  // Deployments are looked up by index, so two entries must not share one; a repeat would make the
  // set smaller than the list.
  EXPECT_EQ(indices.size(), COMPLACE_MAP_LIST().size());
  EXPECT_TRUE(hasDefault);
}

TEST(LevelTables, EveryLevelHasARiggingCountAndAName) {
  for (int level : {DIFFICULTY_LEVEL_NONE, DIFFICULTY_LEVEL_LOW, DIFFICULTY_LEVEL_MID, DIFFICULTY_LEVEL_HIGH}) {
    // Has to be fatal: at() on the next line throws for a level that is not in the table.
    ASSERT_TRUE(FANFANQI_DIFFCUITY_STRATEGY_COUNT().count(level)) << level;
    const auto [least, most] = FANFANQI_DIFFCUITY_STRATEGY_COUNT().at(level);
    EXPECT_LE(least, most);
    EXPECT_TRUE(ROOM_DIFFCUITY_NAME().count(level)) << level;
  }
  // Each strategy entry has a range of its own, whose lower end must not exceed the upper one.
  for (const auto& e : FANFANQI_DIFFCUITY_STRATEGY_DICT()) EXPECT_LE(e.lowest, e.highest);
}

}  // namespace
}  // namespace game
