#pragma once
// What the rummy table's views use of the rest of the game, in one place: the table-game
// manager's card table, the scene's alerts and toasts, the lobby, and the server clock.
#include <cstdint>
#include <string>
#include <string_view>

namespace rummy {
class RummyTable;
}

namespace app::views {
class AlertRootLayer;
}

namespace app::views::rummyui {

rummy::RummyTable& table();
AlertRootLayer* alerts();
void toast(std::string_view text);
void enterLobby();
// Server-corrected seconds.
std::int64_t serverNow();
// A cost or an amount as the table counts it: money in hundredths at a cash table, chips else.
std::string cashText(std::int64_t amount, int betType);
// The other table: a new table with new computer players.
void switchTable();

}  // namespace app::views::rummyui
