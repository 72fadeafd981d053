/*
 * Loads the server's keys and its three JSON data files, and answers lookups in them. Loading
 * reports failure through nullopt and an optional error text, while the lookups replace missing or
 * ill-typed entries with a fallback or an empty value. Packaged tables are searched in
 * gameConfigs, and the server's own amounts and stage count in server.
 */
#include "devserver/ServerData.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include "junqi_source_dir.h"

namespace devserver {
namespace {

std::optional<nlohmann::json> readJsonFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, a parse failure comes back as a discarded value; an empty file counts as
  // one too.
  nlohmann::json value = nlohmann::json::parse(text.str(), nullptr, false);
  if (value.is_discarded()) {
    if (error) *error = "not JSON: " + path;
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<Keys> loadKeys(const std::string& path, std::string* error) {
  std::string file = path;
  if (file.empty()) {
    // An explicit path wins, then the environment variable, then the file in the source tree. A
    // variable set to nothing counts as unset.
    const char* env = std::getenv("JUNQI_KEYS_FILE");
    file = env && *env ? env : std::string(JUNQI_SOURCE_DIR) + "/res/settings/keys.json";
  }
  auto json = readJsonFile(file, error);
  if (!json) return std::nullopt;
  if (!json->is_object()) {
    if (error) *error = "keys file is not an object";
    return std::nullopt;
  }
  Keys keys;
  // A missing key reads as an empty string. The first two are required below; the other three may
  // stay empty.
  keys.socketSignKey = json->value("socketSignKey", "");
  keys.gameMd5Salt = json->value("kGameMd5Salt", "");
  keys.sdkAuthSignKey = json->value("sdkAuthSignKey", "");
  keys.statSignKey = json->value("statSignKey", "");
  keys.partnerAppId = json->value("partnerAppId", "");
  if (keys.socketSignKey.empty() || keys.gameMd5Salt.empty()) {
    if (error) *error = "keys file lacks socketSignKey or kGameMd5Salt";
    return std::nullopt;
  }
  return keys;
}

// The value column holds JSON as text: a row whose value is the text {"n":3} yields an object with
// n = 3. A matching row whose text is not an object is passed over and the search goes on; with no
// match left the result is an empty object, never null.
nlohmann::json ServerData::param(const char* table, const std::string& rowId) const {
  auto it = gameConfigs.find(table);
  if (it != gameConfigs.end() && it->is_array()) {
    for (const auto& row : *it) {
      if (row.value("id", "") != rowId) continue;
      nlohmann::json value = nlohmann::json::parse(row.value("value", "{}"), nullptr, false);
      if (value.is_object()) return value;
    }
  }
  return nlohmann::json::object();
}

// Rows without a tag belong to group "a", which also stands in for a group that has no rows. If
// only "a" and "b" are tagged, asking for "c" returns the rows of "a". Table order is kept.
nlohmann::json ServerData::groupRows(const char* table, const std::string& group) const {
  nlohmann::json own = nlohmann::json::array(), fallback = nlohmann::json::array();
  auto it = gameConfigs.find(table);
  if (it == gameConfigs.end() || !it->is_array()) return own;
  for (const auto& row : *it) {
    std::string tag = row.value("group_tag", "a");
    if (tag == group) own.push_back(row);
    if (tag == "a") fallback.push_back(row);
  }
  return own.empty() ? fallback : own;
}

// The pointer is a JSON pointer below "amounts", such as "/x/0"; text that is not empty and lacks
// the leading '/' makes its constructor throw.
int ServerData::amount(const std::string& pointer, int fallback) const {
  auto amounts = server.find("amounts");
  if (amounts == server.end()) return fallback;
  nlohmann::json::json_pointer ptr(pointer);
  // Needed before the lookup, because indexing a const value does not create what is missing.
  if (!amounts->contains(ptr)) return fallback;
  const auto& v = (*amounts)[ptr];
  return v.is_number_integer() ? v.get<int>() : fallback;
}

std::pair<int, int> ServerData::range(const std::string& pointer, std::pair<int, int> fallback) const {
  auto amounts = server.find("amounts");
  if (amounts == server.end()) return fallback;
  nlohmann::json::json_pointer ptr(pointer);
  if (!amounts->contains(ptr)) return fallback;
  const auto& v = (*amounts)[ptr];
  if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) return fallback;
  std::pair<int, int> r{v[0].get<int>(), v[1].get<int>()};
  // [3, 3] is a valid range, while a reversed one such as [5, 3] yields the fallback, so callers
  // get low before high unless their own fallback breaks that.
  return r.first <= r.second ? r : fallback;
}

// Stages count from 1: with stage_count 40, ids 1 to 40 pass. Without a whole-number count no id
// does.
bool ServerData::isStage(int64_t id) const {
  auto count = server.find("stage_count");
  return count != server.end() && count->is_number_integer() && id >= 1 && id <= count->get<int64_t>();
}

std::optional<ServerData> loadServerData(const std::string& dir, std::string* error) {
  std::string base = dir.empty() ? std::string(JUNQI_SOURCE_DIR) + "/devserver/data" : dir;
  ServerData data;
  // All three files are tried before the result is judged, so when several fail, error names the
  // last of them.
  auto configs = readJsonFile(base + "/game_configs.json", error);
  auto cust = readJsonFile(base + "/cust_datas.json", error);
  auto server = readJsonFile(base + "/server.json", error);
  if (!configs || !cust || !server) return std::nullopt;
  data.gameConfigs = std::move(*configs);
  data.custDatas = std::move(*cust);
  data.server = std::move(*server);
  return data;
}

}  // namespace devserver
