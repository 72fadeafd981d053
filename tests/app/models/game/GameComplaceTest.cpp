/*
 * Checks the player's editable deployments: how stored edits are laid over the built-in ones, and
 * how a layout becomes a list of piece ids. On initialize, each stored entry is matched by its
 * index, and its name and layout are judged separately; a layout that breaks a rule leaves the
 * built-in one in force. Later edits stay in memory until save_complace_data writes them to the
 * store. Packing reads the current layout line by line and numbers each kind as it meets it, in
 * the colour given or in the player's colour from the board.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SessionTestSupport.h"
#include "src/app/models/game/GameComplace.h"

namespace game {
namespace {

using namespace GameConst;
using testing::FakeStore;
using testing::json;

// The board and the store belong to the fixture, and the GameComplace objects keep working with
// them after construction, so a test can change either one and watch the effect.
class ComplaceTest : public ::testing::Test {
 protected:
  ComplaceTest() { board.initialize(testing::shipped_setting()); }
  GameComplace loaded(json stored) {
    store.values.clear();
    // A null argument means that the key is absent, as on a fresh install; it is not stored as a
    // null value.
    if (!stored.is_null()) store.values[kComplaceDataKey] = std::move(stored);
    GameComplace c(&board, &store);
    c.initialize();
    return c;
  }
  // Returns a copy, so callers can edit the layout without touching the built-in list.
  static ComplaceLayout first_default() { return COMPLACE_MAP_LIST().front().default_map_data; }

  GameChessBoard board;
  FakeStore store;
};

TEST_F(ComplaceTest, BuiltInDeploymentsAreSoundAndAFreshInstallUsesThem) {
  ASSERT_GE(COMPLACE_MAP_LIST().size(), 2u) << "the chooser's first page offers a next page";
  GameComplace c = loaded(nullptr);
  ASSERT_EQ(c.get_complace_map_list().size(), COMPLACE_MAP_LIST().size());
  bool hasDefault = false;
  for (const auto& e : COMPLACE_MAP_LIST()) {
    SCOPED_TRACE(e.default_name);
    EXPECT_TRUE(c.is_valid_layout(e.default_map_data));
    EXPECT_EQ(c.get_complace_map_name(e.index), e.default_name);
    EXPECT_EQ(c.get_complace_map_data(e.index), e.default_map_data);
    // The comparison is evaluated first and its result collected, so one matching entry anywhere
    // in the list is enough.
    hasDefault |= e.index == COMPLACE_DEFAULT_MAP_INDEX;
  }
  EXPECT_TRUE(hasDefault);
}

TEST_F(ComplaceTest, StoredEntriesAreCheckedOnLoad) {
  const int index = COMPLACE_MAP_LIST().front().index;
  ComplaceLayout swapped = first_default();
  // Both pieces stay in the front line, so each placement rule and count still holds and the edit
  // has to be accepted.
  std::swap(swapped[0][0], swapped[0][1]);  // two pieces of the front line trade places
  // Applies one change to a fresh copy of the first deployment and returns it as stored JSON. The
  // changes below are each meant to break a single rule, so that a rejection can be put down to
  // that rule.
  auto edited = [&](auto change) {
    ComplaceLayout l = first_default();
    change(l);
    return GameComplace::layout_to_json(l);
  };
  json bombInFront = edited([](ComplaceLayout& l) {
    for (auto& line : l)
      for (int& k : line)
        if (k == ZHADAN) {
          // The front piece is moved to the bomb's old cell before the bomb overwrites it. In the
          // other order that piece would be lost and the kind counts would be wrong as well.
          k = l[0][0];
          l[0][0] = ZHADAN;
          return;
        }
  });
  json mineForward = edited([](ComplaceLayout& l) {
    for (int p = 0; p < 5; ++p)
      if (l[4][p] == DILEI) {
        std::swap(l[4][p], l[0][0]);
        return;
      }
  });
  json flagOut = edited([](ComplaceLayout& l) {
    for (int p = 0; p < 5; ++p)
      if (l[5][p] == JUNQI) {
        std::swap(l[5][p], l[5][p == 0 ? 1 : 0]);
        return;
      }
  });
  json pieceInCamp = edited([](ComplaceLayout& l) { std::swap(l[1][1], l[1][0]); });
  // Still 25 pieces, but four GONGBING instead of three and one PAIZHANG too few, so a check of
  // the total alone would let it through.
  json extraEngineer = edited([](ComplaceLayout& l) {
    for (auto& line : l)
      for (int& k : line)
        if (k == PAIZHANG) {
          k = GONGBING;
          return;
        }
  });

  struct Case {
    const char* what;
    json stored;
    std::optional<ComplaceLayout> layout;  // nothing: the built-in layout holds
    std::string name;
  } cases[] = {
      {"nothing stored", nullptr, {}, COMPLACE_MAP_LIST().front().default_name},
      {"not a list", json{{"index", index}}, {}, COMPLACE_MAP_LIST().front().default_name},
      {"a sound edit and a rename",
       json::array({{{"index", index}, {"name", "我的阵"}, {"map_data", GameComplace::layout_to_json(swapped)}}}),
       swapped, "我的阵"},
      {"an empty name is shown as it is", json::array({{{"index", index}, {"name", ""}}}), {}, ""},
      {"a bomb in the front line",
       json::array({{{"index", index}, {"map_data", bombInFront}}}),
       {},
       COMPLACE_MAP_LIST().front().default_name},
      {"a mine forward",
       json::array({{{"index", index}, {"map_data", mineForward}}}),
       {},
       COMPLACE_MAP_LIST().front().default_name},
      {"the flag off the headquarters",
       json::array({{{"index", index}, {"map_data", flagOut}}}),
       {},
       COMPLACE_MAP_LIST().front().default_name},
      {"a piece in a camp",
       json::array({{{"index", index}, {"map_data", pieceInCamp}}}),
       {},
       COMPLACE_MAP_LIST().front().default_name},
      {"wrong counts",
       json::array({{{"index", index}, {"map_data", extraEngineer}}}),
       {},
       COMPLACE_MAP_LIST().front().default_name},
      {"five lines",
       json::array({{{"index", index}, {"map_data", json::array({{1, 2, 3, 4, 5}})}}}),
       {},
       COMPLACE_MAP_LIST().front().default_name},
      {"a kind that is no number",
       json::array({{{"index", index}, {"name", 7}, {"map_data", json::array({{"a"}})}}}),
       {},
       COMPLACE_MAP_LIST().front().default_name},
      {"an unknown index and junk entries",
       json::array({{{"index", 999}, {"name", "x"}}, 5, nullptr}),
       {},
       COMPLACE_MAP_LIST().front().default_name},
  };
  // Whatever is stored, the list keeps its built-in entries and length: an unknown index or a junk
  // entry adds nothing and does not stop the load.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameComplace list = loaded(c.stored);
    EXPECT_EQ(list.get_complace_map_list().size(), COMPLACE_MAP_LIST().size());
    EXPECT_EQ(list.get_complace_map_data(index), c.layout.value_or(first_default()));
    EXPECT_EQ(list.get_complace_map_name(index), c.name);
    // An accepted edit is kept beside the built-in layout, which stays as it was.
    EXPECT_EQ(list.get_complace_map_list().front().default_map_data, first_default());
    // Packing has to work after each kind of bad input too, since it falls back on a layout that
    // is sound.
    const auto ids = list.pack_complace_map_data(index, RED_COLOR);
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->size(), 25u);
  }
}

TEST_F(ComplaceTest, EditsLiveInMemoryUntilSavedAndAreReadBack) {
  GameComplace c = loaded(nullptr);
  const int index = COMPLACE_MAP_LIST().back().index;
  ComplaceLayout l = COMPLACE_MAP_LIST().back().default_map_data;
  // The two ends of the front line trade places, which leaves the layout valid.
  std::swap(l[0][0], l[0][4]);
  c.save_complace_map_data(index, l);
  c.set_complace_map_name(index, "新阵");
  EXPECT_EQ(c.get_complace_map_data(index), l);
  // Both setters have run by now, yet nothing has reached the store. The single save below covers
  // the layout and the name together.
  EXPECT_EQ(store.writes, 0);
  c.save_complace_data();
  EXPECT_EQ(store.writes, 1);
  // A second object on the same store can know the edits only by reading them back.
  GameComplace again(&board, &store);
  again.initialize();
  EXPECT_EQ(again.get_complace_map_data(index), l);
  EXPECT_EQ(again.get_complace_map_name(index), "新阵");
  EXPECT_EQ(again.get_complace_map_name(COMPLACE_MAP_LIST().front().index), COMPLACE_MAP_LIST().front().default_name);
}

// Setters given an unknown index do nothing, and the lookups of layout and ids return no value, so
// callers have to test the result before using it.
TEST_F(ComplaceTest, AnIndexThatNamesNoEntry) {
  GameComplace c = loaded(nullptr);
  const auto before = c.to_json();
  c.save_complace_map_data(42, first_default());
  c.set_complace_map_name(42, "x");
  EXPECT_EQ(c.to_json(), before);
  EXPECT_FALSE(c.get_complace_map_data(42));
  EXPECT_EQ(c.get_complace_map_name(42), "");
  EXPECT_FALSE(c.pack_complace_map_data(42, RED_COLOR));
}

TEST_F(ComplaceTest, PackingNumbersEachKindInReadingOrder) {
  GameComplace c = loaded(nullptr);
  for (const auto& e : COMPLACE_MAP_LIST()) {
    SCOPED_TRACE(e.default_name);
    const auto red = c.pack_complace_map_data(e.index, RED_COLOR);
    ASSERT_TRUE(red);
    ASSERT_EQ(red->size(), 25u);
    // Reading order: the id at each non-camp position, kind and running number by hand.
    std::map<int, int> seen;
    size_t i = 0;
    for (const auto& line : e.default_map_data)
      for (int kind : line)
        if (kind) {
          // The id is colour * 1000 + kind * 10 + running number within the kind: the second
          // GONGBING met is 1012, and the first mine, kind 20, is 1201.
          EXPECT_EQ((*red)[i++], 1000 + kind * 10 + ++seen[kind]);
        }
    // Sorted copies are compared because packing follows the layout, while CHESS_ID_LIST has an
    // order of its own. Equal means that each of the colour's 25 ids is used exactly once.
    std::vector<int> sorted = *red, all = CHESS_ID_LIST(RED_COLOR);
    std::sort(sorted.begin(), sorted.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(sorted, all);
    const auto blue = c.pack_complace_map_data(e.index, BLUE_COLOR);
    for (size_t k = 0; k < 25; ++k) {
      // Only the thousands digit carries the colour, so the same position differs by exactly 1000.
      EXPECT_EQ((*blue)[k], (*red)[k] + 1000);
    }
    // The running numbers start again with each call; a count carried over would shift the second
    // list.
    EXPECT_EQ(c.pack_complace_map_data(e.index, RED_COLOR), red) << "packing twice gives the same list";
  }
}

// Ids belong to places in reading order, not to pieces that keep a number while they are moved.
TEST_F(ComplaceTest, SwapsRenumberByPosition) {
  GameComplace c = loaded(nullptr);
  const int index = COMPLACE_MAP_LIST().front().index;
  // Engineers at line 2 position 1, line 4 position 5 and line 6 position 3.
  const ComplaceLayout l = {
      {{5, 7, 3, 6, 2}, {1, 0, 9, 0, 4}, {2, 8, 0, 8, 3}, {10, 0, 4, 0, 1}, {3, 20, 5, 20, 6}, {20, 30, 1, 7, 2}}};
  ASSERT_TRUE(c.is_valid_layout(l));
  c.save_complace_map_data(index, l);
  const auto before = *c.pack_complace_map_data(index, RED_COLOR);
  // List places: line 2 position 1 is 5, line 4 position 5 is 14, line 5 position 1 is 15.
  EXPECT_EQ((std::array{before[5], before[14], before[15]}), (std::array{1011, 1012, 1033}));

  ComplaceLayout same = l;
  std::swap(same[1][0], same[3][4]);
  c.save_complace_map_data(index, same);
  EXPECT_EQ(*c.pack_complace_map_data(index, RED_COLOR), before) << "swapping two of a kind changes nothing";

  // The first engineer carried past the second takes the second number.
  ComplaceLayout past = l;
  std::swap(past[1][0], past[4][0]);
  ASSERT_TRUE(c.is_valid_layout(past));
  c.save_complace_map_data(index, past);
  const auto after = *c.pack_complace_map_data(index, RED_COLOR);
  EXPECT_EQ((std::array{after[5], after[14], after[15]}), (std::array{1032, 1011, 1012}));
}

// The colour is looked up at each call, so a change made on the board after loading takes effect
// at once.
TEST_F(ComplaceTest, PackingTakesThePlayersColourFromTheBoard) {
  GameComplace c = loaded(nullptr);
  const int index = COMPLACE_MAP_LIST().front().index;
  board.set_player_color(BLUE_COLOR);
  EXPECT_EQ(c.pack_complace_map_data(index), c.pack_complace_map_data(index, BLUE_COLOR));
  board.set_player_color(RED_COLOR);
  EXPECT_EQ(c.pack_complace_map_data(index), c.pack_complace_map_data(index, RED_COLOR));
}

}  // namespace
}  // namespace game
