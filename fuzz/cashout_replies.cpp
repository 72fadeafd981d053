// What the cash-out dialogs read of the game server and the player: withdraw tiers, order
// lists and partner bindings of every shape, and typed names and ID numbers of any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "src/app/views/alert/CashoutRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using app::views::cashout::json;
  namespace c = app::views::cashout;
  const std::string text(reinterpret_cast<const char*>(data), size);

  // Typed input: never read past the end, never throw.
  (void)c::checkIdCardNumber(c::upperAscii(c::trimSpace(text)));
  (void)c::isAllMultibyteName(text);
  (void)c::cutBytes(text, 20);
  (void)c::activityTaskText(text, static_cast<std::int64_t>(size), 3);

  const json reply = json::parse(text, nullptr, false);
  if (reply.is_discarded()) return 0;
  for (const json& order : c::sortedOrders(reply.is_object() ? reply.value("orders", json()) : reply))
    (void)c::orderCell(order);
  c::CwdPlayer player;
  player.balance = 1000;
  player.levelTitle = [](std::int64_t) { return std::string("t"); };
  player.invitedFriends = [](std::int64_t) { return std::int64_t{1}; };
  (void)c::chkForCwd(reply, player);
  c::TapInputs in;
  in.tier = &reply;
  in.balance = 1000;
  (void)c::cashoutTapCheck(in);
  (void)c::vemoTexts(true, reply);
  (void)c::vemoTexts(false, reply);
  if (reply.is_number_integer()) {
    (void)c::activityProgress(reply.get<std::int64_t>(), 20000);
    (void)c::activityProgress(reply.get<std::int64_t>(), reply.get<std::int64_t>());
  }
  return 0;
}
