#pragma once
// The table's records in the form of the bus and the configuration tables: the piece table
// "ChessConfig" read from its rows, and the payloads of "event_move_chess" and
// "event_revote_chess".
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/models/chess/xiangqi/ChessPlay.h"

namespace xiangqi {

// Rows {id, row, col, owner, enname, name} with whole numbers and texts; nothing unless every
// row reads and together they make a valid piece table.
std::optional<std::vector<ChessConfigRow>> chessConfigFromJson(const nlohmann::ordered_json& rows);

// {code, data: {lstx, lsty, x, y, mv, gOver}}
nlohmann::ordered_json moveChessPayload(const MoveReport& report);
// {code, data: {hisDatas: [{r1, c1, id1, r2, c2, id2}, ...], lstData: the record or null}}
nlohmann::ordered_json revoteChessPayload(const RevoteReport& report);

}  // namespace xiangqi
