/*
 * Converts between Unix times and UTC+8 calendar fields, and formats them, using std::chrono dates
 * and a fixed offset. toCivil adds the offset through dayNumber and secondsOfDay; fromCivil takes
 * it off at the end. format builds on toCivil and replaces the conversions that depend on the
 * process zone before strftime sees them.
 */
#include "src/app/utils/Utc8Time.h"

#include <chrono>
#include <ctime>
#include <vector>

namespace app::utc8 {
namespace {

// Integer division rounds towards zero, so a remainder with mixed signs needs one less:
// floorDiv(-1, 12) is 0 - 1 = -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

// The chrono date is that of the shifted day, never the UTC one: t = 0 gives day 0 and 28800
// seconds, which reads 1970-01-01 08:00, a Thursday (4).
CivilTime toCivil(std::int64_t t) {
  using namespace std::chrono;
  const std::int64_t day = dayNumber(t);
  const std::int64_t secs = secondsOfDay(t);
  const sys_days date{days{day}};
  const year_month_day ymd{date};
  CivilTime c;
  c.year = static_cast<int>(ymd.year());
  c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  c.hour = static_cast<int>(secs / 3600);
  c.minute = static_cast<int>(secs % 3600 / 60);
  c.second = static_cast<int>(secs % 60);
  c.weekday = static_cast<int>(weekday{date}.c_encoding());
  c.yearday = static_cast<int>((date - sys_days{ymd.year() / January / 1}).count());
  return c;
}

std::int64_t fromCivil(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                       std::int64_t minute, std::int64_t second) {
  using namespace std::chrono;
  // Counting months from 0 lets whole years split off: month 13 gives m0 = 12, so the next year
  // and month 1; month 0 gives m0 = -1, so the year before and month 12.
  const std::int64_t m0 = month - 1;
  const std::int64_t y = year + floorDiv(m0, 12);
  const auto m = static_cast<unsigned>(m0 - floorDiv(m0, 12) * 12 + 1);
  const sys_days first{std::chrono::year{static_cast<int>(y)} / std::chrono::month{m} / 1};
  // Days are added to the first of the month, so day 0 is the last day of the month before and 30
  // February runs on into March.
  const std::int64_t days = first.time_since_epoch().count() + (day - 1);
  return days * kDaySeconds + hour * 3600 + minute * 60 + second - kZoneSeconds;
}

std::string format(std::string_view pattern, std::int64_t t) {
  // Conversions that strftime would take from the process zone are written out here first.
  std::string fmt;
  fmt.reserve(pattern.size() + 8);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A lone '%' at the end is doubled, because strftime has no defined result for an unfinished
    // conversion.
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      fmt += pattern[i] == '%' ? "%%" : std::string(1, pattern[i]);
      continue;
    }
    // Taking both characters at once keeps "%%z" a literal "%z": the pair "%%" is copied whole and
    // the z follows as plain text.
    const char conv = pattern[++i];
    switch (conv) {
      case 'z': fmt += "+0800"; break;
      case 'Z': fmt += "+08"; break;
      case 's': fmt += std::to_string(t); break;
      default:
        fmt += '%';
        fmt += conv;
    }
  }
  fmt += '.';  // keeps an empty result apart from a failure of strftime

  const CivilTime c = toCivil(t);
  std::tm tm{};
  tm.tm_year = c.year - 1900;
  tm.tm_mon = c.month - 1;
  tm.tm_mday = c.day;
  tm.tm_hour = c.hour;
  tm.tm_min = c.minute;
  tm.tm_sec = c.second;
  tm.tm_wday = c.weekday;
  tm.tm_yday = c.yearday;
  tm.tm_isdst = 0;

  std::vector<char> buffer(fmt.size() * 4 + 64);
  while (true) {
    const std::size_t n = std::strftime(buffer.data(), buffer.size(), fmt.c_str(), &tm);
    // The count includes the added dot, which is cut off here. Zero can therefore only mean
    // failure, and the buffer doubles until it has passed 1 MiB, after which the result is empty.
    if (n > 0) return std::string(buffer.data(), n - 1);
    if (buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace app::utc8
