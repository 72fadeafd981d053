#pragma once
// Internal to the game service: reading request fields, the refusal reply, and the names of
// the per-day counters and ad positions its handlers share.
#include <nlohmann/json.hpp>

#include <climits>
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

// The values a whole-number field may take: its table where it has one (results, reasons, ad
// positions), else what its kind of id or count can be. Anything else is a bad request.
struct IntRange {
  int64_t lo = 0;
  int64_t hi = 0;
  bool (*member)(int64_t) = nullptr;  // the table's values between lo and hi, when not all of them are
  bool holds(int64_t v) const { return v >= lo && v <= hi && (member == nullptr || member(v)); }
};

namespace range {
inline constexpr IntRange kId{1, INT64_MAX};      // accounts, matches, mails: rows the store numbers
inline constexpr IntRange kRowId{1, INT32_MAX};   // ids of the packaged tables (options, tasks, groups)
inline constexpr IntRange kCount{0, INT32_MAX};   // counts and totals of the packaged tables
inline constexpr IntRange kAmount{1, INT64_MAX};  // points or fen the client names
inline constexpr IntRange kResult{-1, 1};         // lost, drawn, won
inline constexpr IntRange kFlag{0, 1};
inline constexpr IntRange kLoginType{0, 3};       // unset, phone, (none), partner SDK
inline constexpr IntRange kRoom{1, 4};            // the difficulty levels of the mode dialog
inline constexpr IntRange kTaskGroup{1, 4};       // daily-task groups
inline constexpr IntRange kActivityDay{1, 62};    // days of the cash-out activity, as bits of a day byte

// How the client ends a match: played to its end, an accepted draw, settled at the first login,
// left, resigned, timed out, settled again, forced from a debug menu.
inline bool isSettleReason(int64_t v) {
  switch (v) {
    case 1: case 10: case -1: case -2: case -3: case -4: case -9: case 999: return true;
    default: return false;
  }
}
inline constexpr IntRange kSettleReason{-9, 999, isSettleReason};

// The client's ad positions, the places that show a rewarded video (99 is its test video).
inline bool isAdPosition(int64_t v) {
  switch (v) {
    case 78: case 79: case 90: case 92: case 96: case 98: case 99: case 100: case 101: case 102: case 103:
    case 104: case 105: case 106: case 108: case 110: case 111: case 112: case 113: case 115: case 120:
    case 121: case 122: case 123:
      return true;
    default: return false;
  }
}
inline constexpr IntRange kAdPosition{78, 123, isAdPosition};
}  // namespace range

// Reads a request's whole-number fields, each with its range. A field that is there but is no
// whole number within its range spoils the request (bad()), which the handler then refuses with
// the bad-request code; the library keeps numbers above INT64_MAX unsigned, and they are outside
// every range rather than wrapped. A missing field is nullopt and spoils nothing, unless needed.
class IntFields {
 public:
  explicit IntFields(const nlohmann::json& data) : data_(data) {}

  std::optional<int64_t> get(const char* key, IntRange range) {
    auto it = data_.find(key);
    if (it == data_.end()) return std::nullopt;
    std::optional<int64_t> v = wholeNumber(*it);
    if (!v || !range.holds(*v)) {
      bad_ = true;
      return std::nullopt;
    }
    return v;
  }
  int64_t get(const char* key, IntRange range, int64_t fallback) { return get(key, range).value_or(fallback); }
  // A field the request cannot do without: missing spoils it too.
  std::optional<int64_t> need(const char* key, IntRange range) {
    std::optional<int64_t> v = get(key, range);
    if (!v) bad_ = true;
    return v;
  }
  bool bad() const { return bad_; }

  static std::optional<int64_t> wholeNumber(const nlohmann::json& v) {
    if (v.is_number_unsigned()) {
      const auto u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
      return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    return std::nullopt;
  }

 private:
  const nlohmann::json& data_;
  bool bad_ = false;
};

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
