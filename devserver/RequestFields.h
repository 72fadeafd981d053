#pragma once
// Internal to the game service: reading request fields, the refusal reply, and the names of
// the per-day counters and ad positions its handlers share.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "devserver/GameService.h"

namespace devserver {

inline Reply fail(int code) { return Reply{code, nlohmann::json::object()}; }

// A reply object built member by member, for the requests a match makes: a braced list builds
// every member as a pair of values first and copies it once more, which showed in their profile.
class Members {
 public:
  template <typename Value>
  Members& add(const char* key, Value&& value) {
    members_.emplace(key, std::forward<Value>(value));
    return *this;
  }
  nlohmann::json take() { return nlohmann::json(std::move(members_)); }

 private:
  nlohmann::json::object_t members_;
};

inline std::optional<int64_t> intField(const nlohmann::json& data, const char* key) {
  auto it = data.find(key);
  if (it == data.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}

// Some senders put numbers as text ("20000"); both forms read as the number.
inline std::optional<int64_t> intOrTextField(const nlohmann::json& data, const char* key) {
  auto it = data.find(key);
  if (it == data.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (!it->is_string()) return std::nullopt;
  const std::string& s = it->get_ref<const std::string&>();
  if (s.empty() || s.size() > 18) return std::nullopt;
  int64_t v = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = v * 10 + (ch - '0');
  }
  return v;
}

inline std::string textField(const nlohmann::json& data, const char* key) {
  auto it = data.find(key);
  return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Daily task groups: 1 rewards taken, 2 videos watched, 3 matches played, 4 matches won.
inline std::string taskCounter(int group) { return "task_" + std::to_string(group); }
inline std::string taskLevel(int group) { return "task_lv_" + std::to_string(group); }

// Day counters of the match red packets, returned to the client under their reply names.
inline constexpr const char* kDayTaskAmount = "rc_task_a";
inline constexpr const char* kDayDelayAmount = "rc_delay_a";
inline constexpr const char* kDayChessAmount = "rc_chess_a";
inline constexpr const char* kDaySigned = "signed";

// Ad positions whose finished video pays a reward.
namespace adpos {
inline constexpr int kRegister = 92;
inline constexpr int kSignDraw = 98;
inline constexpr int kLuckDraw = 100;
inline constexpr int kAmountBox = 101;
inline constexpr int kSettleWin = 102;
inline constexpr int kSettleDraw = 79;
inline constexpr int kSettleLose = 112;
inline constexpr int kDailyTask = 90;
inline constexpr int kMatchTask = 103;
inline constexpr int kMatchDelay = 104;
inline constexpr int kSignActivity = 106;
inline constexpr int kAmountChess = 108;
inline constexpr int kStage = 110;
}  // namespace adpos

}  // namespace devserver
