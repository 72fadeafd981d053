// What the card table's dialogs read from outside: the typed phone numbers and codes, the
// stored phone number, and the online lists of deposit and withdrawal amounts in any shape.
// A number that passes goes to the server as ten digits; an amount is whole and positive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "src/app/views/alert/CardTableRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace c = app::views::cardtable;
  const std::string text(reinterpret_cast<const char*>(data), size);

  if (auto phone = c::checkLoginPhone(text).value; phone && !c::isIndianMobile(*phone)) std::abort();
  if (auto code = c::checkLoginCode(text).value; code && code->size() != 4) std::abort();
  (void)c::checkBindPhone(text);
  (void)c::checkBindCode(text);
  (void)c::loginBoxPhone(text);

  const auto list = nlohmann::ordered_json::parse(text, nullptr, false);
  if (list.is_discarded()) return 0;
  const auto options = c::cashOptions(list, c::kPayOptionSlots);
  if (options.size() > c::kPayOptionSlots) std::abort();
  for (const auto& option : options) {
    if (option.amount <= 0) std::abort();
    (void)c::winningsCover(option.amount, INT64_MAX);
    (void)c::rupeeText(option.amount);
  }
  return 0;
}
