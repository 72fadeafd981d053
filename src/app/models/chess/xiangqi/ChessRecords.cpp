/*
 * Translates between JSON and the game's own records: a piece table is read in, and move and
 * take-back reports are written out. Reading is all or nothing, with an empty optional for any row
 * that does not fit, while writing cannot refuse a report.
 */
#include "src/app/models/chess/xiangqi/ChessRecords.h"

#include <cmath>
#include <limits>

namespace xiangqi {
namespace {

// Accepts 3 and 3.0 but not 3.5, "3" or a missing key. The bound of 1e9 on floats lies inside the
// range of int, so the cast that follows is well defined.
std::optional<int> wholeNumber(const nlohmann::ordered_json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end()) return std::nullopt;
  if (it->is_number_integer()) {
    const auto v = it->get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
  }
  if (it->is_number_float()) {
    const double v = it->get<double>();
    if (!std::isfinite(v) || v != std::floor(v) || std::abs(v) > 1e9) return std::nullopt;
    return static_cast<int>(v);
  }
  return std::nullopt;
}

std::optional<std::string> text(const nlohmann::ordered_json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

nlohmann::ordered_json gridMoveJson(const GridMove& m) {
  return {{"r1", m.r1}, {"c1", m.c1}, {"id1", m.id1}, {"r2", m.r2}, {"c2", m.c2}, {"id2", m.id2}};
}

}  // namespace

// Unknown keys are ignored, but one bad field rejects the whole table. A table returned from here
// has passed the same check that setChessConfig makes, so it will not be replaced by the default.
std::optional<std::vector<ChessConfigRow>> chessConfigFromJson(const nlohmann::ordered_json& rows) {
  if (!rows.is_array()) return std::nullopt;
  std::vector<ChessConfigRow> out;
  for (const auto& row : rows) {
    if (!row.is_object()) return std::nullopt;
    const auto id = wholeNumber(row, "id"), r = wholeNumber(row, "row"), c = wholeNumber(row, "col"),
               owner = wholeNumber(row, "owner");
    const auto enname = text(row, "enname"), name = text(row, "name");
    if (!id || !r || !c || !owner || !enname || !name) return std::nullopt;
    out.push_back({*id, *r, *c, *owner, *enname, *name});
  }
  if (!validChessConfig(out)) return std::nullopt;
  return out;
}

nlohmann::ordered_json moveChessPayload(const MoveReport& r) {
  return {{"code", r.code},
          {"data", {{"lstx", r.lstx}, {"lsty", r.lsty}, {"x", r.x}, {"y", r.y}, {"mv", r.mv}, {"gOver", r.gOver}}}};
}

nlohmann::ordered_json revoteChessPayload(const RevoteReport& r) {
  // Made an array explicitly, since a default JSON value is null and an empty list would otherwise
  // not come out as []. A missing lstData does become null.
  nlohmann::ordered_json his = nlohmann::ordered_json::array();
  for (const GridMove& m : r.hisDatas) his.push_back(gridMoveJson(m));
  return {{"code", r.code},
          {"data", {{"hisDatas", his}, {"lstData", r.lstData ? gridMoveJson(*r.lstData) : nlohmann::ordered_json()}}}};
}

}  // namespace xiangqi
