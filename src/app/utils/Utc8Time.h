#pragma once
// Calendar arithmetic at UTC+8, the zone every day and date of the game is in. It never consults
// the process time zone.
#include <cstdint>
#include <string>
#include <string_view>

namespace app::utc8 {

inline constexpr std::int64_t kZoneSeconds = 28800;
inline constexpr std::int64_t kDaySeconds = 86400;

// Day number of a Unix time: floor((t + 8 h) / 1 day). Day N begins at 16:00 UTC of day N - 1.
constexpr std::int64_t dayNumber(std::int64_t t) {
  std::int64_t shifted = t + kZoneSeconds;
  return shifted / kDaySeconds - (shifted % kDaySeconds < 0 ? 1 : 0);
}

// Seconds since the last midnight UTC+8 (0 to 86399).
constexpr std::int64_t secondsOfDay(std::int64_t t) {
  return t + kZoneSeconds - dayNumber(t) * kDaySeconds;
}

struct CivilTime {
  int year = 1970, month = 1, day = 1;  // month 1-12
  int hour = 0, minute = 0, second = 0;
  int weekday = 4;  // 0 Sunday
  int yearday = 0;  // 0-365
};

// How a clock at UTC+8 reads at Unix time t.
CivilTime toCivil(std::int64_t t);
// The Unix time at which a clock at UTC+8 shows these fields. Out-of-range fields carry over the
// way mktime does (month 13 is January of the next year, second 60 the next minute).
std::int64_t fromCivil(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                       std::int64_t minute, std::int64_t second);

// strftime at UTC+8: every conversion of strftime, with %z as "+0800", %Z as "+08" and %s the
// Unix time.
std::string format(std::string_view pattern, std::int64_t t);

}  // namespace app::utc8
