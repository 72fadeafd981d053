#pragma once
// The one table of values that the game core, the match screen and the dialogs share: modes,
// states, results, colours, sides, cell styles, piece kinds and the 50 piece ids.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game::GameConst {

// Modes.
inline constexpr std::string_view TWO_PLAYER_MODE = "two_player_mode";
inline constexpr std::string_view FANFAN_MODE = "fanfanqi_mode";
inline constexpr std::string_view ANQI_MODE = "anqi_mode";

// Board states.
inline constexpr int READY_ROUND = 1;
inline constexpr int START_GAME_ROUND = 2;
inline constexpr int STOP_ROUND = 3;

// Results, from the player's point of view.
inline constexpr int LOSS_RESULT = -1;
inline constexpr int WIN_RESULT = 1;
inline constexpr int PEACE_RESULT = 0;

// Colours.
inline constexpr int RED_COLOR = 1;
inline constexpr int BLUE_COLOR = 2;

// Seat styles: keys of the count-down ranges in the board setting.
inline constexpr std::string_view NPC_STYLE = "npc";
inline constexpr std::string_view PLAYER_STYLE = "player";

// Cell styles.
inline constexpr int REGULAR_GRID = 1;
inline constexpr int SAFE_GRID = 2;
inline constexpr int CAMP_GRID = 3;

// Ways: link values and the way of a cell.
inline constexpr int HIGHWAY_STYLE = 100;
inline constexpr int RAILWAY_STYLE = 101;

// Sides: the computer holds rows 1 to 6, the player rows 7 to 12.
inline constexpr int NPC_SIDE = 1;
inline constexpr int PLAYER_SIDE = 2;

// Board size.
inline constexpr int MAX_COL = 5;
inline constexpr int MAX_ROW = 12;

// Operation-log types.
inline constexpr int OPEN_OPERATING = 1;
inline constexpr int MOVE_OPERATING = 2;

// Limits.
inline constexpr int REGRET_CHESS_COUNT = 1;
inline constexpr int PEACE_MOVE_COUNT = 300;
inline constexpr int PEACE_REMOVE_COUNT = 70;

constexpr int other_color(int color) { return color % 2 + 1; }
constexpr int other_side(int side) { return side % 2 + 1; }

// Piece kinds: 1 to 10 ranked by number (the bomb at 8), mine and flag apart.
inline constexpr int GONGBING = 1;
inline constexpr int PAIZHANG = 2;
inline constexpr int LIANZHANG = 3;
inline constexpr int YINGZHANG = 4;
inline constexpr int TUANZHANG = 5;
inline constexpr int LVZHANG = 6;
inline constexpr int SHIZHANG = 7;
inline constexpr int ZHADAN = 8;
inline constexpr int JUNZHANG = 9;
inline constexpr int SILING = 10;
inline constexpr int DILEI = 20;
inline constexpr int JUNQI = 30;

// Piece ids: colour x 1000 + kind x 10 + sequence number.
#define JUNQI_PIECE_IDS(c)                                                                      \
  inline constexpr int GONGBING##c##_1 = c * 1000 + 11, GONGBING##c##_2 = c * 1000 + 12,         \
                       GONGBING##c##_3 = c * 1000 + 13;                                         \
  inline constexpr int PAIZHANG##c##_1 = c * 1000 + 21, PAIZHANG##c##_2 = c * 1000 + 22,         \
                       PAIZHANG##c##_3 = c * 1000 + 23;                                         \
  inline constexpr int LIANZHANG##c##_1 = c * 1000 + 31, LIANZHANG##c##_2 = c * 1000 + 32,       \
                       LIANZHANG##c##_3 = c * 1000 + 33;                                        \
  inline constexpr int YINGZHANG##c##_1 = c * 1000 + 41, YINGZHANG##c##_2 = c * 1000 + 42;       \
  inline constexpr int TUANZHANG##c##_1 = c * 1000 + 51, TUANZHANG##c##_2 = c * 1000 + 52;       \
  inline constexpr int LVZHANG##c##_1 = c * 1000 + 61, LVZHANG##c##_2 = c * 1000 + 62;           \
  inline constexpr int SHIZHANG##c##_1 = c * 1000 + 71, SHIZHANG##c##_2 = c * 1000 + 72;         \
  inline constexpr int ZHADAN##c##_1 = c * 1000 + 81, ZHADAN##c##_2 = c * 1000 + 82;             \
  inline constexpr int JUNZHANG##c##_1 = c * 1000 + 91;                                         \
  inline constexpr int SILING##c##_1 = c * 1000 + 101;                                          \
  inline constexpr int DILEI##c##_1 = c * 1000 + 201, DILEI##c##_2 = c * 1000 + 202,             \
                       DILEI##c##_3 = c * 1000 + 203;                                           \
  inline constexpr int JUNQI##c##_1 = c * 1000 + 301;
JUNQI_PIECE_IDS(1)
JUNQI_PIECE_IDS(2)
#undef JUNQI_PIECE_IDS

// Officers from the highest down, for the computer opponents.
inline constexpr std::array<int, 8> CHESS_TOP_LIST = {SILING,    JUNZHANG,  SHIZHANG,  LVZHANG,
                                                      TUANZHANG, YINGZHANG, LIANZHANG, PAIZHANG};

struct KindCount {
  int kind;
  int count;
};
// Every kind with its count per side; the ids of colour c are c*1000 + kind*10 + 1 .. + count.
inline constexpr std::array<KindCount, 12> CHESS_COUNT_LIST = {{{GONGBING, 3},
                                                                {PAIZHANG, 3},
                                                                {LIANZHANG, 3},
                                                                {YINGZHANG, 2},
                                                                {TUANZHANG, 2},
                                                                {LVZHANG, 2},
                                                                {SHIZHANG, 2},
                                                                {ZHADAN, 2},
                                                                {JUNZHANG, 1},
                                                                {SILING, 1},
                                                                {DILEI, 3},
                                                                {JUNQI, 1}}};
inline constexpr int SIDE_CHESS_COUNT = 25;

// The 25 ids of a colour (1 or 2) in kind-table order.
const std::vector<int>& CHESS_ID_LIST(int color);

// Kind to price, read by the computer opponents.
const std::map<int, int>& PRICE_DICT();

// Difficulty levels the mode selection offers; level 1 is what a match carries without a choice.
inline constexpr int DIFFICULTY_LEVEL_NONE = 1;
inline constexpr int DIFFICULTY_LEVEL_LOW = 2;
inline constexpr int DIFFICULTY_LEVEL_MID = 3;
inline constexpr int DIFFICULTY_LEVEL_HIGH = 4;

// Flip-mode rigging: level -> {least, most} entries to draw, and the entries
// {side, kind, highest kind, lowest kind}.
const std::map<int, std::pair<int, int>>& FANFANQI_DIFFCUITY_STRATEGY_COUNT();
struct RiggingEntry {
  int side;
  int kind;
  int highest;
  int lowest;
};
const std::vector<RiggingEntry>& FANFANQI_DIFFCUITY_STRATEGY_DICT();

const std::map<std::string, std::string, std::less<>>& ROOM_MODE_NAME();
const std::map<int, std::string>& ROOM_DIFFCUITY_NAME();

// Seconds of the opening pause of a match (matching overlay, first tips, rigged opening).
inline constexpr double MATCHINGN_WAIT_TIME = 2.0;

// Built-in deployments of the player's half: 6 lines (row 7 first) x 5 positions of kinds,
// 0 at the camps.
using ComplaceLayout = std::array<std::array<int, 5>, 6>;
struct ComplaceEntry {
  int index;
  std::string default_name;
  ComplaceLayout default_map_data;
};
const std::vector<ComplaceEntry>& COMPLACE_MAP_LIST();
inline constexpr int COMPLACE_DEFAULT_MAP_INDEX = 1;
// Piece kind to its picture in the deployment editor.
const std::map<int, std::string>& COMPLACE_IMAGE_DICT();

// Picture name prefix of a kind, under "SIDE1" or "SIDE2".
std::string_view IMAGE_PATH_MAPPING(int side, int kind);

inline constexpr std::string_view EMPTY_IMAGE = "qz_empty.png";
inline constexpr std::string_view UNKNOWN_IMAGE = "qz_back.png";

inline constexpr std::string_view RED_TITLE_PATH = "qp_title_red.png";
inline constexpr std::string_view BLUE_TITLE_PATH = "qp_title_blue.png";
inline constexpr std::string_view RED_UP_LINE_PATH = "qp_line_up_red.png";
inline constexpr std::string_view BLUE_UP_LINE_PATH = "qp_line_up_blue.png";
inline constexpr std::string_view RED_DOWN_LINE_PATH = "qp_line_down_red.png";
inline constexpr std::string_view BLUE_DOWN_LINE_PATH = "qp_line_down_blue.png";
inline constexpr std::string_view SMALL_SHOW_IMAGE = "qz_small_show.png";
inline constexpr std::string_view SMALL_HIDE_IMAGE = "qz_small_hide.png";
inline constexpr std::string_view SMALL_DIE_IMAGE = "qz_small_die.png";
inline constexpr std::string_view FANFAN_SELF_OPEN_IMAGE_PATH = "qp_fanfan_self_open.png";
inline constexpr std::string_view FANFAN_ENEMY_OPEN_IMAGE_PATH = "qp_fanfan_enemy_open.png";
inline constexpr std::string_view FANFAN_START_GAME_PATH = "qp_fanfan_start.png";
inline constexpr std::string_view FIGHT_CUR_CHOOSE_IMAGE = "qp_choose_cur.png";
inline constexpr std::string_view FIGHT_CHOOSE_RECT_IMAGE = "qp_choose_rect.png";
inline constexpr std::string_view FIGHT_CHOOSE_ROUND_IMAGE = "qp_choose_round.png";
inline constexpr std::string_view HONG_BAO_SMALL_ICON = "qp_hongbao_small.png";
inline constexpr std::string_view MOVE_SIGN_RED_ICON = "qp_move_sign_red.png";
inline constexpr std::string_view MOVE_SIGN_BLUE_ARROW_ICON = "qp_move_arrow_blue.png";
struct ColorSign {
  std::string_view sign;
  std::string_view arrow;
};
// Colour (1 or 2) to its move sign and arrow.
ColorSign COLOR_SIGN_PATH_DICT(int color);

}  // namespace game::GameConst
