// The decisions of the cash-out dialogs, row by row: the requirement check, the tap check, the
// default tier and its grid, resident ID numbers, the payout name rule, the history cells and
// the activity's progress.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "src/app/views/alert/CashoutRules.h"

namespace app::views::cashout {
namespace {

// A limit left at 0 asks for nothing, so a row names just the limits it is about. invite_limit is
// written when one is passed; without it the tier lacks the field altogether instead of holding a
// null.
json tier(std::int64_t amount, std::int64_t level = 0, std::int64_t matches = 0, std::int64_t signs = 0,
          std::int64_t ads = 0, json invite = nullptr) {
  json t{{"opt_id", 1},          {"amount", amount},       {"level_limit", level},
         {"match_total_limit", matches}, {"sign_total_limit", signs}, {"ad_total_limit", ads}};
  if (!invite.is_null()) t["invite_limit"] = invite;
  return t;
}

// The defaults (level 10, 50 matches, 9 sign-ins, 9 videos) meet a tier that sets no limits. The
// two callbacks answer for one input each: level 6 has a title and a match total of 5 has friends.
// A check that asked with another number would get an empty title or 0 friends, and the row would
// fail.
CwdPlayer player(std::int64_t balance, std::int64_t level = 10, std::int64_t matches = 50, std::int64_t signs = 9,
                 std::int64_t ads = 9, std::int64_t friends = 0) {
  CwdPlayer p;
  p.balance = balance;
  p.level = level;
  p.matchTotal = matches;
  p.signTotal = signs;
  p.adTotal = ads;
  p.levelTitle = [](std::int64_t level) { return level == 6 ? std::string("白银一级") : std::string(); };
  p.invitedFriends = [friends](std::int64_t matchTotal) { return matchTotal == 5 ? friends : 0; };
  return p;
}

TEST(CashoutRules, RequirementCheckTakesTheFirstRuleThatApplies) {
  // Two friends are wanted, each counting once they have played 5 matches. With one such friend
  // the text asks for 2 - 1 = 1 more.
  const json twoFriends{{"child_total", 2}, {"match_total", 5}};
  // Rows break several rules at once to pin the order. "balance short" also misses level 99 yet
  // wants no text, so the balance comes before the level. "level" also misses 99 matches but names
  // the level alone. Sign-ins and videos are the exception and are reported together: 3 wanted and
  // 1 done leaves 2 days, 5 wanted and 2 done leaves 3 videos. When just one of them is short, the
  // other is still listed with 0 left and marked as reached.
  struct Row {
    const char* label;
    json tier;
    CwdPlayer player;
    CwdCheck want;
  } rows[] = {
      {"used up", [] { json t = tier(100); t["level_limit"] = -1; return t; }(), player(500), {false, ""}},
      {"balance short", tier(100, 99), player(99), {false, ""}},
      {"level", tier(100, 6, 99), player(100, 5), {false, "1、级别达到白银一级"}},
      {"matches", tier(100, 6, 12), player(100, 6, 7), {false, "1、对局次数达到12次（7/12）"}},
      {"signs and videos short", tier(100, 0, 0, 3, 5), player(100, 1, 0, 1, 2), {false, "1、再签到2天\n2、再看视频3次"}},
      {"signs reached, videos short", tier(100, 0, 0, 3, 5), player(100, 1, 0, 3, 4),
       {false, "1、再签到0天（已达成）\n2、再看视频1次"}},
      {"videos reached, signs short", tier(100, 0, 0, 3, 5), player(100, 1, 0, 0, 5),
       {false, "1、再签到3天\n2、再看视频0次（已达成）"}},
      {"friends short", tier(100, 0, 0, 0, 0, twoFriends), player(100, 1, 0, 0, 0, 1),
       {false, "1、再邀请1个有效好友\n\u3000(对局数达到5场为有效好友)"}},
      {"friends reached", tier(100, 0, 0, 0, 0, twoFriends), player(100, 1, 0, 0, 0, 2), {true, kAllMet}},
      {"invite without a match total is no requirement", tier(100, 0, 0, 0, 0, {{"child_total", 2}}), player(100),
       {true, kAllMet}},
      {"all met", tier(100, 6, 12, 3, 5), player(100, 6, 12, 3, 5), {true, kAllMet}},
      {"absent fields count 0", json{{"amount", 30}}, player(30, 0, 0, 0, 0), {true, kAllMet}},
  };
  for (const Row& row : rows) EXPECT_EQ(chkForCwd(row.tier, row.player), row.want) << row.label;
}

TEST(CashoutRules, TapChecksRunInOrderAndStopAtTheFirstFailure) {
  using K = TapOutcome::Kind;
  // A level limit of -1 marks a tier whose cash-outs are used up. It is not a level to compare
  // with, which would let any player through.
  const json usedUp = [] { json t = tier(100); t["level_limit"] = -1; return t; }();
  const json small = tier(100), large = tier(101), zero = tier(0);
  // The inputs are, in order, the tier, the balance, the remembered result code, whether the
  // requirements are met and whether the real name is verified. The used-up row fails the later
  // checks as well, so its toast proves which one runs first. A remembered 715 blocks even when
  // the requirements are met, while a remembered 200 does not. The real name is asked for above
  // 100 fen: 100 proceeds, 101 does not. A balance of 0 does cover a tier of 0 fen, so that tier
  // needs its own refusal.
  struct Row {
    const char* label;
    TapInputs in;
    TapOutcome want;
  } rows[] = {
      {"nothing selected", {nullptr, 500, 0, true, true}, {K::Nothing, ""}},
      {"used up wins over a short balance", {&usedUp, 0, 715, false, false}, {K::Toast, "当前档次提现次数已经用完"}},
      {"balance", {&small, 99, 715, false, false}, {K::Toast, "金额不足，该档位不能提现"}},
      {"remembered 715 although met", {&small, 100, 715, true, true}, {K::Toast, "当前提现要求未达成"}},
      {"requirements", {&small, 100, 0, false, false}, {K::Toast, "当前提现要求未达成"}},
      {"100 fen needs no real name", {&small, 100, 0, true, false}, {K::Proceed, ""}},
      {"101 fen needs the real name", {&large, 500, 0, true, false}, {K::Attest, "需先完成实名认证后，才能提现"}},
      {"verified", {&large, 500, 200, true, true}, {K::Proceed, ""}},
      {"a tier of 0 fen pays nothing", {&zero, 0, 0, true, true}, {K::Toast, "金额不足，该档位不能提现"}},
  };
  for (const Row& row : rows) EXPECT_EQ(cashoutTapCheck(row.in), row.want) << row.label;
}

TEST(CashoutRules, DefaultTierAndGrid) {
  // Option 99 stands last although its 30 fen is the smallest amount, so neither the position nor
  // the option number can stand in for the amount.
  const std::vector<std::pair<int, std::int64_t>> rising = {{1, 100}, {2, 500}, {3, 1000}, {4, 2000},
                                                           {5, 3000}, {6, 5000}, {99, 30}};
  // With a third argument of 0 the answer is option 99, even though a balance of 100000 would
  // cover the largest tier.
  EXPECT_EQ(defaultTierOpt(rising, 100000, 0), 99);
  // 600 covers 100 and 500 but not 1000, so the largest affordable tier is option 2.
  EXPECT_EQ(defaultTierOpt(rising, 600, 1), 2);
  // 50 covers just the 30 fen of option 99, yet the first tier is the answer: once the third
  // argument is 1, option 99 is not picked and the first tier is the fallback.
  EXPECT_EQ(defaultTierOpt(rising, 50, 1), 1);
  // The amounts need not rise. 2000 is too much for 1600, but the search must go on past it to
  // find 1500 in option 5.
  EXPECT_EQ(defaultTierOpt({{1, 100}, {4, 2000}, {5, 1500}}, 1600, 1), 5);

  // Six ordinary tiers fill two rows of three, with columns 160 apart at x 80, 240 and 400 and
  // rows at y 280 and 135. Option 99 gets no seventh cell; it shares the place of the first tier.
  const auto seven = tierGridPositions({1, 2, 3, 4, 5, 6, 99});
  const std::vector<engine::Vec2> want = {{80, 280}, {240, 280}, {400, 280}, {80, 135},
                                          {240, 135}, {400, 135}, {80, 280}};
  ASSERT_EQ(seven.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(seven[i], want[i]) << i;
  // Three ordinary tiers need a single row, which sits at y 200, between the two rows of the
  // larger grid. Option 99 again lies on the first cell.
  const auto four = tierGridPositions({1, 2, 3, 99});
  EXPECT_EQ(four[0], (engine::Vec2{80, 200}));
  EXPECT_EQ(four[3], (engine::Vec2{80, 200}));
}

TEST(CashoutRules, ResidentIdNumbers) {
  // The codes rise in the order of the checks: 1 length, 2 characters, 3 region, 4 date, 5 check
  // character. A number with several faults gets the earliest one. The row for 1900-02-29 has a
  // weighted sum of 137, and 137 % 11 = 5 would want a 7 at the end instead of its 0, yet it gives
  // 4 because the date is tested first.
  struct Row {
    std::string number;
    int code;
  } rows[] = {
      {"11010519491231002X", 0},    // the standard's own example
      {"440524188001010014", 4},    // valid by the standard, but born before 1900
      {"11010519491231002", 1},     // 17
      {"110105194912310021X", 1},   // 19
      {"11010519491231002A", 2},    // a letter other than X
      {"1101051949123100X2", 2},    // X not at the end
      {"11010519491231002x", 2},    // the caller upper-cases
      {"100105194912310028", 3},    // region 10
      {"660105194912310028", 3},    // region 66
      {"110105190002290010", 4},    // 1900-02-29
      {"110105200004310010", 4},    // 31 April
      {"110105189912310010", 4},    // 1899
      {"110105194913010010", 4},    // month 13
      {"110105194912310021", 5},    // wrong check character
  };
  for (const Row& row : rows) EXPECT_EQ(checkIdCardNumber(row.number), row.code) << row.number;
  EXPECT_EQ(checkIdCardNumber(upperAscii("11010519491231002x")), 0);

  // Regions 11 and 65 and 29 February 2000 pass those tests: only the check character decides.
  auto withCheck = [](std::string first17) {
    // The weights belong to the first 17 digits, from left to right. For 11010519491231002 the
    // products add up to 167, 167 % 11 = 2, and index 2 of the table is X, which is how the first
    // row above ends.
    static constexpr int w[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i) sum += (first17[static_cast<std::size_t>(i)] - '0') * w[i];
    return first17 + "10X98765432"[sum % 11];
  };
  for (const char* first17 : {"11010520000229001", "65010519800101001", "11010521001231001"})
    EXPECT_EQ(checkIdCardNumber(withCheck(first17)), 0) << first17;

  // Every day from 1900 to 2100 is a date exactly when the calendar says so.
  for (int year : {1900, 1996, 2000, 2023, 2100}) {
    for (unsigned month = 1; month <= 12; ++month) {
      for (unsigned day = 1; day <= 31; ++day) {
        // Region 6, year 4, month 2, day 2 and sequence 3 make 17 digits, plus one place for the
        // terminator. A longer format needs a larger buffer, or snprintf would cut the number
        // short.
        char digits[18];
        std::snprintf(digits, sizeof digits, "110105%04d%02u%02u001", year, month, day);
        const bool real = std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                                      std::chrono::day{day}}.ok();
        // The check character is computed to match, so a non-zero result can come from the date
        // alone.
        EXPECT_EQ(checkIdCardNumber(withCheck(digits)) == 0, real) << digits;
      }
    }
  }
}

TEST(CashoutRules, PayoutNameRule) {
  // The rule looks at bytes, not at scripts: one single-byte character anywhere refuses the name,
  // whether a Latin letter, a digit or a blank. Umlauts and emoji take several bytes and pass, and
  // so does the empty name, so a caller that needs a name has to test for emptiness itself.
  struct Row {
    const char* name;
    bool ok;
  } rows[] = {
      {"张三", true},      {"Zhang三", false},   {"张3", false},   {"张 三", false},
      {"Müller", false},   {"ÄÖ", true},         {"😀", true},     {"", true},
      {"\xe5\xbc", true},  // a truncated sequence is walked without reading past its end
  };
  for (const Row& row : rows) EXPECT_EQ(isAllMultibyteName(row.name), row.ok) << row.name;
  EXPECT_EQ(trimSpace(" \t张三\r\n"), "张三");
  // Trimming has to come before the rule, since a blank at either end would refuse the name just
  // as the inner one in "张 三" does.
  EXPECT_TRUE(isAllMultibyteName(trimSpace("  张三  ")));
}

TEST(CashoutRules, HistoryCells) {
  // An order with t 1 is a red-packet code: the cell offers the copy button and hides the status,
  // although this one carries a status of 2.
  const json code{{"t", 1}, {"code", "ABCD1234"}, {"amount", 30}, {"tp", 0}, {"status", 2}, {"status_code", 0}};
  OrderCell c = orderCell(code);
  EXPECT_EQ(c.rmb, "0.3元");
  // Second 0 reads as 08:00 because times are shown in UTC+8, whatever the zone of the machine
  // running the test.
  EXPECT_EQ(c.time, "1970-01-01 08:00:00");
  EXPECT_EQ(c.title, "红包码 : ");
  EXPECT_EQ(c.order, "ABCD1234");
  EXPECT_TRUE(c.showCopy);
  EXPECT_FALSE(c.showStatus);

  // The two 1709222 times are one second apart and straddle midnight after 29 February in UTC+8. A
  // status code is appended to the time when it is there and not 200, as with 705. The 25-digit id
  // keeps 20 characters. The Chinese id has 24 bytes in UTF-8, and a cut at 20 would split its
  // seventh character, so six whole ones remain. Status 1 alone is green; an order still under
  // review has the same red as a failed one.
  struct Row {
    json order;
    std::string rmb, time, order_, status;
    engine::Color3B colour;
  } rows[] = {
      {{{"t", 2}, {"id", "12345"}, {"amount", 100}, {"tp", 1709222399}, {"status", 1}, {"status_code", 200}},
       "1元", "2024-02-29 23:59:59", "12345", "提现成功", {0, 157, 37}},
      {{{"t", 2}, {"id", "1234567890123456789012345"}, {"amount", 150}, {"tp", 1709222400}, {"status", 2},
        {"status_code", 705}},
       "1.5元", "2024-03-01 00:00:00(705)", "12345678901234567890...", "提现失败", {244, 0, 0}},
      {{{"t", 2}, {"id", "x"}, {"amount", 1999}, {"tp", 0}, {"status", 3}}, "19.99元", "1970-01-01 08:00:00", "x",
       "拒绝提现", {244, 0, 0}},
      {{{"t", 2}, {"id", "订单号码订单号码"}, {"amount", 20000}, {"tp", 0}, {"status", 0}}, "200元",
       "1970-01-01 08:00:00", "订单号码订单...", "审核中", {244, 0, 0}},
  };
  for (const Row& row : rows) {
    c = orderCell(row.order);
    EXPECT_EQ(c.rmb, row.rmb);
    EXPECT_EQ(c.time, row.time);
    EXPECT_EQ(c.title, "订单号 : ");
    EXPECT_EQ(c.order, row.order_);
    EXPECT_EQ(c.status, row.status);
    EXPECT_EQ(c.statusColor, row.colour);
    EXPECT_TRUE(c.showStatus);
    EXPECT_FALSE(c.showCopy);
  }

  // Newest first by tp. The bare 7 is no order and is dropped, while the entry without an id
  // stays, which leaves three. A null list gives an empty result.
  const auto sorted = sortedOrders(json::array({{{"tp", 5}, {"id", "a"}}, 7, {{"tp", 9}, {"id", "b"}}, {{"tp", 1}}}));
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(sorted[0]["id"], "b");
  EXPECT_EQ(sorted[1]["id"], "a");
  EXPECT_TRUE(sortedOrders(json()).empty());
}

TEST(CashoutRules, ActivityProgress) {
  // Amounts are in fen and the text in yuan. 5800 of 20000 is 29 percent. 1 of 20000 is far below
  // one percent but shows 1, so that any progress is visible, and 1234 gives 6. Above the target
  // both the text and the percentage stop at the full amount. With no positive target the own
  // amount is shown as it is, and a negative target reads 0.
  struct Row {
    std::int64_t own, cashout;
    std::string text;
    int percent;
  } rows[] = {
      {0, 20000, "0/200", 0},         {1, 20000, "0.01/200", 1},      {5800, 20000, "58/200", 29},
      {29, 100, "0.29/1", 29},        {1234, 20000, "12.34/200", 6},  {30000, 20000, "200/200", 100},
      {20000, 20000, "200/200", 100},
      // No cash-out amount configured: nothing to fill, and no division by it.
      {500, 0, "5/0", 0},             {0, -5, "0/0", 0},
  };
  for (const Row& row : rows) {
    const ActivityProgress p = activityProgress(row.own, row.cashout);
    EXPECT_EQ(p.text, row.text) << row.own << "/" << row.cashout;
    EXPECT_EQ(p.percent, row.percent) << row.own << "/" << row.cashout;
  }
  // A huge table amount is divided, never overflowed.
  EXPECT_EQ(activityProgress(INT64_MAX / 2, INT64_MAX).percent, 50);
  // The X in the text becomes the target and the count stops there: 5 days of 3 read 3/3. A text
  // without an X stays as it is.
  EXPECT_EQ(activityTaskText("累计签到X天", 5, 3), "累计签到3天(3/3)");
  EXPECT_EQ(activityTaskText("看视频", 1, 5), "看视频(1/5)");
}

TEST(CashoutRules, PartnerDialogTexts) {
  // One account is bound and the other is not, so reading the wrong flag would change every text
  // checked below.
  const json wxOnly{{"is_bind_wx", 1}, {"wx_nickname", "小明"}, {"is_bind_ali_pay", 0}};
  VemoTexts t = vemoTexts(true, wxOnly);
  EXPECT_EQ(t.title, "微信提现");
  EXPECT_EQ(t.account, "微信账号：小明");
  EXPECT_EQ(t.caption, "提交");
  EXPECT_TRUE(t.bound);
  // Each way reads its own flag.
  t = vemoTexts(false, wxOnly);
  EXPECT_EQ(t.title, "支付宝提现");
  EXPECT_EQ(t.account, "未绑定支付宝");
  EXPECT_EQ(t.caption, "绑定");
  EXPECT_EQ(t.notice, "提现成功后，将绑定该支付宝号为唯一支付宝提现帐号。");
  // An account object without any fields counts as unbound, so the dialog can be filled before the
  // bindings are known.
  t = vemoTexts(true, json::object());
  EXPECT_EQ(t.account, "未绑定微信");
  EXPECT_FALSE(t.bound);
}

}  // namespace
}  // namespace app::views::cashout
