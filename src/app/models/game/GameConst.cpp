/*
 * Supplies the game's lookup tables: piece ids, prices, rigging rules, display names, built-in
 * deployments and picture names. The containers are function-local statics, built on the first
 * call and then handed out by const reference, so callers may keep the reference and no other
 * file's start-up order matters. Picture prefixes and move signs are returned by value as views of
 * string literals. Most tables are keyed by piece kind, level or colour, and what happens with an
 * unknown key differs from one function to the next.
 */
#include "src/app/models/game/GameConst.h"

namespace game::GameConst {

namespace {

// Follows the order of CHESS_COUNT_LIST: for colour 1 it starts 1011, 1012, 1013, 1021 and ends
// with the flag, 1301. The sequence number starts at 1, as it does in pack_complace_map_data, so
// both produce the same ids.
std::vector<int> build_id_list(int color) {
  std::vector<int> ids;
  ids.reserve(SIDE_CHESS_COUNT);
  for (const auto& kc : CHESS_COUNT_LIST)
    for (int seq = 1; seq <= kc.count; ++seq) ids.push_back(color * 1000 + kc.kind * 10 + seq);
  return ids;
}

}  // namespace

// An unknown colour gets an empty list rather than a failure; is_full_side depends on that to
// refuse it.
const std::vector<int>& CHESS_ID_LIST(int color) {
  static const std::vector<int> red = build_id_list(RED_COLOR);
  static const std::vector<int> blue = build_id_list(BLUE_COLOR);
  static const std::vector<int> none;
  return color == RED_COLOR ? red : color == BLUE_COLOR ? blue : none;
}

// Keyed by kind, not by piece id: 1101 must first be reduced to 10.
const std::map<int, int>& PRICE_DICT() {
  // The engineer is worth more than its rank: it alone clears mines.
  static const std::map<int, int> prices = {
      {GONGBING, 30}, {PAIZHANG, 10}, {LIANZHANG, 20}, {YINGZHANG, 30}, {TUANZHANG, 40},
      {LVZHANG, 60},  {SHIZHANG, 80}, {ZHADAN, 70},    {JUNZHANG, 100}, {SILING, 150},
      {DILEI, 30},    {JUNQI, 1000}};
  return prices;
}

// Both bounds can be drawn. Level 1 is therefore never rigged, levels 2 and 3 may be, and level 4
// draws at least one rule.
const std::map<int, std::pair<int, int>>& FANFANQI_DIFFCUITY_STRATEGY_COUNT() {
  static const std::map<int, std::pair<int, int>> counts = {{DIFFICULTY_LEVEL_NONE, {0, 0}},
                                                            {DIFFICULTY_LEVEL_LOW, {0, 1}},
                                                            {DIFFICULTY_LEVEL_MID, {0, 2}},
                                                            {DIFFICULTY_LEVEL_HIGH, {1, 3}}};
  return counts;
}

// The fields read side, kind, highest, lowest: the JUNZHANG rule names kinds 1 to 5.
// set_level_layout stores rules by kind, so a second rule for the same kind would replace the
// first when both are drawn.
const std::vector<RiggingEntry>& FANFANQI_DIFFCUITY_STRATEGY_DICT() {
  // Weak pieces of the other colour around the rigged colour's strong ones.
  static const std::vector<RiggingEntry> entries = {{NPC_SIDE, SILING, LVZHANG, GONGBING},
                                                    {NPC_SIDE, JUNZHANG, TUANZHANG, GONGBING},
                                                    {NPC_SIDE, SHIZHANG, YINGZHANG, GONGBING},
                                                    {NPC_SIDE, LVZHANG, LIANZHANG, GONGBING}};
  return entries;
}

// std::less<> allows a lookup with a string_view without building a string. TWO_PLAYER_MODE has no
// entry here.
const std::map<std::string, std::string, std::less<>>& ROOM_MODE_NAME() {
  static const std::map<std::string, std::string, std::less<>> names = {
      {std::string(FANFAN_MODE), "翻翻棋"}, {std::string(ANQI_MODE), "暗棋"}};
  return names;
}

// Levels 1 and 2 share a name, so a name cannot be turned back into a level.
const std::map<int, std::string>& ROOM_DIFFCUITY_NAME() {
  static const std::map<int, std::string> names = {{DIFFICULTY_LEVEL_NONE, "初级场"},
                                                   {DIFFICULTY_LEVEL_LOW, "初级场"},
                                                   {DIFFICULTY_LEVEL_MID, "中级场"},
                                                   {DIFFICULTY_LEVEL_HIGH, "高级场"}};
  return names;
}

// Stored data is matched by the index given here, so changing an index detaches what players saved
// under it. initialize validates stored layouts but not these, so an edited one must still meet
// the rules of is_valid_layout, as all three do now.
const std::vector<ComplaceEntry>& COMPLACE_MAP_LIST() {
  static const std::vector<ComplaceEntry> list = {
      {1,
       "稳守阵",
       {{{5, 7, 3, 6, 2},
         {1, 0, 9, 0, 4},
         {2, 8, 0, 8, 3},
         {10, 0, 4, 0, 1},
         {3, 20, 5, 20, 6},
         {20, 30, 1, 7, 2}}}},
      {2,
       "猛攻阵",
       {{{6, 3, 7, 2, 5},
         {4, 0, 10, 0, 1},
         {3, 8, 0, 8, 2},
         {1, 0, 9, 0, 4},
         {20, 5, 3, 6, 20},
         {2, 7, 1, 30, 20}}}},
      {3,
       "铁桶阵",
       {{{2, 6, 3, 5, 2},
         {7, 0, 1, 0, 7},
         {3, 8, 0, 8, 3},
         {9, 0, 4, 0, 10},
         {20, 4, 5, 6, 20},
         {1, 30, 20, 1, 2}}}},
  };
  return list;
}

// There is no entry for 0, the value at camps, so callers have to handle that cell themselves.
const std::map<int, std::string>& COMPLACE_IMAGE_DICT() {
  // The deployment editor shows each piece of a layout by its kind.
  static const std::map<int, std::string> images = {
      {GONGBING, "complace_gongbing.png"},   {PAIZHANG, "complace_paizhang.png"}, {LIANZHANG, "complace_lianzhang.png"},
      {YINGZHANG, "complace_yingzhang.png"}, {TUANZHANG, "complace_tuanzhang.png"}, {LVZHANG, "complace_lvzhang.png"},
      {SHIZHANG, "complace_shizhang.png"},   {ZHADAN, "complace_zhadan.png"},     {JUNZHANG, "complace_junzhang.png"},
      {SILING, "complace_siling.png"},       {DILEI, "complace_dilei.png"},       {JUNQI, "complace_junqi.png"}};
  return images;
}

// The prefix ends in an underscore for the digit to follow. The side is just checked and does not
// alter the result; a bad side or kind, 0 included, gives an empty view.
std::string_view IMAGE_PATH_MAPPING(int side, int kind) {
  // Both tables use the same prefixes; the colour or side digit that follows tells them apart.
  if (side != 1 && side != 2) return {};
  switch (kind) {
    case GONGBING: return "qz_gongbing_";
    case PAIZHANG: return "qz_paizhang_";
    case LIANZHANG: return "qz_lianzhang_";
    case YINGZHANG: return "qz_yingzhang_";
    case TUANZHANG: return "qz_tuanzhang_";
    case LVZHANG: return "qz_lvzhang_";
    case SHIZHANG: return "qz_shizhang_";
    case ZHADAN: return "qz_zhadan_";
    case JUNZHANG: return "qz_junzhang_";
    case SILING: return "qz_siling_";
    case DILEI: return "qz_dilei_";
    case JUNQI: return "qz_junqi_";
    default: return {};
  }
}

// Every colour other than blue gets the red pair, unlike CHESS_ID_LIST, which returns nothing for
// an unknown colour.
ColorSign COLOR_SIGN_PATH_DICT(int color) {
  if (color == BLUE_COLOR) return {"qp_move_sign_blue.png", "qp_move_arrow_blue.png"};
  return {"qp_move_sign_red.png", "qp_move_arrow_red.png"};
}

}  // namespace game::GameConst
