#pragma once
// The per-day store: counters and flags that hold for one day, in "zq_td1001.data". A day
// begins at midnight UTC+8 of the server-corrected clock. The change of day is lazy: after
// midnight reads give the caller's default at once, and the first write of the new day empties
// the record.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/utils/GameState.h"
#include "src/app/utils/GameStateConfig.h"

namespace app {

class KVTime;
class StoreHost;

class TodayManager {
 public:
  using Value = nlohmann::ordered_json;
  static constexpr std::string_view kLastTimeKey = "lastTime";
  static constexpr double kSaveDelay = 0.1;

  // Null host: the installed host bridge. Null clock: the shared KVTime. No keys: the keys
  // file's.
  explicit TodayManager(StoreHost* host = nullptr, const KVTime* time = nullptr,
                        std::optional<SaveFileKeys> keys = std::nullopt);
  ~TodayManager();

  // The process-wide store: the one app_main builds (AppServices), or, asked for before that,
  // one opened on this first use.
  static TodayManager& shared();

  void init();

  // Today's value; else `fallback` (not null); else the DefaultValueMap entry; else null. On a
  // record of another day: `fallback` alone, without the DefaultValueMap entry.
  Value getValueForKey(std::string_view key, const Value& fallback = nullptr) const;
  // Stores the value for today (null removes it) and asks for a save.
  void setValueForKey(std::string_view key, Value value);
  // Marks the record as written one day ago, so every value counts as yesterday's.
  void testClear();

  const Value& data() const { return data_; }
  GameState& state() { return *state_; }

 private:
  std::int64_t lastTime() const;
  bool isWrittenToday() const;
  const KVTime& time() const;

  StoreHost* host_;
  const KVTime* time_;
  SaveFileKeys keys_;
  Value data_ = Value::object();
  std::unique_ptr<GameState> state_;
};

void installService(TodayManager* store);

}  // namespace app
