#pragma once
// The rest of the global helpers: the general value-to-text conversion (records may be shared
// or hold themselves), head-picture addresses and the picture prefetch, list helpers, saving
// files in the writable folder, widget effects, the network image in an editor node's place,
// and the square and move helpers of a 16 x 16 board (squares 1 to 256, row by row).
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"

namespace engine {
class Action;
class Label;
class Node;
}  // namespace engine

namespace app::uikit {
class NetImage;
}

namespace app::ex {

// ---- Value to text ----
// A value as the conversion sees it: none, a truth value, a number, a text or a record. Records
// are shared handles, so one record may sit in several places or inside itself.
struct TextRecord;
using TextRecordPtr = std::shared_ptr<TextRecord>;
using TextValue = std::variant<std::monostate, bool, double, std::string, TextRecordPtr>;
struct TextRecord {
  // Entries in the record's own order.
  std::vector<std::pair<TextValue, TextValue>> entries;
};
TextValue textValueFromJson(const nlohmann::ordered_json& value);
// A record is written as "{", one tab-indented line per entry (["key"] = value,), "}"; a record
// met again is written as the quoted path of its first place ("." for the root). Numbers under
// the key "status" are written as 0x and upper-case hexadecimal.
std::string valueToText(const TextValue& value);
std::string valueToText(const nlohmann::ordered_json& value);

// ---- Picture addresses ----
// "http..." unchanged, anything else the resource server's static folder (LaunchResPath) +
// "plok/res/" + the name (nothing while no resource server is known).
// An empty name takes the fallback; with none, the name comes back as given.
std::optional<std::string> NetHeadImageUrl(std::optional<std::string_view> name,
                                           std::optional<std::string_view> fallback = std::nullopt);
// Starts the download of the resolved address unless its file is already cached.
void checkDownloadImage(std::string_view name);
// An opaque colour of the last six characters as hexadecimal red, green, blue.
std::optional<engine::Color3B> convertColor(std::optional<std::string_view> text);

// ---- Lists ----
// Same number of entries and every value of `b` occurs among the values of `a` (a non-record
// counts as empty; keys and multiplicity are not compared).
bool equal(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b);
template <class T>
std::vector<T> arrClone(const std::vector<T>& list, std::size_t count) {
  return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(count, list.size()))};
}
// A 10 x 9 board copy; flipped, it is turned by 180 degrees.
using Grid10x9 = std::array<std::array<int, 9>, 10>;
Grid10x9 arr2Clone(const Grid10x9& grid, bool flip);

// ---- Files ----
// The writable folder without its trailing separators, "/", then the name.
std::string getFilePath(std::string_view name);
// Writes `data` whole, replacing the file: text as it is, records and lists as JSON, anything
// else as its text. In the writable folder (the default) the name must be a plain relative
// name: "..", backslashes and absolute paths are refused. Otherwise the path is used as given,
// still confined by the file layer to the writable roots. False when nothing was written.
bool saveFile(std::string_view name, const nlohmann::ordered_json& data, bool inWritable = true);
bool saveFileInWritable(std::string_view name, const nlohmann::ordered_json& data);

// ---- Effects ----
// A Bézier move to `end` whose control point sits `height` off the midpoint, on the other side
// with `otherSide`; the default time is distance / 300. A move to the start point is an
// immediate no-op.
std::shared_ptr<engine::Action> getBezierAnimate(engine::Vec2 start, engine::Vec2 end,
                                                 std::optional<float> duration = std::nullopt,
                                                 bool otherSide = false, float height = 150);
engine::Vec2 bezierControlPoint(engine::Vec2 start, engine::Vec2 end, bool otherSide, float height);
// Empties the label, then after 0.2 s shows "x" + rate, scales to 2 and back in 0.2 s each.
void showRwRateAction(engine::Label& label, std::string_view rate);
// "nodeTitleAnim" / "sprite_alert_title" shows `frame`, the star timeline loops from frame 1 on
// "nodeTitleAnim", and the dialog pops: 0.01, then 1.2, 0.95, 1.1, 1 in 0.1 s each.
inline constexpr std::string_view kTitleStarTimeline = "ccs/app/vfxs/node_star_title_0.csb";
void showTitleAction(engine::Node& dialog, std::string_view frame);
// On: y = 3, shown, bobbing 6 down and 6 up (0.3 s each) for ever. Off: hidden.
void setLvupGuideAnimation(engine::Node& node, bool on);
// The characters of a non-empty text, one per console line, a space as "empty".
std::vector<std::string> print_char(std::string_view text);

// A network image put where the editor node was (parent, z, placement, opacity, name, and the
// parent's name cache); the node is removed. Null when the node has no parent.
std::shared_ptr<uikit::NetImage> convertCcsNodeToNetImage(engine::Node& node, const std::string& url,
                                                          std::optional<engine::Size> size = std::nullopt,
                                                          std::optional<std::string> defaultPicture = std::nullopt);

// ---- 16 x 16 board ----
namespace board {
constexpr int RANK_Y(int sq) { return (sq - 1) / 16 + 1; }
constexpr int FILE_X(int sq) { return (sq - 1) % 16 + 1; }
constexpr int COORD_XY(int file, int rank) { return file + (rank - 1) * 16; }
// 1-based like the squares: the half turn and the mirror map the board onto itself
// (256 - square swaps the kings' squares 56 and 200; 16 - file swaps files 4 and 12).
constexpr int SQUARE_FLIP(int sq) { return 256 - sq; }
constexpr int FILE_FLIP(int file) { return 16 - file; }
constexpr int RANK_FLIP(int rank) { return 17 - rank; }
constexpr int SIDE_TAG(int side) { return 8 + 8 * side; }
constexpr int OPP_SIDE_TAG(int side) { return 16 - 8 * side; }
constexpr int SRC(int mv) { return mv % 256; }
constexpr int DST(int mv) { return (mv - mv % 256) / 256; }
constexpr int MOVE(int src, int dst) { return src + dst * 256; }
constexpr int CMV2LMV(int mv) { return MOVE(SRC(mv) + 1, DST(mv) + 1); }
constexpr int LMV2CMV(int mv) { return MOVE(SRC(mv) - 1, DST(mv) - 1); }
constexpr int MIRROR_SQUARE(int sq) { return COORD_XY(FILE_FLIP(FILE_X(sq)), RANK_Y(sq)); }
constexpr int MIRROR_MOVE(int mv) { return MOVE(MIRROR_SQUARE(SRC(mv)), MIRROR_SQUARE(DST(mv))); }
constexpr int SQUARE_FORWARD(int sq, int side) { return sq - 16 + 32 * side; }
constexpr int BISHOP_PIN(int a, int b) { return (a - 1 + b - 1) / 2 + 1; }
constexpr bool HOME_HALF(int sq, int side) { return side == 0 ? RANK_Y(sq) > 8 : RANK_Y(sq) < 9; }
constexpr bool AWAY_HALF(int sq, int side) { return side == 0 ? RANK_Y(sq) < 9 : RANK_Y(sq) > 8; }
constexpr bool SAME_HALF(int a, int b) {
  return (RANK_Y(a) <= 8 && RANK_Y(b) <= 8) || (RANK_Y(a) >= 9 && RANK_Y(b) >= 9);
}
constexpr bool SAME_RANK(int a, int b) { return RANK_Y(a) == RANK_Y(b); }
constexpr bool SAME_FILE(int a, int b) { return FILE_X(a) == FILE_X(b); }

// The tables belong to the board engine that uses them: 256 squares (index square - 1) and
// 512 spans around the offset 257 (index b - a + 257 - 1).
struct Tables {
  const std::array<int, 256>* inBoard = nullptr;
  const std::array<int, 256>* inFort = nullptr;
  const std::array<int, 512>* legalSpan = nullptr;
  const std::array<int, 512>* knightPin = nullptr;
};
bool IN_BOARD(const Tables& t, int sq);
bool IN_FORT(const Tables& t, int sq);
bool KING_SPAN(const Tables& t, int a, int b);
bool ADVISOR_SPAN(const Tables& t, int a, int b);
bool BISHOP_SPAN(const Tables& t, int a, int b);
int KNIGHT_PIN(const Tables& t, int a, int b);
}  // namespace board

}  // namespace app::ex
