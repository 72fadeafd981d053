#pragma once
// Pieces of rows that the game's and the launcher's tables both use: local answers, computed
// fallbacks and adjustments of device ids and paths.
#include "src/app/utils/bridge/BridgeTable.h"

namespace app::bridge::ops {

// ---- Local answers ----
// The engine's writable path.
HostValue writablePath(HostBridge& bridge, const OpRow& row, const Args& args);
// The desktop device id (HostBridge::commonUDID).
HostValue commonUdid(HostBridge& bridge, const OpRow& row, const Args& args);
// `row.data` followed by the bridge's device_getUDID.
HostValue prefixedUdid(HostBridge& bridge, const OpRow& row, const Args& args);
// The argument at the place `row.data`.
HostValue argument(HostBridge& bridge, const OpRow& row, const Args& args);
// A console line: `row.data` {"line"}, then, when it has "sep", the arguments joined by it.
HostValue consoleLine(HostBridge& bridge, const OpRow& row, const Args& args);

// ---- Fallbacks (the row's fallback is their parameter) ----
// The parameter followed by the bridge's device_getUDID.
HostValue afterUdid(HostBridge& bridge, const OpRow& row);
// The parameter (none: nothing) followed by the desktop device id.
HostValue afterCommonUdid(HostBridge& bridge, const OpRow& row);

// ---- Adjustments ----
// The launcher's device number and "_" in front of an id on the "dev" server path.
HostValue serverPathPrefix(HostBridge& bridge, HostValue id);

}  // namespace app::bridge::ops
