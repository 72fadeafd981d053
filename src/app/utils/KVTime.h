#pragma once
// The game's one clock: device time corrected by the offset to the game server, with days that
// begin at midnight UTC+8 whatever the device's zone. It also notices when the player moves the
// device clock by more than 30 s.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Clock;
}

namespace app {

// Where the clock keeps its values between runs (the user store, once it is open).
class TimeValueStore {
 public:
  virtual ~TimeValueStore() = default;
  virtual std::optional<std::int64_t> getInt(std::string_view key) const = 0;
  virtual void setInt(std::string_view key, std::int64_t value) = 0;
  // Asks for the store to be written `seconds` from now.
  virtual void delaySave(double seconds) = 0;
};

class KVTime {
 public:
  // Keys of the stored values.
  static constexpr std::string_view kDeltaTimeKey = "jtdeltatime";
  static constexpr std::string_view kTimeForwardKey = "timeForward";
  static constexpr std::string_view kTestDeltaTimeKey = "testDeltaTime";
  // A measured offset that moves by more than this is a clock jump.
  static constexpr std::int64_t kJumpSeconds = 30;

  // Null clock: the system clock. Null store: nothing is kept between runs.
  explicit KVTime(const engine::Clock* clock = nullptr, TimeValueStore* store = nullptr);

  // The game's clock, which app_main builds (AppServices); used before that, a development
  // build stops with the service's name.
  static KVTime& shared();

  void setClock(const engine::Clock* clock);
  void setStore(TimeValueStore* store);
  // The launcher's server path; the debug offset applies only on "dev".
  void setServerPath(std::string path) { serverPath_ = std::move(path); }

  // --- time and offset
  // Measures device minus server time from a server time stamp (seconds).
  void SynTime(double serverTime);
  // Server-corrected now in whole seconds.
  std::int64_t GetCurrentTime() const;
  // 0 no jump seen in this run, -1 the device clock was set back, 1 set forward.
  int IsBeedChanged() const { return changed_; }

  // --- days, at UTC+8
  static std::int64_t GetDay(std::int64_t t);
  std::int64_t GetToday() const;
  // No time: a console line and false.
  bool IsToday(std::optional<std::int64_t> t) const;
  static bool isSameDay(std::int64_t t1, std::int64_t t2);
  static std::int64_t getDeltaDay(std::int64_t t1, std::int64_t t2);
  void InitCheckIsSameDay();
  // Whether no day change happened since the reference (or the last check). Compares now - 5 s
  // and keeps that compared value as the next reference, so a check in the first seconds after
  // midnight does not swallow the day change.
  bool CheckIsSameDay();

  // --- texts, at UTC+8
  static std::string GetTimeString(std::string_view pattern, std::int64_t t);
  // "YYYY-MM-DD", "YYYY-MM-DD HH", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" read at UTC+8;
  // any other text gives 0 and a console line.
  static std::int64_t GetTimestamp(std::string_view text);
  // 28800 minus the device's offset from UTC, worked out once.
  std::int64_t GetTimeDiff() const;

  // --- time of day, at UTC+8
  struct TimeForm {
    std::int64_t day;
    int hour, minute, second;
  };
  // h * 3600 + m * 60 + s, where a part not above 0 counts 0.
  static std::int64_t getTime(std::int64_t hours = 0, std::int64_t minutes = 0,
                              std::int64_t seconds = 0);
  static TimeForm convertTimeForm(std::int64_t t);
  static std::int64_t getOneDayPastTime(std::int64_t t);
  static std::int64_t getOneDayRemainTime(std::int64_t t);
  std::int64_t getTodayPastTime() const;
  std::int64_t getTodayRemainTime() const;
  // Midnight UTC+8 of t's day plus n days; t defaults to now.
  std::int64_t getZeroClockTimestamp(std::int64_t n = 0,
                                     std::optional<std::int64_t> t = std::nullopt) const;
  static std::int64_t getTimeWithTimeAndDeltaTime(std::int64_t t, std::int64_t hours,
                                                  std::int64_t minutes, std::int64_t seconds);
  std::int64_t getTimeWithCurrentTimeAndDeltaTime(std::int64_t hours, std::int64_t minutes,
                                                  std::int64_t seconds) const;
  // A time of day on t's day, counted from its midnight UTC+8.
  static std::int64_t getTimeWithDayTimeAndDeltaTime(std::int64_t t, std::int64_t hours,
                                                     std::int64_t minutes, std::int64_t seconds);
  std::int64_t getTimeWithCurrentDayTimeAndDeltaTime(std::int64_t hours, std::int64_t minutes,
                                                     std::int64_t seconds) const;

 private:
  std::int64_t deviceNow() const;

  const engine::Clock* clock_;
  TimeValueStore* store_;
  std::string serverPath_;
  std::optional<std::int64_t> runOffset_;
  int changed_ = 0;
  std::optional<std::int64_t> dayCheckRef_;
  mutable std::optional<std::int64_t> zoneCorrection_;
};

void installService(KVTime* time);

}  // namespace app
