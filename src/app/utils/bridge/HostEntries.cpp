/*
 * Keeps two process-wide callback slots, one for events and one for payments, and passes each host
 * line to whatever function its slot holds at that moment. Both start empty and are built on first
 * use, so an entry can be set during static initialisation.
 */
#include "src/app/utils/bridge/HostEntries.h"

#include <utility>

namespace app::bridge {

namespace {
LineEntry& eventEntry() {
  static LineEntry entry;
  return entry;
}
LineEntry& payEntry() {
  static LineEntry entry;
  return entry;
}
}  // namespace

void setEventCallBackEntry(LineEntry entry) { eventEntry() = std::move(entry); }
void setPayCallBackEntry(LineEntry entry) { payEntry() = std::move(entry); }

// An empty std::function tests as false, which is how a free slot is recognised. When false comes
// back, the given entry is discarded and the present one stays.
bool setEventCallBackEntryIfAbsent(LineEntry entry) {
  if (eventEntry()) return false;
  eventEntry() = std::move(entry);
  return true;
}

bool hasEventCallBackEntry() { return static_cast<bool>(eventEntry()); }
bool hasPayCallBackEntry() { return static_cast<bool>(payEntry()); }

void resetHostEntries() {
  eventEntry() = nullptr;
  payEntry() = nullptr;
}

}  // namespace app::bridge

namespace app {

void Event_callBack(std::string_view line) {
  // A copy, so an entry that replaces itself while running stays alive until it returns.
  auto entry = bridge::eventEntry();
  if (entry) entry(line);
}

void Pay_callBack(std::string_view line) {
  auto entry = bridge::payEntry();
  if (entry) entry(line);
}

}  // namespace app
