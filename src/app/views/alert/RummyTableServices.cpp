/*
 * Forwards the rummy views' requests to the game's managers, routing, toasts and clock. Each call
 * looks its target up afresh and nothing is cached here, so a caller should ask again after a
 * scene change instead of keeping the pointer from alerts().
 */
#include "src/app/views/alert/RummyTableServices.h"

#include "src/app/Routing.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/models/chess/ChessManager.h"
#include "src/app/utils/KVTime.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/utils/Toasts.h"

namespace app::views::rummyui {

rummy::RummyTable& table() { return getChessManager().table(); }

AlertRootLayer* alerts() { return alertRootOf(currentController()); }

void toast(std::string_view text) { toasts().showToast(text); }

void enterLobby() { routing().enterScene("LobbyScene", nullptr, std::string()); }

std::int64_t serverNow() { return KVTime::shared().GetCurrentTime(); }

// Only the cash bet type gets the rupee sign and currency format; 250 at another table reads "250
// chips".
std::string cashText(std::int64_t amount, int betType) {
  if (betType == rummy::kBetCash) return "₹" + ex::getCurrencyStr(amount, "");
  return std::to_string(amount) + " chips";
}

void switchTable() { table().startTable(0); }

}  // namespace app::views::rummyui
