/*
 * Checks the game's UTC+8 calendar arithmetic and the correction of the device clock by server
 * time. The static helpers are compared with the C library's UTC functions and must give the same
 * results whatever zone the process is in. The KVTime objects get a manual clock and, where
 * needed, a store held in memory, so a test sets the time, calls SynTime or a day check, and reads
 * the result or the stored values. The offset is device time minus server time, and it is
 * subtracted from the clock to give the current time.
 */
#include "src/app/utils/KVTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Clock.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/Utc8Time.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

// Zones the process may be in; none of them may change what the game computes.
const char* const kZones[] = {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "CST-8", "NZST-12NZDT,M9.5.0,M4.1.0/3"};

using testing::ProcessZone;

// Reference: how a UTC+8 clock reads, through the C library's UTC conversion.
std::string referenceFormat(const char* pattern, std::int64_t t) {
  // Moves the instant forward by 8 hours (28800 s), so that the plain UTC conversion shows the
  // UTC+8 wall clock without consulting the process zone.
  std::time_t shifted = static_cast<std::time_t>(t + 28800);
  std::tm tm{};
  gmtime_r(&shifted, &tm);
  char buf[128];
  std::size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
  return std::string(buf, n);
}

std::int64_t utc(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // timegm reads the fields as UTC; mktime would apply the process zone and make the expected
  // values depend on it.
  return static_cast<std::int64_t>(timegm(&tm));
}

std::vector<std::int64_t> sampleTimes() {
  std::vector<std::int64_t> times = {0, -1, -28800, -28801, 951782400, 951868799, 1704038399,
                                     1704038400, 4102444800};
  // The step is 90 days and 13 seconds, so the samples wander through the seasons and also shift
  // in time of day.
  for (std::int64_t t = -2208988800; t < 4102444800; t += 7776013) times.push_back(t);
  return times;
}

TEST(Utc8Time, DaysBeginAtSixteenHundredUtc) {
  struct Case { std::int64_t t; std::int64_t day; std::int64_t pastMidnight; };
  // The day number is (t + 28800) / 86400 rounded down. For -28801 that is -1 / 86400, giving day
  // -1 with 86399 seconds gone, where truncation would give day 0.
  const Case cases[] = {
      {utc(2023, 12, 31, 16, 0, 0), 19723, 0},
      {utc(2023, 12, 31, 15, 59, 59), 19722, 86399},
      {0, 0, 28800},
      {-28800, 0, 0},        // 1970-01-01 00:00 UTC+8
      {-28801, -1, 86399},   // floor, not truncation, before the epoch
      {utc(1969, 12, 30, 16, 0, 0), -1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KVTime::GetDay(c.t), c.day) << c.t;
    EXPECT_EQ(KVTime::getOneDayPastTime(c.t), c.pastMidnight) << c.t;
  }
  // Only 24 hours and one second lie between these instants, but they touch three calendar days,
  // hence 2.
  EXPECT_EQ(KVTime::getDeltaDay(utc(2024, 1, 1, 16, 0, 0), utc(2023, 12, 31, 15, 59, 59)), 2);
  EXPECT_TRUE(KVTime::isSameDay(utc(2023, 12, 31, 16, 0, 0), utc(2024, 1, 1, 15, 59, 59)));
}

TEST(Utc8Time, FormattingMatchesAReferenceInEveryProcessZone) {
  // %z, %Z and %s are left out because the reference is a shifted UTC time and would report the
  // wrong zone; they are checked against fixed text below.
  const char* pattern = "%Y-%m-%d %H:%M:%S %a %b %j %u %w %y %e %p";
  for (const char* zone : kZones) {
    ProcessZone z(zone);
    SCOPED_TRACE(zone);
    EXPECT_EQ(KVTime::GetTimeString("%H:%M", 0), "08:00");
    EXPECT_EQ(KVTime::GetTimeString("%Y-%m-%d %H:%M:%S", 0), "1970-01-01 08:00:00");
    EXPECT_EQ(KVTime::GetTimeString("%z %Z %s %%", 0), "+0800 +08 0 %");
    EXPECT_EQ(KVTime::GetTimeString("", 0), "");
    for (std::int64_t t : sampleTimes()) {
      ASSERT_EQ(KVTime::GetTimeString(pattern, t), referenceFormat(pattern, t)) << t;
    }
  }
}

TEST(Utc8Time, ParsingReadsUtc8InEveryProcessZone) {
  struct Case { const char* text; std::int64_t expected; };
  // Refused text gives 0, which is also the correct answer for 1970-01-01 08:00:00, so a caller
  // cannot tell the two apart. Fields need their full two digits, and a stray extra digit refuses
  // the whole text.
  const Case cases[] = {
      {"2024-01-01", utc(2023, 12, 31, 16, 0, 0)},
      {"2024-01-01 08", utc(2024, 1, 1, 0, 0, 0)},
      {"2024-01-01 08:30", utc(2024, 1, 1, 0, 30, 0)},
      {"2024-01-01 08:30:15", utc(2024, 1, 1, 0, 30, 15)},
      {"2024/01/01T08:30:15", utc(2024, 1, 1, 0, 30, 15)},  // separators are not examined
      {"2024-02-30", utc(2024, 2, 29, 16, 0, 0)},             // carries over to 1 March
      {"2024-13-01", utc(2024, 12, 31, 16, 0, 0)},            // month 13 is next January
      {"1970-01-01 08:00:00", 0},
      {"2024-1-1", 0},
      {"", 0},
      {"2024-01-01 08:30:150", 0},
      {"2024-0a-01", 0},
  };
  for (const char* zone : kZones) {
    ProcessZone z(zone);
    for (const auto& c : cases) EXPECT_EQ(KVTime::GetTimestamp(c.text), c.expected) << zone << " " << c.text;
    for (std::int64_t t : sampleTimes()) {
      if (t < utc(1000, 1, 1, 0, 0, 0)) continue;
      ASSERT_EQ(KVTime::GetTimestamp(KVTime::GetTimeString("%Y-%m-%d %H:%M:%S", t)), t) << t;
    }
  }
}

class FakeStore : public TimeValueStore {
 public:
  std::optional<std::int64_t> getInt(std::string_view key) const override {
    auto it = values.find(std::string(key));
    return it == values.end() ? std::nullopt : std::optional(it->second);
  }
  void setInt(std::string_view key, std::int64_t value) override { values[std::string(key)] = value; }
  // Notes the requested delay and writes nothing, so tests can count the saves and check their
  // timing.
  void delaySave(double seconds) override { saves.push_back(seconds); }

  std::map<std::string, std::int64_t> values;
  std::vector<double> saves;
};

constexpr std::int64_t kServerNow = 1700000000;

TEST(KVTime, SynTimeCorrectsAFastDeviceAndStoresTheOffset) {
  // The device runs 3600.75 s ahead; the fraction is dropped and 3600 is stored.
  engine::ManualClock clock(kServerNow + 3600 + 0.75);
  FakeStore store;
  KVTime time(&clock, &store);
  time.SynTime(kServerNow);
  EXPECT_EQ(time.GetCurrentTime(), kServerNow);
  EXPECT_EQ(store.values["jtdeltatime"], 3600);
  EXPECT_EQ(store.saves, (std::vector<double>{0.1}));
  EXPECT_EQ(time.IsBeedChanged(), 0);  // first measurement: nothing to compare with

  time.SynTime(kServerNow);  // same offset again: nothing stored, nothing saved
  EXPECT_EQ(store.saves.size(), 1u);
  time.SynTime(9999);  // absent stamps never disturb the offset
  time.SynTime(0);
  EXPECT_EQ(time.GetCurrentTime(), kServerNow);
}

TEST(KVTime, ClockJumpsBeyondThirtySeconds) {
  struct Case { std::int64_t measured; int flag; std::int64_t timeForward; };
  // With 3600 stored before, a change of exactly 30 s either way is tolerated. 3631 is 31 s more
  // and gives 1, 3569 is 31 s less and gives -1. Only forward jumps raise timeForward, while the
  // new offset is stored in every case.
  const Case cases[] = {{3630, 0, 0}, {3631, 1, 1}, {3569, -1, 0}, {3570, 0, 0}, {7200, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.measured);
    engine::ManualClock clock(kServerNow + c.measured);
    FakeStore store;
    store.values["jtdeltatime"] = 3600;
    KVTime time(&clock, &store);
    time.SynTime(kServerNow);
    EXPECT_EQ(time.IsBeedChanged(), c.flag);
    EXPECT_EQ(store.getInt("timeForward").value_or(0), c.timeForward);
    EXPECT_EQ(store.values["jtdeltatime"], c.measured);
  }
  // The forward count accumulates across runs.
  engine::ManualClock clock(kServerNow + 100);
  FakeStore store;
  // A stored offset of 0 is a real earlier measurement, not a missing one, so the change to 100
  // counts as a jump.
  store.values = {{"jtdeltatime", 0}, {"timeForward", 4}};
  KVTime time(&clock, &store);
  time.SynTime(kServerNow);
  EXPECT_EQ(store.values["timeForward"], 5);
}

TEST(KVTime, BeforeTheFirstReplyTheLastRunsOffsetServesAndTheDebugOffsetNeedsTheDevServer) {
  engine::ManualClock clock(kServerNow + 50);
  FakeStore store;
  store.values = {{"jtdeltatime", 50}, {"testDeltaTime", 86400}};
  KVTime time(&clock, &store);
  EXPECT_EQ(time.GetCurrentTime(), kServerNow);
  time.setServerPath("dev");
  // The extra day needs both the "dev" path and a build that is not a release, so the expected
  // value depends on the build.
  EXPECT_EQ(time.GetCurrentTime(), kIsRelease ? kServerNow : kServerNow + 86400);
  time.setServerPath("pdenv");
  EXPECT_EQ(time.GetCurrentTime(), kServerNow);

  KVTime noStore(&clock, nullptr);
  EXPECT_EQ(noStore.GetCurrentTime(), kServerNow + 50);  // first run: the device clock
}

TEST(KVTime, DayCheckAroundMidnight) {
  const std::int64_t midnight = utc(2023, 12, 31, 16, 0, 0);
  engine::ManualClock clock(0);
  KVTime time(&clock, nullptr);

  clock.set(midnight - 100);
  EXPECT_FALSE(time.CheckIsSameDay());  // no reference yet
  time.InitCheckIsSameDay();
  EXPECT_TRUE(time.CheckIsSameDay());

  struct Case { std::int64_t reference; std::int64_t check; bool same; };
  // The new day counts once the check time less 5 s has reached midnight: with the reference 2 s
  // before it, 4 s after is still the same day and 5 s after is not.
  const Case cases[] = {
      {midnight - 10, midnight + 6, false},
      {midnight - 2, midnight + 3, true},  // still inside the 5 s margin
      {midnight - 2, midnight + 4, true},
      {midnight - 2, midnight + 5, false},
      {midnight + 1, midnight + 80000, true},
  };
  for (const auto& c : cases) {
    clock.set(c.reference);
    time.InitCheckIsSameDay();
    clock.set(c.check);
    EXPECT_EQ(time.CheckIsSameDay(), c.same) << c.reference - midnight << " " << c.check - midnight;
  }

  // A check inside the margin must not swallow the day change: the next check reports it once.
  clock.set(midnight - 2);
  time.InitCheckIsSameDay();
  clock.set(midnight + 3);
  EXPECT_TRUE(time.CheckIsSameDay());
  clock.set(midnight + 3600);
  // Reporting the change also moves the reference to the new day, which is why the following check
  // says same day again.
  EXPECT_FALSE(time.CheckIsSameDay());
  clock.set(midnight + 7200);
  EXPECT_TRUE(time.CheckIsSameDay());
}

TEST(KVTime, TimeOfDayHelpers) {
  const std::int64_t midnight = utc(2024, 3, 8, 16, 0, 0);  // 2024-03-09 00:00 UTC+8
  engine::ManualClock clock(static_cast<double>(midnight + 3723));
  KVTime time(&clock, nullptr);

  // Negative parts count as zero: -1 hours, 2 minutes and 3 seconds make 2 * 60 + 3 = 123.
  EXPECT_EQ(KVTime::getTime(-1, 2, 3), 123);
  EXPECT_EQ(KVTime::getTime(), 0);
  EXPECT_EQ(KVTime::getTime(1, 0, -5), 3600);

  const KVTime::TimeForm form = KVTime::convertTimeForm(midnight + 3723);
  EXPECT_EQ(form.day, KVTime::GetDay(midnight));
  EXPECT_EQ(form.hour, 1);
  EXPECT_EQ(form.minute, 2);
  EXPECT_EQ(form.second, 3);

  EXPECT_EQ(time.getTodayPastTime(), 3723);
  EXPECT_EQ(time.getTodayRemainTime(), 86400 - 3723);
  // Exactly at midnight a whole day remains, not 0.
  EXPECT_EQ(KVTime::getOneDayRemainTime(midnight), 86400);
  EXPECT_EQ(time.getZeroClockTimestamp(), midnight);
  EXPECT_TRUE(time.IsToday(midnight));
  EXPECT_FALSE(time.IsToday(midnight - 1));
  EXPECT_FALSE(time.IsToday(std::nullopt));

  for (std::int64_t t : sampleTimes()) {
    const std::int64_t next = time.getZeroClockTimestamp(1, t);
    // The next midnight is strictly later than t, so a t that is itself midnight gives t + 86400.
    ASSERT_GT(next, t);
    ASSERT_LE(next, t + 86400);
    ASSERT_EQ(KVTime::GetTimeString("%H:%M:%S", next), "00:00:00") << t;
    // A time of day on t's own day, counted from its midnight at UTC+8.
    const std::int64_t ten = KVTime::getTimeWithDayTimeAndDeltaTime(t, 10, 0, 0);
    ASSERT_EQ(KVTime::GetTimeString("%Y-%m-%d %H:%M:%S", ten),
              KVTime::GetTimeString("%Y-%m-%d", t) + " 10:00:00");
  }
  EXPECT_EQ(time.getTimeWithCurrentDayTimeAndDeltaTime(23, 59, 59), midnight + 86399);
  // Counts from now, 3723 + 60 = 3783 s past midnight, whereas the call above counts from the
  // start of the day.
  EXPECT_EQ(time.getTimeWithCurrentTimeAndDeltaTime(0, 1, 0), midnight + 3783);
}

TEST(KVTime, ZoneCorrectionIsTakenFromTheDeviceZoneOnce) {
  engine::ManualClock clock(kServerNow);
  KVTime time(&clock, nullptr);
  {
    ProcessZone z("UTC0");
    // The result is 28800 less the device zone's own lead over UTC: 28800 in UTC and 0 in a zone
    // already at UTC+8. POSIX zone strings reverse the sign, so "CST-8" lies east.
    EXPECT_EQ(time.GetTimeDiff(), 28800);
  }
  ProcessZone z("CST-8");
  EXPECT_EQ(time.GetTimeDiff(), 28800 - 0);  // kept from its first use
  // The value is kept per object, so a new one picks up the zone now in force.
  KVTime fresh(&clock, nullptr);
  EXPECT_EQ(fresh.GetTimeDiff(), 0);
}

}  // namespace
}  // namespace app
