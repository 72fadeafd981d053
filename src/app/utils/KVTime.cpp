/*
 * Keeps game time as device time minus a measured offset and derives days and times of day from
 * it. SynTime measures the offset from a server stamp and hands it to the store; GetCurrentTime
 * prefers this run's offset, then the stored one, then 0. The methods about now or today all start
 * from GetCurrentTime, while the static ones work only on the times passed in. Calendar work goes
 * to the utc8 helpers, so the device's zone matters only in GetTimeDiff.
 */
#include "src/app/utils/KVTime.h"

#include <cmath>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/scene/Clock.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/ServiceSlot.h"
#include "src/app/utils/Utc8Time.h"

namespace app {
namespace {

const engine::Clock& systemClock() {
  static const engine::SystemClock clock;
  return clock;
}

void console(std::string_view line) { engine::log(engine::LogLevel::Warning, "KVTime", line); }

// A field of a date text as a whole number; none for anything else.
std::optional<std::int64_t> number(std::string_view s) {
  // Without this check an empty field would read as 0 instead of none.
  if (s.empty()) return std::nullopt;
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

// clock_ is never null after this, so it is used unchecked; store_ may be null and is tested
// before each use. Both are borrowed and must outlive their use here.
KVTime::KVTime(const engine::Clock* clock, TimeValueStore* store)
    : clock_(clock ? clock : &systemClock()), store_(store) {}

namespace {
ServiceSlot<KVTime>& timeSlot() {
  static ServiceSlot<KVTime> slot("KVTime");
  return slot;
}
}  // namespace

KVTime& KVTime::shared() { return timeSlot().get(); }
void installService(KVTime* time) { timeSlot().install(time); }

void KVTime::setClock(const engine::Clock* clock) { clock_ = clock ? clock : &systemClock(); }
void KVTime::setStore(TimeValueStore* store) { store_ = store; }

std::int64_t KVTime::deviceNow() const {
  return static_cast<std::int64_t>(std::floor(clock_->now()));
}

void KVTime::SynTime(double serverTime) {
  // The negated test also stops NaN, which a plain "< 10000" would let through to the cast below.
  if (!(serverTime >= 10000)) return;  // absent or zero stamps never disturb the offset
  const std::int64_t offset = deviceNow() - static_cast<std::int64_t>(std::floor(serverTime));
  // Set before the store is looked at, so the correction works in this run even with no store.
  runOffset_ = offset;
  if (!store_) return;
  const std::optional<std::int64_t> stored = store_->getInt(kDeltaTimeKey);
  if (stored == offset) return;
  // With 5 stored and the device set an hour forward, the new offset is 3605: the difference of
  // 3600 exceeds 30 and the offset grew, so changed_ becomes 1 and the forward count rises. A
  // difference of exactly 30 is no jump, nor is a first measurement with nothing stored. Later
  // small corrections leave changed_ as it is.
  if (stored && std::llabs(*stored - offset) > kJumpSeconds) {
    if (*stored > offset) {
      changed_ = -1;
    } else {
      changed_ = 1;
      store_->setInt(kTimeForwardKey, store_->getInt(kTimeForwardKey).value_or(0) + 1);
    }
  }
  store_->setInt(kDeltaTimeKey, offset);
  store_->delaySave(0.1);
}

std::int64_t KVTime::GetCurrentTime() const {
  std::int64_t offset = 0;
  if (runOffset_) {
    offset = *runOffset_;
  } else if (store_) {
    offset = store_->getInt(kDeltaTimeKey).value_or(0);
  }
  std::int64_t test = 0;
  if (!kIsRelease && serverPath_ == "dev" && store_) {
    test = store_->getInt(kTestDeltaTimeKey).value_or(0);
  }
  // The offset is device minus server, so subtracting it gives server time: device 1000100 with
  // offset 100 gives 1000000, and a test value of 3600 then moves that to 1003600.
  return deviceNow() - offset + test;
}

std::int64_t KVTime::GetDay(std::int64_t t) { return utc8::dayNumber(t); }
std::int64_t KVTime::GetToday() const { return GetDay(GetCurrentTime()); }

bool KVTime::IsToday(std::optional<std::int64_t> t) const {
  if (!t) {
    console("IsToday: no time given");
    return false;
  }
  return GetDay(*t) == GetToday();
}

bool KVTime::isSameDay(std::int64_t t1, std::int64_t t2) { return GetDay(t1) == GetDay(t2); }
std::int64_t KVTime::getDeltaDay(std::int64_t t1, std::int64_t t2) {
  return GetDay(t1) - GetDay(t2);
}

void KVTime::InitCheckIsSameDay() { dayCheckRef_ = GetCurrentTime(); }

// With no reference yet the answer is false, and this call sets one. From a reference at 23:59:50,
// a check at 00:00:03 compares 23:59:58 and gives true; one at 00:00:06 compares 00:00:01 and
// gives false, once, since the reference has then moved into the new day.
bool KVTime::CheckIsSameDay() {
  const std::int64_t compared = GetCurrentTime() - 5;
  const bool same = dayCheckRef_ && isSameDay(compared, *dayCheckRef_);
  dayCheckRef_ = compared;
  return same;
}

std::string KVTime::GetTimeString(std::string_view pattern, std::int64_t t) {
  return utc8::format(pattern, t);
}

std::int64_t KVTime::GetTimestamp(std::string_view text) {
  std::string full(text);
  // Each shorter form is filled up to 19 characters, so the fixed columns below fit them all:
  // "2024-03-05 08" has 13 and becomes "2024-03-05 08:00:00".
  switch (full.size()) {
    case 10: full += " 00:00:00"; break;
    case 13: full += ":00:00"; break;
    case 16: full += ":00"; break;
    default: break;
  }
  if (full.size() != 19) {
    console("Error: dateStringToTimestamp len not 19 " + std::string(text));
    return 0;
  }
  const std::string_view f = full;
  const auto y = number(f.substr(0, 4)), mo = number(f.substr(5, 2)), d = number(f.substr(8, 2)),
             h = number(f.substr(11, 2)), mi = number(f.substr(14, 2)), s = number(f.substr(17, 2));
  if (!y || !mo || !d || !h || !mi || !s) {
    console("Error: dateStringToTimestamp not a date " + std::string(text));
    return 0;
  }
  return utc8::fromCivil(*y, *mo, *d, *h, *mi, *s);
}

std::int64_t KVTime::GetTimeDiff() const {
  // Kept after the first call, so a zone or daylight-saving change during the run is not noticed.
  // A device at UTC+9 gives 28800 - 32400 = -3600.
  if (!zoneCorrection_) {
    const std::time_t now = static_cast<std::time_t>(deviceNow());
    std::tm local{};
    localtime_r(&now, &local);
    zoneCorrection_ = utc8::kZoneSeconds - static_cast<std::int64_t>(local.tm_gmtoff);
  }
  return *zoneCorrection_;
}

std::int64_t KVTime::getTime(std::int64_t hours, std::int64_t minutes, std::int64_t seconds) {
  auto part = [](std::int64_t v) { return v > 0 ? v : 0; };
  // Parts have no upper limit, so 90 minutes count 5400; getTime(1, -5, 30) is 3630.
  return part(hours) * 3600 + part(minutes) * 60 + part(seconds);
}

KVTime::TimeForm KVTime::convertTimeForm(std::int64_t t) {
  // 3725 seconds into the day split into hour 1, minute 2, second 5.
  const std::int64_t secs = utc8::secondsOfDay(t);
  return {GetDay(t), static_cast<int>(secs / 3600), static_cast<int>(secs % 3600 / 60),
          static_cast<int>(secs % 60)};
}

std::int64_t KVTime::getOneDayPastTime(std::int64_t t) { return utc8::secondsOfDay(t); }
std::int64_t KVTime::getOneDayRemainTime(std::int64_t t) {
  // At midnight itself nothing has passed, so this gives a whole day, not 0.
  return utc8::kDaySeconds - getOneDayPastTime(t);
}
std::int64_t KVTime::getTodayPastTime() const { return getOneDayPastTime(GetCurrentTime()); }
std::int64_t KVTime::getTodayRemainTime() const { return getOneDayRemainTime(GetCurrentTime()); }

std::int64_t KVTime::getZeroClockTimestamp(std::int64_t n, std::optional<std::int64_t> t) const {
  // Now is read once into `at`, so both terms below speak of the same instant even when midnight
  // passes meanwhile.
  const std::int64_t at = t.value_or(GetCurrentTime());
  // At 10:00 with n = 1 this is at - 36000 + 86400, the coming midnight; a negative n goes back,
  // -1 to yesterday's.
  return at - getOneDayPastTime(at) + n * utc8::kDaySeconds;
}

std::int64_t KVTime::getTimeWithTimeAndDeltaTime(std::int64_t t, std::int64_t hours,
                                                 std::int64_t minutes, std::int64_t seconds) {
  // Can only move forward, because getTime counts negative parts as 0.
  return t + getTime(hours, minutes, seconds);
}

std::int64_t KVTime::getTimeWithCurrentTimeAndDeltaTime(std::int64_t hours, std::int64_t minutes,
                                                        std::int64_t seconds) const {
  return getTimeWithTimeAndDeltaTime(GetCurrentTime(), hours, minutes, seconds);
}

std::int64_t KVTime::getTimeWithDayTimeAndDeltaTime(std::int64_t t, std::int64_t hours,
                                                    std::int64_t minutes, std::int64_t seconds) {
  // From midnight UTC+8, like every other day rule (day number * 86400 would be 08:00 UTC+8).
  return t - getOneDayPastTime(t) + getTime(hours, minutes, seconds);
}

std::int64_t KVTime::getTimeWithCurrentDayTimeAndDeltaTime(std::int64_t hours,
                                                           std::int64_t minutes,
                                                           std::int64_t seconds) const {
  return getTimeWithDayTimeAndDeltaTime(GetCurrentTime(), hours, minutes, seconds);
}

}  // namespace app
