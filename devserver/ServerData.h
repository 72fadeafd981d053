#pragma once
// What the server reads at start: the shared keys and its packaged tables and amounts.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace devserver {

struct Keys {
  std::string socketSignKey;
  std::string gameMd5Salt;
  std::string sdkAuthSignKey;
  std::string statSignKey;
  std::string partnerAppId;
};

// path empty: $JUNQI_KEYS_FILE, then the packaged keys file.
std::optional<Keys> loadKeys(const std::string& path, std::string* error);

struct ServerData {
  nlohmann::json gameConfigs;  // table name → rows, served as GameConfigs<n>.json
  nlohmann::json custDatas;    // served as CustDatas<n>.json
  nlohmann::json server;       // versions, notice, amounts, computer opponents

  int dataVersion() const { return server.value("data_ver_num", 1); }
  int custVersion() const { return server.value("cust_ver_num", 1); }
  // The decoded object of a "setting" or "client_param" row; empty object when absent.
  nlohmann::json param(const char* table, const std::string& rowId) const;
  // Rows of a table for a player group, falling back to group "a" when the group has none.
  nlohmann::json groupRows(const char* table, const std::string& group) const;
  // An amount of server.json "amounts", by a JSON pointer such as "/win/add_amount".
  int amount(const std::string& pointer, int fallback = 0) const;
  // A [lo, hi] pair of "amounts" by pointer; the fallback when absent or out of order.
  std::pair<int, int> range(const std::string& pointer, std::pair<int, int> fallback) const;
  // An id of the stage table: the endgame levels, numbered 1 to "stage_count".
  bool isStage(int64_t id) const;
};

// dir empty: the packaged devserver/data.
std::optional<ServerData> loadServerData(const std::string& dir, std::string* error);

}  // namespace devserver
