/*
 * Works out what the cash-out dialogs decide and display, from JSON records and plain values and
 * without touching widgets. It covers tier requirements, the outcome of a tap, the tier layout,
 * identity checks, order history, activity progress and the account dialog's texts. Records are
 * read through num and text, which turn missing or unsuitable fields into defaults, so the rules
 * above them need few type checks of their own. Money is held in fen and becomes yuan only in
 * yuanText.
 */
#include "src/app/views/alert/CashoutRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/app/ex/FunctionsEx.h"
#include "src/app/utils/Utils.h"

namespace app::views::cashout {
namespace {

std::int64_t num(const json& record, std::string_view key, std::int64_t fallback = 0) {
  if (!record.is_object()) return fallback;
  auto it = record.find(key);
  if (it == record.end()) return fallback;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (it->is_number_float()) {
    const double d = it->get<double>();
    // Fractions are cut towards zero, so 12.9 reads as 12. The bound keeps the cast defined and
    // stays within the whole numbers a double holds exactly.
    if (std::isfinite(d) && std::fabs(d) < 9e15) return static_cast<std::int64_t>(d);
  }
  return fallback;
}

std::string text(const json& record, std::string_view key) {
  if (!record.is_object()) return {};
  auto it = record.find(key);
  if (it == record.end() || it->is_null()) return {};
  // A value that is not a string is written as JSON, so a numeric id 12 becomes "12".
  return it->is_string() ? it->get<std::string>() : it->dump();
}

std::string str(std::int64_t n) { return std::to_string(n); }

}  // namespace

// Tests the requirements in a fixed order and reports the first group that is unmet, which is why
// the texts all start with "1、". A used-up tier (level_limit -1) or too small a balance fails
// without a text. Missing limits read as 0 and so ask nothing of a player whose counts are not
// negative.
CwdCheck chkForCwd(const json& tier, const CwdPlayer& p) {
  const std::int64_t levelLimit = num(tier, "level_limit");
  if (levelLimit == -1 || p.balance < num(tier, "amount")) return {false, ""};
  if (p.level < levelLimit) return {false, "1、级别达到" + (p.levelTitle ? p.levelTitle(levelLimit) : std::string())};
  const std::int64_t matchLimit = num(tier, "match_total_limit");
  if (p.matchTotal < matchLimit)
    return {false, "1、对局次数达到" + str(matchLimit) + "次（" + str(p.matchTotal) + "/" + str(matchLimit) + "）"};
  const std::int64_t signLimit = num(tier, "sign_total_limit");
  const std::int64_t adLimit = num(tier, "ad_total_limit");
  // Signing in and watching ads are reported together: with 3 of 5 sign-ins and the ads done, the
  // text asks for 2 more days and marks the second line as reached.
  if (p.signTotal < signLimit || p.adTotal < adLimit) {
    std::string first = p.signTotal < signLimit ? "1、再签到" + str(signLimit - p.signTotal) + "天" : "1、再签到0天（已达成）";
    std::string second = p.adTotal < adLimit ? "2、再看视频" + str(adLimit - p.adTotal) + "次" : "2、再看视频0次（已达成）";
    return {false, first + "\n" + second};
  }
  // value() throws on anything but an object, so the tier's type is tested first.
  const json invite = tier.is_object() ? tier.value("invite_limit", json()) : json();
  const std::int64_t children = num(invite, "child_total");
  const std::int64_t matches = num(invite, "match_total");
  if (children > 0 && matches > 0) {
    // Friends are counted only when both limits are positive; without a callback the count is 0
    // and the requirement stays unmet.
    const std::int64_t friends = p.invitedFriends ? p.invitedFriends(matches) : 0;
    if (friends < children)
      return {false, "1、再邀请" + str(children - friends) + "个有效好友\n\u3000(对局数达到" + str(matches) + "场为有效好友)"};
  }
  return {true, kAllMet};
}

// The order decides which message wins: a used-up tier comes before a short balance, and that
// before unmet requirements. Proceed is returned only after every test has passed.
TapOutcome cashoutTapCheck(const TapInputs& in) {
  using K = TapOutcome::Kind;
  if (!in.tier) return {K::Nothing, ""};
  if (num(*in.tier, "level_limit") == -1) return {K::Toast, "当前档次提现次数已经用完"};
  const std::int64_t amount = num(*in.tier, "amount");
  if (in.balance < amount) return {K::Toast, "金额不足，该档位不能提现"};
  if (in.rememberedCode == kRequirementCode) return {K::Toast, "当前提现要求未达成"};
  if (!in.requirementsMet) return {K::Toast, "当前提现要求未达成"};
  // A tier without a positive amount is no payout at all.
  if (amount <= 0) return {K::Toast, "金额不足，该档位不能提现"};
  // An amount exactly at the limit still goes through without an identity card.
  if (amount > kRealNameFreeAmount && !in.hasIdCard) return {K::Attest, "需先完成实名认证后，才能提现"};
  return {K::Proceed, ""};
}

int defaultTierOpt(const std::vector<std::pair<int, std::int64_t>>& shown, std::int64_t balance, int onceOpt) {
  if (onceOpt != 1) return kNewUserOpt;
  int chosen = 1;
  for (int opt : kDisplayOrder) {
    if (opt == kNewUserOpt) continue;
    auto it = std::find_if(shown.begin(), shown.end(), [opt](const auto& e) { return e.first == opt; });
    // Each affordable tier replaces the one before, so the last one in display order wins,
    // whatever its amount. With none affordable the choice stays 1.
    if (it != shown.end() && it->second <= balance) chosen = opt;
  }
  return chosen;
}

std::vector<engine::Vec2> tierGridPositions(const std::vector<int>& ids) {
  const float firstRow = ids.size() <= 4 ? 200.f : 280.f;
  std::vector<engine::Vec2> out;
  int k = 0;
  for (int id : ids) {
    if (id == kNewUserOpt) {
      out.push_back({80.f, firstRow});
      continue;
    }
    // Three columns, filled row by row. With five ordinary tiers the first row is at 280, and the
    // fifth (k = 4) lands in column 1, row 1, at (240, 135). The new-user tier does not advance k.
    out.push_back({80.f + static_cast<float>(k % 3) * 160.f, firstRow - static_cast<float>(k / 3) * 145.f});
    ++k;
  }
  return out;
}

std::string yuanText(std::int64_t fen) { return utils::numberText(static_cast<double>(fen) / 100.0); }

// ---------------------------------------------------------------- real name

namespace {
constexpr int kIdWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr char kIdCheck[12] = "10X98765432";
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Does no checking: the range must lie inside the text and hold digits only, which
// checkIdCardNumber makes sure of before calling.
int digits(std::string_view s, std::size_t from, std::size_t count) {
  int v = 0;
  for (std::size_t i = from; i < from + count; ++i) v = v * 10 + (s[i] - '0');
  return v;
}
}  // namespace

// Returns 0 for an accepted number, otherwise the first failed step: 1 length, 2 characters, 3
// region, 4 birth date, 5 check character. A lower-case "x" at the end gives 2, so the text should
// go through upperAscii first.
int checkIdCardNumber(std::string_view n) {
  if (n.size() != 18) return 1;
  for (std::size_t i = 0; i < 17; ++i)
    if (!isDigit(n[i])) return 2;
  if (!isDigit(n[17]) && n[17] != 'X') return 2;
  const int region = digits(n, 0, 2);
  if (region < 11 || region > 65) return 3;
  const int year = digits(n, 6, 4), month = digits(n, 10, 2), day = digits(n, 12, 2);
  if (year < 1900 || year > 2100 || month < 1 || month > 12) return 4;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month is already known to be 1 to 12, so the index is valid. 29 February passes for 2000
  // but not for 1900.
  const int length = month == 2 && leap ? 29 : kDays[month - 1];
  if (day < 1 || day > length) return 4;
  int sum = 0;
  for (int i = 0; i < 17; ++i) sum += (n[static_cast<std::size_t>(i)] - '0') * kIdWeights[i];
  // The weighted sum's remainder picks the expected last character: remainder 0 expects '1', and
  // remainder 2 expects 'X'.
  if (kIdCheck[sum % 11] != n[17]) return 5;
  return 0;
}

std::string trimSpace(std::string_view t) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const auto first = t.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = t.find_last_not_of(kSpace);
  return std::string(t.substr(first, last - first + 1));
}

// Changes only a to z, so the bytes of multi-byte UTF-8 characters stay intact.
std::string upperAscii(std::string_view t) {
  std::string out(t);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Steps from lead byte to lead byte and fails on the first ASCII character. An empty name passes,
// so emptiness has to be tested separately.
bool isAllMultibyteName(std::string_view name) {
  std::size_t i = 0;
  while (i < name.size()) {
    const auto b = static_cast<unsigned char>(name[i]);
    if (b >= 1 && b <= 127) return false;
    if (b >= 192 && b <= 223) i += 2;
    else if (b >= 224 && b <= 239) i += 3;
    else if (b >= 240 && b <= 247) i += 4;
    else i += 1;
  }
  return true;
}

// ---------------------------------------------------------------- history

std::string cutBytes(std::string_view t, std::size_t bytes) {
  // The limit does not count the dots. With a limit of 20 and three-byte characters, six fit (18
  // bytes), the seventh would end at 21, and the result is 18 bytes plus "...".
  if (t.size() <= bytes) return std::string(t);
  std::size_t end = 0;
  while (end < t.size()) {
    const std::size_t next = end + ex::utf8CharLength(t, end);
    if (next > bytes) break;
    end = next;
  }
  return std::string(t.substr(0, end)) + "...";
}

OrderCell orderCell(const json& o) {
  OrderCell c;
  c.rmb = yuanText(num(o, "amount")) + "元";
  c.time = ex::dateString(num(o, "tp"));
  const std::int64_t statusCode = num(o, "status_code");
  // Codes 0 and 200 add nothing; another one, say 500, is appended to the time as "(500)".
  if (statusCode != 0 && statusCode != 200) c.time += "(" + str(statusCode) + ")";
  // Type 1 shows a code with a copy button and returns before the status part; other types show
  // the shortened order number with a status.
  if (num(o, "t") == 1) {
    c.title = "红包码 : ";
    c.order = text(o, "code");
    c.showCopy = true;
    return c;
  }
  c.title = "订单号 : ";
  c.order = cutBytes(text(o, "id"), 20);
  c.showStatus = true;
  switch (num(o, "status")) {
    case 1:
      c.status = "提现成功";
      c.statusColor = {0, 157, 37};
      break;
    case 2: c.status = "提现失败"; break;
    case 3: c.status = "拒绝提现"; break;
    default: c.status = "审核中"; break;
  }
  return c;
}

std::vector<json> sortedOrders(const json& orders) {
  std::vector<json> out;
  if (!orders.is_array()) return out;
  for (const json& o : orders)
    if (o.is_object()) out.push_back(o);
  // Larger times come first, and the stable sort keeps orders with equal times in their incoming
  // order.
  std::stable_sort(out.begin(), out.end(), [](const json& a, const json& b) { return num(a, "tp") > num(b, "tp"); });
  return out;
}

// ---------------------------------------------------------------- activity

ActivityProgress activityProgress(std::int64_t own, std::int64_t cashout) {
  ActivityProgress p;
  const std::int64_t max = std::max<std::int64_t>(cashout, 0);
  // The shown amount is capped at the target, so 150 of 100 reads as full. Without a target only
  // negative values are raised to 0.
  const std::int64_t shown = max > 0 ? std::clamp<std::int64_t>(own, 0, max) : std::max<std::int64_t>(own, 0);
  p.text = yuanText(shown) + "/" + yuanText(max);
  // Without a cash-out amount there is nothing to fill towards.
  if (max <= 0) return p;
  // Whole numbers, so 29 of 100 shows 29 %; a huge table amount is divided first, not overflowed.
  constexpr std::int64_t kSafe = std::numeric_limits<std::int64_t>::max() / 100;
  p.percent = static_cast<int>(max <= kSafe ? shown * 100 / max : shown / (max / 100));
  // Any progress shows at least 1 %: 1 of 1000 would otherwise round down to 0.
  if (own > 0 && p.percent == 0) p.percent = 1;
  return p;
}

std::string activityTaskText(std::string_view desc, std::int64_t own, std::int64_t condition) {
  // The count stops at the condition: 7 of 5 shows as "(5/5)".
  std::string out = std::string(desc) + "(" + str(std::min(own, condition)) + "/" + str(condition) + ")";
  const std::string cond = str(condition);
  std::string result;
  for (char c : out) {
    // Each X stands for the condition, so "X" with 5 becomes "5". Going byte by byte is fine in
    // UTF-8, where an ASCII byte cannot be part of a longer character.
    if (c == 'X') result += cond;
    else result += c;
  }
  return result;
}

// ---------------------------------------------------------------- partner dialog

VemoTexts vemoTexts(bool wechat, const json& b) {
  VemoTexts t;
  if (wechat) {
    t.title = "微信提现";
    // A missing flag reads as 0 and means not bound; account, notice and button caption all follow
    // from this one value.
    t.bound = num(b, "is_bind_wx") > 0;
    t.account = t.bound ? "微信账号：" + text(b, "wx_nickname") : "未绑定微信";
    t.notice = t.bound ? "提现成功后，奖励将发放到微信号上。" : "提现成功后，将绑定该微信号为唯一微信提现帐号。";
  } else {
    t.title = "支付宝提现";
    t.bound = num(b, "is_bind_ali_pay") > 0;
    t.account = t.bound ? "支付宝账号：" + text(b, "alipay_nickname") : "未绑定支付宝";
    t.notice = t.bound ? "提现成功后，奖励将发放到支付宝帐号上。" : "提现成功后，将绑定该支付宝号为唯一支付宝提现帐号。";
  }
  t.caption = t.bound ? "提交" : "绑定";
  return t;
}

}  // namespace app::views::cashout
