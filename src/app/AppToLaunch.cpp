/*
 * Keeps the launch globals and the installed launcher, both created on first use, and derives the
 * server addresses from a settings file. A missing file or an unacceptable header ends as an empty
 * string, which leaves the derived addresses empty too.
 */
#include "src/app/AppToLaunch.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "src/app/utils/PackagedFile.h"

namespace app {

namespace {
std::unique_ptr<AppToLaunch>& installed() {
  static std::unique_ptr<AppToLaunch> launcher = std::make_unique<AppToLaunch>();
  return launcher;
}
}  // namespace

LaunchGlobals& launchGlobals() {
  static LaunchGlobals globals;
  return globals;
}

void resetLaunchGlobals() { launchGlobals() = LaunchGlobals{}; }

std::string readLaunchSrvHeader() {
  std::optional<std::string> path;
  // An empty variable counts as unset. A named file that cannot be read does not fall back to the
  // packaged one.
  if (const char* env = std::getenv("JUNQI_SERVERS_FILE"); env && *env) path = env;
  else path = findPackagedFile("settings/servers.json");
  std::optional<std::string> text = path ? readWholeFile(*path) : std::nullopt;
  if (!text) {
    engine::log(engine::LogLevel::Error, "APP", "no servers settings file found");
    return {};
  }
  // With exceptions off, malformed JSON gives a discarded value, which is not an object and so
  // ends as an empty header.
  auto doc = LaunchValue::parse(*text, nullptr, false);
  auto it = doc.is_object() ? doc.find("LaunchSrvHeader") : doc.end();
  std::string header = doc.is_object() && it != doc.end() && it->is_string() ? it->get<std::string>() : "";
  const bool web = header.starts_with("http://") || header.starts_with("https://");
  if (!web || !header.ends_with('/')) {
    engine::log(engine::LogLevel::Error, "APP", "LaunchSrvHeader must be an http(s) address ending in /: " + *path);
    return {};
  }
  return header;
}

void initLaunchServers() {
  LaunchGlobals& globals = launchGlobals();
  globals.srvHeader = readLaunchSrvHeader();
  // Plain concatenation, hence the required closing slash: header H with the default path gives H
  // followed by pdenv.
  globals.paramHttpUrl = globals.srvHeader.empty() ? std::string() : globals.srvHeader + globals.srvPath;
  globals.resPath = globals.srvHeader.empty() ? std::string() : globals.srvHeader + "static/";
}

void AppToLaunch::setValueForKey(std::string_view key, LaunchValue value) {
  store_.insert_or_assign(std::string(key), std::move(value));
}

LaunchValue AppToLaunch::getValueForKey(std::string_view key) {
  // A stored null and a missing key look the same here; storedValue tells them apart.
  auto v = storedValue(key);
  return v ? *v : LaunchValue();
}

std::optional<LaunchValue> AppToLaunch::storedValue(std::string_view key) const {
  auto it = store_.find(key);
  if (it == store_.end()) return std::nullopt;
  return it->second;
}

AppToLaunch& appToLaunch() { return *installed(); }

void setAppToLaunch(std::unique_ptr<AppToLaunch> launcher) {
  // The previous launcher is destroyed with its stored values, so references from appToLaunch()
  // must not be kept across this call.
  installed() = launcher ? std::move(launcher) : std::make_unique<AppToLaunch>();
}

}  // namespace app
