#pragma once
// The two global entries through which the host calls back by name. The launcher installs its
// entry for events first, and only when none exists; the game's bridge installs its own at start,
// which then serves both.
#include <functional>
#include <string_view>

namespace app::bridge {

using LineEntry = std::function<void(std::string_view line)>;

// The game's entries: always replace what is there.
void setEventCallBackEntry(LineEntry entry);
void setPayCallBackEntry(LineEntry entry);
// The launcher's entry: installed only when no event entry exists; true when installed.
bool setEventCallBackEntryIfAbsent(LineEntry entry);
bool hasEventCallBackEntry();
bool hasPayCallBackEntry();
// Tests.
void resetHostEntries();

}  // namespace app::bridge

namespace app {

// Called by the host (Android by name, iOS through the script handler). A line without an entry
// is dropped.
void Event_callBack(std::string_view line);
void Pay_callBack(std::string_view line);

}  // namespace app
