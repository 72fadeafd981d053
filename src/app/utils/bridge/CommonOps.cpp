/*
 * Supplies small functions that table rows store as plain function pointers, which is why they
 * share fixed signatures and ignore some parameters. They keep no state: local answers take their
 * settings from `row.data`, computed fallbacks from `row.fallback`, and device ids come from the
 * bridge passed in.
 */
#include "src/app/utils/bridge/CommonOps.h"

#include <string>

#include "engine/platform/FileUtils.h"
#include "src/app/utils/bridge/BridgeOutput.h"
#include "src/app/utils/bridge/GameReadings.h"
#include "src/app/utils/bridge/HostBridge.h"

namespace app::bridge::ops {

HostValue writablePath(HostBridge&, const OpRow&, const Args&) {
  return engine::FileUtils::getInstance().getWritablePath();
}

HostValue commonUdid(HostBridge& bridge, const OpRow&, const Args&) { return bridge.commonUDID(); }

HostValue prefixedUdid(HostBridge& bridge, const OpRow& row, const Args&) {
  return toText(row.data) + bridge.device_getUDID();
}

HostValue argument(HostBridge&, const OpRow& row, const Args& args) {
  // A negative place turns into a huge unsigned number, so the single comparison below covers both
  // ends and yields null.
  auto i = static_cast<std::size_t>(toInt(row.data));
  return i < args.size() ? args[i] : HostValue();
}

HostValue consoleLine(HostBridge&, const OpRow& row, const Args& args) {
  std::string line = row.data.value("line", std::string());
  // Without "sep" the arguments are not printed. With line "x: " and sep ", ", the arguments "a"
  // and "b" print "x: a, b".
  if (row.data.contains("sep")) {
    const std::string sep = row.data.value("sep", std::string());
    for (std::size_t i = 0; i < args.size(); ++i) line += (i ? sep : "") + toText(args[i]);
  }
  console(line);
  return nullptr;
}

HostValue afterUdid(HostBridge& bridge, const OpRow& row) {
  return toText(row.fallback) + bridge.device_getUDID();
}

HostValue afterCommonUdid(HostBridge& bridge, const OpRow& row) {
  return toText(row.fallback) + bridge.commonUDID();
}

HostValue serverPathPrefix(HostBridge&, HostValue id) {
  // With device number 7 on that path, "abc" becomes "7_abc"; without a number the id passes
  // unchanged.
  if (onDevServerPath()) {
    if (auto no = gameReadings().launchDeviceNo()) return std::to_string(*no) + "_" + toText(id);
  }
  return id;
}

}  // namespace app::bridge::ops
