/*
 * Keeps a table of toast rows keyed by the decimal text of their id and hands out copies with
 * placeholders filled in. The first lookup builds the table through the configuration callback,
 * giving each row its text a second time as tmpContent. A lookup with parameters reads tmpContent
 * and writes the result to the stored row's content before copying the row out.
 */
#include "src/app/models/toast/ToastManager.h"

#include <cmath>
#include <cstdio>

#include "src/app/manager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/AppLog.h"

namespace app {

namespace {

std::string fillText(const ToastManager::Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) {
    const double d = v.get<double>();
    if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
    char buffer[64];
    // Trailing zeros drop out, so 2.50 shows as 2.5 and 3.0 as 3; NaN and infinity show as 0.
    std::snprintf(buffer, sizeof buffer, "%.14g", std::isfinite(d) ? d : 0.0);
    return buffer;
  }
  return v.dump();
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  // An empty search text matches at every position, so the loop below would never end.
  if (from.empty()) return;
  // The search resumes behind the inserted text, so a value that contains its own placeholder is
  // not expanded again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

ToastManager::ToastManager(Configs configs) : configs_(std::move(configs)) {
  if (!configs_) configs_ = [](std::string_view name) { return gMgr().getConfigs(name); };
}

void ToastManager::initConfig() {
  Value dict = Value::object();
  const Value* rows = configs_("ToastConfig");
  if (rows && rows->is_array())
    for (const Value& row : *rows) {
      if (!row.is_object() || !row.contains("id") || !row["id"].is_number()) continue;
      Value r = row;
      if (row.contains("content")) r["tmpContent"] = row["content"];
      // When two rows share an id, the later one wins.
      dict[std::to_string(red::intValue(row["id"], 0))] = std::move(r);
    }
  // Without a table this stores an empty object, which still counts as built.
  dict_ = std::move(dict);
}

ToastManager::Value& ToastManager::getToastDataDict() {
  if (!dict_) initConfig();
  return *dict_;
}

std::optional<ToastManager::Value> ToastManager::getToastData(std::int64_t id, const Value& params) {
  Value& dict = getToastDataDict();
  auto it = dict.find(std::to_string(id));
  if (it == dict.end()) {
    printInfo("Error: not found toast config");
    return std::nullopt;
  }
  Value& row = *it;
  if (params.is_object() && row.contains("tmpContent") && row["tmpContent"].is_string()) {
    std::string content = row["tmpContent"].get<std::string>();
    // With the parameter n = 5, "Win #n#" becomes "Win 5"; a placeholder without a parameter stays
    // in the text.
    for (auto& [key, value] : params.items()) replaceAll(content, "#" + key + "#", fillText(value));
    row["content"] = content;
  }
  return row;
}

ToastManager& getToastManager() {
  Manager& reg = gMgr();
  if (!reg.hasModule(ManagerPath::kToast)) reg.addManagerModule<ToastManager>(ManagerPath::kToast);
  return *reg.getManager<ToastManager>(ManagerPath::kToast);
}

}  // namespace app
