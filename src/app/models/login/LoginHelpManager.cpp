/*
 * Reads the "FAQConfig" table and the channel through two replaceable functions, keeps the rows
 * whose channel lists let them through and gives them new numbers. The first getLoginHelpDict runs
 * initConfig, and later calls return the stored list. Calling initConfig again rebuilds that list,
 * so references to its entries must not be kept across it.
 */
#include "src/app/models/login/LoginHelpManager.h"

#include <algorithm>
#include <cmath>

#include "src/app/manager.h"

namespace app {

namespace {

bool listsChannel(const nlohmann::ordered_json& list, std::int64_t channelId) {
  if (!list.is_array()) return false;
  return std::any_of(list.begin(), list.end(), [&](const nlohmann::ordered_json& entry) {
    if (entry.is_number_integer()) return entry.get<std::int64_t>() == channelId;
    if (entry.is_number_float()) {
      const double d = entry.get<double>();
      return std::isfinite(d) && d == static_cast<double>(channelId);
    }
    return false;  // a text entry never matches
  });
}

}  // namespace

std::optional<LoginHelpData> LoginHelpData::create(const Value& row) {
  if (!row.is_object()) return std::nullopt;
  LoginHelpData d;
  for (auto [key, field] : {std::pair{"id", &d.id}, std::pair{"seq", &d.seq}, std::pair{"question", &d.question},
                            std::pair{"answer", &d.answer}, std::pair{"channel", &d.channel},
                            std::pair{"unchannel", &d.unchannel}})
    if (row.contains(key)) *field = row[key];
  return d;
}

LoginHelpManager::LoginHelpManager(Services services) : services_(std::move(services)) {
  if (!services_.configs) services_.configs = [](std::string_view name) { return gMgr().getConfigs(name); };
  if (!services_.channelId) services_.channelId = [] { return std::int64_t{997}; };
}

// The exclusion list is tested first and wins: with 997 in both lists the row is withheld. A
// channel value that is present but empty or not an array admits nobody, unlike an absent one.
bool LoginHelpManager::applies(const Value& channel, const Value& unchannel, std::int64_t channelId) {
  if (!unchannel.is_null() && listsChannel(unchannel, channelId)) return false;
  if (!channel.is_null()) return listsChannel(channel, channelId);
  return true;
}

void LoginHelpManager::initConfig() {
  std::vector<LoginHelpData> list;
  const Value* rows = services_.configs("FAQConfig");
  const std::int64_t channelId = services_.channelId();
  std::int64_t counter = 1;
  if (rows && rows->is_array())
    for (const Value& row : *rows) {
      auto record = LoginHelpData::create(row);
      if (!record || !applies(record->channel, record->unchannel, channelId)) continue;
      // Replaces the row's own id. The counter moves for kept rows alone, so if the second of
      // three rows is dropped the others get 1 and 2.
      record->id = counter++;
      list.push_back(std::move(*record));
    }
  // Set even when the table is missing, so an empty list counts as built and getLoginHelpDict does
  // not try again.
  localLoginHelpDict_ = std::move(list);
}

const std::vector<LoginHelpData>& LoginHelpManager::getLoginHelpDict() {
  if (!localLoginHelpDict_) initConfig();
  return *localLoginHelpDict_;
}

LoginHelpManager& getLoginHelpManager() {
  Manager& reg = gMgr();
  if (!reg.hasModule(ManagerPath::kLoginHelp)) reg.addManagerModule<LoginHelpManager>(ManagerPath::kLoginHelp);
  return *reg.getManager<LoginHelpManager>(ManagerPath::kLoginHelp);
}

}  // namespace app
