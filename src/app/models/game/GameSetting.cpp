/*
 * Reads packaged JSON by name and checks a decoded board setting against what the move rules rely
 * on. A reader callback turns a name into text, and load_json_file turns that text into a value or
 * an empty object. validate_game_setting first copies the cell records into a fixed array; the
 * passes over links, railway ranges and camps then work from that copy, so the cells have to be
 * read first. Faults are gathered as text lines and checking goes on after each one, with defaults
 * put in place of bad values so that later passes can still run.
 */
#include "src/app/models/game/GameSetting.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "src/app/models/game/GameCell.h"
#include "src/app/models/game/GameConst.h"
#include "junqi_source_dir.h"

namespace game {

// The returned reader looks up the environment at each read, not when it is made, so a changed
// variable takes effect with the next file.
FileReader default_file_reader() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* env = std::getenv("JUNQI_SOURCE_DIR");
    // A variable that is set but empty counts as unset; otherwise the path would begin at "/res/"
    // on the file system root.
    const std::string root = env && *env ? env : JUNQI_SOURCE_DIR;
    std::ifstream in(root + "/res/" + name, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
}

// Parsing runs with exceptions off, so bad text comes back as a discarded value and turns into the
// empty object. Valid JSON of another kind, such as an array, is returned as it is, so a caller
// that needs an object has to check for one.
nlohmann::ordered_json GameOperator::load_json_file(const std::string& name, const FileReader& reader) {
  auto empty = nlohmann::ordered_json::object();
  if (!reader) return empty;
  auto text = reader("app/configs/fromExcel/" + name + ".json");
  if (!text || text->empty()) return empty;
  auto value = nlohmann::ordered_json::parse(*text, nullptr, /*allow_exceptions=*/false);
  return value.is_discarded() ? empty : value;
}

namespace {

// Indexed by Dir: entry d is read into links[d] and later followed with kDirCol[d] and kDirRow[d],
// so this order must stay the order of the Dir values.
constexpr const char* kLinkFields[kDirCount] = {"l_w", "r_w", "u_w", "d_w", "l_u_w", "r_u_w", "l_d_w", "r_d_w"};

// GCC 12 at -O3 reports a false -Wrestrict in the inlined copy of "text" + std::string&&.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
std::string where(int col, int row) { return "(" + std::to_string(col) + "," + std::to_string(row) + ")"; }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// True for whole-number JSON values only. Null fails, which is how an absent field read with a
// null default is caught, and so does a float such as 3.0.
bool is_int(const nlohmann::ordered_json& v) { return v.is_number_integer(); }

// The size is tested before the elements are touched. Equal ends pass: [4,4] is a range, [5,4] is
// not.
bool is_range(const nlohmann::ordered_json& v) {
  return v.is_array() && v.size() == 2 && is_int(v[0]) && is_int(v[1]) && v[0].get<int>() <= v[1].get<int>();
}

}  // namespace

std::vector<std::string> validate_game_setting(const nlohmann::ordered_json& setting) {
  using namespace GameConst;
  std::vector<std::string> errors;
  // Stops here because a value without members would also yield a missing-cell line for each cell
  // and bury the real cause.
  if (!setting.is_object()) return {"the setting is not an object"};

  // Working copy of one cell record. A cell that never appears keeps present false and all links
  // 0, so the later passes read it as having no connections.
  struct Cell {
    bool present = false;
    int style = 0, way = 0;
    int links[kDirCount] = {};
  };
  Cell cells[kCellCount];
  const auto info = setting.find("chess_board_info");
  // An object is accepted as well as an array: iterating it visits the member values, so records
  // stored under keys are read the same way.
  if (info == setting.end() || !(info->is_array() || info->is_object())) {
    errors.push_back("chess_board_info is missing");
  } else {
    for (const auto& rec : *info) {
      // is_object comes first because value() throws on anything else.
      if (!rec.is_object() || !is_int(rec.value("col", nlohmann::ordered_json())) ||
          !is_int(rec.value("row", nlohmann::ordered_json()))) {
        errors.push_back("a cell record without col and row");
        continue;
      }
      const int col = rec["col"], row = rec["row"];
      const int i = cell_index(col, row);
      // A negative index means off the board, and it must be refused before it is used on cells.
      if (i < 0) {
        errors.push_back("cell " + where(col, row) + " is off the board");
        continue;
      }
      // A repeated cell is reported but still read; the later record overwrites style, way and all
      // links of the earlier one.
      if (cells[i].present) errors.push_back("cell " + where(col, row) + " is listed twice");
      Cell& c = cells[i];
      c.present = true;
      c.style = is_int(rec.value("style", nlohmann::ordered_json())) ? rec["style"].get<int>() : 0;
      c.way = is_int(rec.value("game_way", nlohmann::ordered_json())) ? rec["game_way"].get<int>() : 0;
      if (c.style != REGULAR_GRID && c.style != SAFE_GRID && c.style != CAMP_GRID)
        errors.push_back("cell " + where(col, row) + " has a bad style");
      if (c.way != HIGHWAY_STYLE && c.way != RAILWAY_STYLE)
        errors.push_back("cell " + where(col, row) + " has a bad game_way");
      for (int d = 0; d < kDirCount; ++d) {
        auto v = rec.value(kLinkFields[d], nlohmann::ordered_json());
        // A missing or non-integer link becomes -1, so it is reported instead of passing as 0, "no
        // link". Once reported it is set to 0, and the link pass then skips it from this side.
        int link = is_int(v) ? v.get<int>() : -1;
        if (link != 0 && link != HIGHWAY_STYLE && link != RAILWAY_STYLE) {
          errors.push_back("cell " + where(col, row) + " has a bad " + kLinkFields[d]);
          link = 0;
        }
        c.links[d] = link;
      }
    }
  }
  for (int i = 0; i < kCellCount; ++i)
    if (!cells[i].present) errors.push_back("cell " + where(cell_col(i), cell_row(i)) + " is missing");

  // Links: inside the board, symmetric, railways between railway cells only, and no straight
  // road between two railway cells (the move search would carry a walk on along it).
  for (int i = 0; i < kCellCount; ++i) {
    if (!cells[i].present) continue;
    for (int d = 0; d < kDirCount; ++d) {
      const int link = cells[i].links[d];
      if (link == 0) continue;
      const int nc = cell_col(i) + kDirCol[d], nr = cell_row(i) + kDirRow[d];
      const int j = cell_index(nc, nr);
      const std::string edge = where(cell_col(i), cell_row(i)) + " " + kLinkFields[d];
      if (j < 0) {
        errors.push_back(edge + " leads off the board");
        continue;
      }
      // The missing neighbour has its own line already; its zero links would only add a mismatch
      // here.
      if (!cells[j].present) continue;
      // Each link is examined from both ends. A road answered by nothing gives one line, from the
      // road's end; a road answered by a railway gives two, one from each end.
      if (cells[j].links[opposite(static_cast<Dir>(d))] != link)
        errors.push_back(edge + " has no matching link back");
      const bool bothRail = cells[i].way == RAILWAY_STYLE && cells[j].way == RAILWAY_STYLE;
      if (link == RAILWAY_STYLE && !bothRail) errors.push_back(edge + " is a railway to a road-only cell");
      if (link == RAILWAY_STYLE && !is_straight(static_cast<Dir>(d))) errors.push_back(edge + " is a diagonal railway");
      // Only straight roads are refused here; a diagonal road between two railway cells passes.
      if (link == HIGHWAY_STYLE && bothRail && is_straight(static_cast<Dir>(d)))
        errors.push_back(edge + " is a straight road between two railway cells");
    }
  }

  // Railway ranges describe exactly the straight railway links.
  std::map<int, std::pair<int, int>> rowRanges, colRanges;
  const auto rails = setting.find("chess_board_railway");
  if (rails == setting.end() || !(rails->is_array() || rails->is_object())) {
    errors.push_back("chess_board_railway is missing");
  } else {
    for (const auto& e : *rails) {
      const auto range = e.value("range", nlohmann::ordered_json());
      if (!is_range(range)) {
        errors.push_back("a railway entry without a valid range");
        continue;
      }
      if (e.contains("row") && is_int(e["row"])) {
        // One range is kept per row and per column: a second entry for the same line replaces the
        // first, and railway links that only the first covered are then reported. An entry with
        // both row and col counts as a row.
        rowRanges[e["row"].get<int>()] = {range[0].get<int>(), range[1].get<int>()};
      } else if (e.contains("col") && is_int(e["col"])) {
        colRanges[e["col"].get<int>()] = {range[0].get<int>(), range[1].get<int>()};
      } else {
        errors.push_back("a railway entry without row or col");
      }
    }
  }
  // A step lies in a range when both its cells do. With the range 1 to 5, the step 4-5 passes and
  // 5-6 does not.
  auto in_range = [](const std::map<int, std::pair<int, int>>& m, int line, int a, int b) {
    auto it = m.find(line);
    return it != m.end() && it->second.first <= a && b <= it->second.second;
  };
  // First direction of the comparison: each railway link must lie in a range. Looking right and
  // down is enough, since the symmetry check above covers the links back. The tests against kCols
  // and kRows keep the second cell on the board.
  for (int i = 0; i < kCellCount; ++i) {
    const int c = cell_col(i), r = cell_row(i);
    if (c < kCols && cells[i].links[kRight] == RAILWAY_STYLE && !in_range(rowRanges, r, c, c + 1))
      errors.push_back("railway " + where(c, r) + "-" + where(c + 1, r) + " is in no row range");
    if (r < kRows && cells[i].links[kDown] == RAILWAY_STYLE && !in_range(colRanges, c, r, r + 1))
      errors.push_back("railway " + where(c, r) + "-" + where(c, r + 1) + " is in no column range");
  }
  // Opposite direction: each step of a range needs its railway link. The end is excluded because n
  // cells have n - 1 steps, so the range 1 to 5 tests the links leaving columns 1 to 4.
  for (const auto& [row, range] : rowRanges) {
    for (int c = range.first; c < range.second; ++c) {
      const int i = cell_index(c, row);
      if (i < 0 || cells[i].links[kRight] != RAILWAY_STYLE)
        errors.push_back("row range " + std::to_string(row) + " is broken at " + where(c, row));
    }
  }
  for (const auto& [col, range] : colRanges) {
    for (int r = range.first; r < range.second; ++r) {
      const int i = cell_index(col, r);
      if (i < 0 || cells[i].links[kDown] != RAILWAY_STYLE)
        errors.push_back("column range " + std::to_string(col) + " is broken at " + where(col, r));
    }
    // Rows run from 1 to 12, so a column range of 2 to 11 passes with rows 1 and 12 beyond its
    // ends, while 1 to 11 fails because row 0 does not exist.
    if (!on_board(col, range.first - 1) || !on_board(col, range.second + 1))
      errors.push_back("column range " + std::to_string(col) + " has no cell beyond an end");
  }

  // Camps.
  std::set<int> listed;
  const auto safe = setting.find("safe_grid_list");
  if (safe == setting.end() || !safe->is_array()) {
    errors.push_back("safe_grid_list is missing");
  } else {
    for (const auto& e : *safe) {
      const int i = e.is_object() && is_int(e.value("col", nlohmann::ordered_json())) &&
                            is_int(e.value("row", nlohmann::ordered_json()))
                        ? cell_index(e["col"].get<int>(), e["row"].get<int>())
                        : -1;
      if (i < 0) {
        errors.push_back("a camp off the board");
        continue;
      }
      // Being a set, it counts a camp listed twice only once towards the five of its half.
      listed.insert(i);
    }
  }
  int upper = 0, lower = 0;
  for (int i = 0; i < kCellCount; ++i) {
    const bool isCamp = listed.count(i) > 0;
    // Catches both directions: a listed cell without the camp style and a camp-styled cell that is
    // not listed.
    if (cells[i].present && isCamp != (cells[i].style == SAFE_GRID))
      errors.push_back("cell " + where(cell_col(i), cell_row(i)) + " style and camp list disagree");
    if (!isCamp) continue;
    const int r = cell_row(i);
    // The two bands mirror each other across the middle of the 12 rows. A camp outside them gets
    // its own line and counts for neither half.
    if (r >= 3 && r <= 5) ++upper;
    else if (r >= 8 && r <= 10) ++lower;
    else errors.push_back("camp " + where(cell_col(i), r) + " outside rows 3-5 and 8-10");
    if (cells[i].present && cells[i].way != HIGHWAY_STYLE)
      errors.push_back("camp " + where(cell_col(i), r) + " lies on the railway");
  }
  if (upper != 5 || lower != 5) errors.push_back("the camps are not five in each half");

  // Count-down ranges of both seats in both modes.
  const auto options = setting.find("game_option");
  for (std::string_view mode : {FANFAN_MODE, ANQI_MODE}) {
    const std::string m(mode);
    if (options == setting.end() || !options->is_object() || !options->contains(m)) {
      errors.push_back("game_option has no " + m);
      continue;
    }
    const auto dict = (*options)[m].value("count_down_dict", nlohmann::ordered_json());
    for (std::string_view seat : {PLAYER_STYLE, NPC_STYLE}) {
      const std::string s(seat);
      // The order matters: is_range proves there are two integers before the first is read. As the
      // ends are ordered, a positive first makes both positive: [0,10] is refused, [1,1] passes.
      if (!dict.is_object() || !dict.contains(s) || !is_range(dict[s]) || dict[s][0].get<int>() <= 0)
        errors.push_back("game_option " + m + " has no valid count-down for " + s);
    }
  }
  return errors;
}

}  // namespace game
