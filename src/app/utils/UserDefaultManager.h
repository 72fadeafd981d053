#pragma once
// The user store: settings, identities and flags that last for ever, in "zq_uf1001.data".
// Its record is KVData and its save file KVDataState; a change is written 0.1 s later, and a
// burst of changes makes one write.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/utils/GameState.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/KVTime.h"

namespace app {

class StoreHost;

class UserDefaultManager final : public TimeValueStore {
 public:
  using Value = nlohmann::ordered_json;
  static constexpr double kSaveDelay = 0.1;

  // Null host: the installed host bridge. No keys: the keys file's.
  explicit UserDefaultManager(StoreHost* host = nullptr,
                              std::optional<SaveFileKeys> keys = std::nullopt);
  ~UserDefaultManager() override;

  // The process-wide store: the one app_main builds (AppServices), or, asked for before that,
  // one opened on this first use.
  static UserDefaultManager& shared();

  // Opens the store: the file's record, or the first-run record (saved 0.1 s later) when there
  // is no usable file. Called once.
  void init();
  static Value firstRunRecord(std::string_view deviceName);

  // The stored value; else `fallback` when given (not null); else the DefaultValueMap entry;
  // else null.
  Value getValueForKey(std::string_view key, const Value& fallback = nullptr) const;
  // Stores the value (null removes the key) and asks for a save; a scalar equal to the stored
  // one changes nothing and saves nothing.
  void setValueForKey(std::string_view key, Value value);

  // KVData and KVDataState: code that changes the record directly asks the state for a save.
  Value& data() { return data_; }
  const Value& data() const { return data_; }
  GameState& state() { return *state_; }
  void delaySave() { state_->delaySave(data_, kSaveDelay); }

  // TimeValueStore, for the server-corrected clock.
  std::optional<std::int64_t> getInt(std::string_view key) const override;
  void setInt(std::string_view key, std::int64_t value) override;
  void delaySave(double seconds) override { state_->delaySave(data_, seconds); }

 private:
  StoreHost& host() const;

  StoreHost* host_;
  SaveFileKeys keys_;
  Value data_ = Value::object();  // declared before the state, which points at it while pending
  std::unique_ptr<GameState> state_;
};

void installService(UserDefaultManager* store);

// The shared store's record and save file.
UserDefaultManager::Value& KVData();
GameState& KVDataState();

}  // namespace app
