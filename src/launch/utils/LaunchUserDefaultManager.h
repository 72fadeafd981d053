#pragma once
// The launcher store: a key-value table kept in "zq_lf.data" in the game's save-file envelope
// (GameState, with the game's pair of keys). A change is written 0.1 s later, and a burst of
// changes makes one write.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/utils/GameState.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/launch/models/LaunchManagerBase.h"

namespace launch {

class LaunchUserDefaultManager : public LaunchManagerBase {
 public:
  using Value = nlohmann::ordered_json;
  static constexpr double kSaveDelay = 0.1;

  // No keys: the keys file's.
  explicit LaunchUserDefaultManager(std::optional<app::SaveFileKeys> keys = std::nullopt);
  ~LaunchUserDefaultManager() override;

  // Opens the store (initGameState); called once by the registry.
  void init() override;
  void initGameState();

  // The stored value; else the fallback when it is not null; else the LaunchDefaultValueMap
  // entry; else null. A stored false is false.
  Value getValueForKey(std::string_view key, const Value& fallback = nullptr) const;
  // Null removes the key. A plain value equal to the stored one changes nothing and saves
  // nothing; a table always saves.
  void setValueForKey(std::string_view key, Value value);

  const Value& data() const { return data_; }
  app::GameState* state() { return state_.get(); }
  std::string path() const;

 private:
  app::SaveFileKeys keys_;
  Value data_ = Value::object();  // before the state, which points at it while a save is pending
  std::unique_ptr<app::GameState> state_;
};

}  // namespace launch
