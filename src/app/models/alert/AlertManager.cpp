/*
 * Keeps the alert rows in a map by id and hands out copies whose message has its placeholders
 * filled. The first lookup loads the table through initConfig; later lookups read the stored map
 * until it is replaced. A lookup copies the row, restores its message from tmpMsg and passes it
 * with the parameters through fillTemplate, which turns the values into text, escapes them and
 * substitutes them.
 */
#include "src/app/models/alert/AlertManager.h"

#include <charconv>
#include <cmath>

#include "engine/base/Log.h"
#include "src/app/manager.h"
#include "src/app/uikit/richlabel/LabelParser.h"

namespace app {

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  // The search resumes behind the inserted text, so a replacement that holds the pattern itself is
  // not expanded again and the loop ends.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

void AlertManager::initConfig() {
  Dict dict;
  const Row* rows = gMgr().getConfigs(kConfigName);
  if (rows && rows->is_array()) {
    for (const Row& row : *rows) {
      if (!row.is_object()) continue;
      auto id = row.find("id");
      // A fractional id passes this test too and is cut to an int for the key, so 3.7 lands on 3.
      if (id == row.end() || !id->is_number()) continue;
      Row entry = row;
      if (auto msg = row.find("msg"); msg != row.end()) entry["tmpMsg"] = *msg;
      dict.insert_or_assign(id->get<int>(), std::move(entry));
    }
  }
  alertDataDict_ = std::move(dict);
}

const AlertManager::Dict& AlertManager::getAlertDataDict() {
  if (!alertDataDict_) initConfig();
  return *alertDataDict_;
}

std::optional<AlertManager::Row> AlertManager::getAlertData(std::optional<int> id, const Row& params) {
  const Dict& dict = getAlertDataDict();
  auto it = id ? dict.find(*id) : dict.end();
  if (it == dict.end()) {
    engine::log(engine::LogLevel::Warning, "AlertManager", "ERROR not found alert config");
    return std::nullopt;
  }
  Row row = it->second;
  if (auto tmp = row.find("tmpMsg"); tmp != row.end()) row["msg"] = *tmp;
  if (params.is_object()) {
    if (auto msg = row.find("msg"); msg != row.end() && msg->is_string())
      *msg = fillTemplate(msg->get<std::string>(), params);
  }
  return row;
}

std::string AlertManager::valueText(const Row& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // JSON has no infinity or NaN; dump writes null for them.
    if (!std::isfinite(d)) return value.dump();
    char buf[32];
    // Gives the shortest text that reads back as the same double: 2.0 becomes 2, where dump would
    // write 2.0.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, end) : value.dump();
  }
  if (value.is_null()) return "null";
  return value.dump();
}

std::string AlertManager::fillTemplate(std::string text, const Row& params) {
  if (!params.is_object()) return text;
  for (auto it = params.begin(); it != params.end(); ++it)
    replaceAll(text, "#" + it.key() + "#", uikit::escapeRichText(valueText(it.value())));
  return text;
}

AlertManager& getAlertManager() {
  Manager& registry = gMgr();
  if (!registry.hasModule(ManagerPath::kAlert)) registry.addManagerModule<AlertManager>(ManagerPath::kAlert);
  if (auto* manager = registry.getManager<AlertManager>(ManagerPath::kAlert)) return *manager;
  // Another type sat on the path: the alert texts take it back.
  registry.clearManager(ManagerPath::kAlert);
  registry.addManagerModule<AlertManager>(ManagerPath::kAlert);
  return *registry.getManager<AlertManager>(ManagerPath::kAlert);
}

}  // namespace app
