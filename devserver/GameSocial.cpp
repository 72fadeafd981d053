// The player record, invitations, mail, feedback, the marquee and the card table of the game
// service.
#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

#include "devserver/GameService.h"
#include "devserver/PlayerRules.h"
#include "devserver/RequestFields.h"
#include "devserver/ResultCodes.h"
#include "devserver/ServerData.h"
#include "devserver/Store.h"

namespace devserver {
namespace {

using nlohmann::json;

constexpr int kChildPage = 10;
constexpr int kMaxInviteChain = 64;
// The invite dialog takes codes of 8 to 20 bytes.
constexpr std::size_t kInviteCodeLength = 8;
constexpr std::size_t kMaxInviteCodeLength = 20;
// A withdraw option's count of invited friends is asked for at most this often.
constexpr int64_t kInviteCountSpacing = 300;

// Invitation codes are the player id in base 36, padded to the length the dialog accepts: easy
// to type, and no table needed.
std::string inviteCodeOf(int64_t pid) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string out;
  for (int64_t v = pid; v > 0; v /= 36) out.insert(out.begin(), kDigits[v % 36]);
  if (out.size() < kInviteCodeLength) out.insert(0, kInviteCodeLength - out.size(), '0');
  return out;
}

std::optional<int64_t> pidOfInviteCode(const std::string& code) {
  // The dialog refuses codes outside 8 to 20 bytes; so does the server.
  if (code.size() < kInviteCodeLength || code.size() > kMaxInviteCodeLength) return std::nullopt;
  const std::string_view digits = std::string_view(code).substr(std::min(code.find_first_not_of('0'), code.size()));
  // Twelve base-36 digits stay within a player id.
  if (digits.size() > 12) return std::nullopt;
  int64_t v = 0;
  for (char ch : digits) {
    int d = ch >= '0' && ch <= '9'   ? ch - '0'
            : ch >= 'A' && ch <= 'Z' ? ch - 'A' + 10
            : ch >= 'a' && ch <= 'z' ? ch - 'a' + 10
                                     : -1;
    if (d < 0) return std::nullopt;
    v = v * 36 + d;
  }
  return v;
}

// Names are shown in rich text and in "|"-separated marquee lines: no markup, separators or controls.
bool isPlainName(const std::string& name) {
  for (unsigned char ch : name)
    if (ch < 0x20 || ch == 0x7f || ch == '<' || ch == '>' || ch == '|' || ch == '\\' || ch == '"') return false;
  return true;
}

json parsedAttachment(const std::string& text) {
  json a = json::parse(text, nullptr, false);
  return a.is_array() ? a : json::array();
}

}  // namespace

Reply GameService::changeName(Context& c) {
  int64_t pid = *c.conn.pid;
  std::string name = textField(c.data, "name");
  if (name.empty()) return fail(code::kBadParameter);
  const json& rules = data_.server.value("player", json::object());
  if (!isAcceptedNickname(name, rules.value("name_max_width", 14)) || !isPlainName(name)) return fail(code::kBadName);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  if (name == a->name) return fail(code::kSameName);
  if (a->renameCount >= rules.value("rename_limit", 3)) return fail(code::kRenameLimit);
  if (std::optional<int64_t> owner = store_.pidByName(name); owner && *owner != pid) return fail(code::kNameTaken);
  Transaction tx = store_.transaction();
  if (!store_.setName(pid, name) || !store_.bump(pid, AccountCounter::RenameCount, 1) || !tx.commit())
    return fail(code::kServerError);
  return Reply{code::kOk, {{"name", name}}};
}

Reply GameService::vemoWithdrawData(Context& c) {
  if (textField(c.data, "app_id") != keys_.partnerAppId) return fail(code::kBadParameter);
  std::optional<Account> a = store_.account(*c.conn.pid);
  if (!a) return fail(code::kServerError);
  const json& pay = data_.server.value("pay", json::object());
  // The development partner has every player bound to WeChat; Alipay once an account was used.
  return Reply{code::kOk,
               {{"pay_title", pay.value("pay_title", "")},
                {"is_bind_wx", 1},
                {"wx_nickname", a->name},
                {"is_bind_ali_pay", a->apAccount.empty() ? 0 : 1},
                {"alipay_nick_name", a->apName},
                {"pay_method", pay.value("pay_method", json::array({20000, 20001}))}}};
}

Reply GameService::feedback(Context& c) {
  std::string content = textField(c.data, "content");
  if (content.empty()) return fail(code::kBadParameter);
  // Only the text is kept; the device fields help nobody on a development server.
  if (!store_.addFeedback(*c.conn.pid, content.substr(0, 4000), c.now)) return fail(code::kServerError);
  return Reply{};
}

json GameService::inviteProgress(int64_t pid) const {
  std::optional<Account> a = store_.account(pid);
  std::set<int> levels;
  for (const json& row : data_.groupRows("invite_task", a ? a->groupTag : "a")) levels.insert(row.value("match_total", 0));
  json reached = json::array(), rewarded = json::array();
  for (int matchTotal : levels) {
    reached.push_back({{"match_total", matchTotal}, {"child_total", store_.childrenWithMatches(pid, matchTotal)}});
    if (std::optional<int64_t> upTo = store_.mark(pid, "invite", matchTotal))
      rewarded.push_back({{"match_total", matchTotal}, {"child_total", *upTo}});
  }
  return {{"match_total_list", reached}, {"rc_task_rws", rewarded}};
}

Reply GameService::fetchInviteData(Context& c) {
  int64_t pid = *c.conn.pid;
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  json out = inviteProgress(pid);
  out["code"] = inviteCodeOf(pid);
  out["parent_pid"] = a->parentPid;
  return Reply{code::kOk, out};
}

Reply GameService::fetchInviteTaskData(Context& c) { return Reply{code::kOk, inviteProgress(*c.conn.pid)}; }

Reply GameService::acceptInvite(Context& c) {
  int64_t pid = *c.conn.pid;
  std::optional<int64_t> parent = pidOfInviteCode(textField(c.data, "invite_code"));
  if (!parent || !store_.account(*parent)) return fail(code::kBadInviteCode);
  if (*parent == pid) return fail(code::kInviteSelf);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  if (a->parentPid != 0) return fail(code::kHasInviter);
  // The window closes at the instant the dialog closes its entry.
  if (c.now >= a->regTp + data_.amount("/invite_window_sec", 172800)) return fail(code::kInviteTooLate);
  if (a->matches.total > data_.amount("/invite_max_matches", 20)) return fail(code::kInviteTooManyMatches);
  // Nobody may end up inviting their own inviter, however far up.
  int64_t up = *parent;
  for (int i = 0; i < kMaxInviteChain && up != 0; ++i) {
    if (up == pid) return fail(code::kInviteCircular);
    std::optional<Account> next = store_.account(up);
    up = next ? next->parentPid : 0;
  }
  if (!store_.setParent(pid, *parent, c.now)) return fail(code::kServerError);
  return Reply{code::kOk, {{"code", inviteCodeOf(pid)}, {"parent_pid", *parent}}};
}

Reply GameService::inviteTaskReward(Context& c) {
  int64_t pid = *c.conn.pid;
  IntFields in(c.data);
  std::optional<int64_t> matchTotal = in.need("match_total", range::kCount);
  std::optional<int64_t> childTotal = in.need("child_total", range::kCount);
  if (in.bad()) return fail(code::kBadParameter);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  json row;
  for (const json& r : data_.groupRows("invite_task", a->groupTag))
    if (r.value("match_total", 0) == *matchTotal && r.value("child_total", 0) == *childTotal) row = r;
  if (row.is_null()) return fail(code::kNoTask);
  if (store_.childrenWithMatches(pid, static_cast<int>(*matchTotal)) < *childTotal)
    return fail(code::kInviteNotReached);
  const int64_t paidUpTo = store_.mark(pid, "invite", *matchTotal).value_or(0);
  if (paidUpTo >= *childTotal) return fail(code::kInviteRewardTaken);
  // A match total is paid up to a child total: claiming a larger one first also pays the smaller
  // ones not yet paid, which the reply's "rewarded up to" would otherwise mark paid for nothing.
  int64_t amount = 0;
  for (const json& r : data_.groupRows("invite_task", a->groupTag)) {
    const int64_t children = r.value("child_total", int64_t{0});
    if (r.value("match_total", 0) == *matchTotal && children > paidUpTo && children <= *childTotal)
      amount += r.value("amount", int64_t{0});
  }
  Transaction tx = store_.transaction();
  if (!store_.setMark(pid, "invite", *matchTotal, *childTotal, c.now) ||
      (amount != 0 && !store_.credit(pid, amount, "invite", c.now)) || !tx.commit())
    return fail(code::kServerError);
  a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  return Reply{code::kOk, {{"amount", a->amount}, {"add_amount", amount}}};
}

Reply GameService::inviteChildList(Context& c) {
  IntFields in(c.data);
  const int from = static_cast<int>(in.get("idx", range::kRowId, 1));
  if (in.bad()) return fail(code::kBadParameter);
  json list = json::array();
  for (const InviteChild& child : store_.children(*c.conn.pid, from, kChildPage))
    list.push_back({{"idx", child.idx},
                    {"name", child.name},
                    {"invite_tp", child.inviteTp},
                    {"login_tp", child.loginTp},
                    {"match_total", child.matchTotal}});
  return Reply{code::kOk, {{"child_list", list}}};
}

Reply GameService::redPacketInviteCount(Context& c) {
  int64_t pid = *c.conn.pid;
  IntFields in(c.data);
  std::optional<int64_t> optId = in.need("optId", range::kRowId);
  if (in.bad()) return fail(code::kBadParameter);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  // Friends count for an option once they played the matches its invite requirement names.
  int matchTotal = 0;
  for (const json& row : data_.groupRows("withdraw_opt", a->groupTag))
    if (row.value("opt_id", int64_t{0}) == *optId && row.contains("invite_limit") && row["invite_limit"].is_object()) {
      matchTotal = row["invite_limit"].value("match_total", 0);
      break;
    }
  std::optional<int64_t> next = store_.mark(pid, "invite_count", *optId);
  if (next && c.now < *next) return fail(code::kCoolingDown);
  if (!store_.setMark(pid, "invite_count", *optId, c.now + kInviteCountSpacing, c.now)) return fail(code::kServerError);
  return Reply{code::kOk, {{"count", store_.childrenWithMatches(pid, matchTotal)}, {"optId", *optId}}};
}

Reply GameService::fetchMails(Context& c) {
  json list = json::array();
  for (const Mail& m : store_.mails(*c.conn.pid))
    list.push_back({{"id", m.id},
                    {"t", m.t},
                    {"status", m.status},
                    {"tp", m.tp},
                    {"title", m.title},
                    {"content", m.content},
                    {"attachment", parsedAttachment(m.attachment)}});
  return Reply{code::kOk, {{"mails", list}}};
}

Reply GameService::readMail(Context& c) {
  IntFields in(c.data);
  std::optional<int64_t> id = in.need("mail_id", range::kId);
  if (in.bad()) return fail(code::kBadParameter);
  std::optional<Mail> m = store_.mail(*c.conn.pid, *id);
  if (!m) return fail(code::kNoMail);
  if (m->status == 0 && !store_.setMailStatus(*c.conn.pid, *id, 1)) return fail(code::kServerError);
  return Reply{};
}

Reply GameService::mailAttachment(Context& c) {
  int64_t pid = *c.conn.pid;
  IntFields in(c.data);
  std::optional<int64_t> id = in.need("mail_id", range::kId);
  if (in.bad()) return fail(code::kBadParameter);
  std::optional<Mail> m = store_.mail(pid, *id);
  if (!m) return fail(code::kNoMail);
  if (m->status == 2) return fail(code::kMailTaken);
  json items = parsedAttachment(m->attachment);
  if (items.empty()) return fail(code::kMailEmpty);
  // Cash (item 202, fen) is all a development account holds; other items are only marked taken.
  int64_t cash = 0;
  for (const json& item : items)
    if (item.is_object() && item.value("id", 0) == 202) cash += item.value("count", int64_t{0});
  Transaction tx = store_.transaction();
  if (!store_.setMailStatus(pid, *id, 2) || (cash != 0 && !store_.credit(pid, cash, "mail", c.now)) || !tx.commit())
    return fail(code::kServerError);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  return Reply{code::kOk, {{"amount", a->amount}, {"add_amount", cash}, {"items", items}}};
}

Reply GameService::publicMessages(Context&) {
  const json& marquee = data_.server.value("marquee", json::object());
  return Reply{code::kOk,
               {{"sys", marquee.value("sys", json::array())}, {"cashout", marquee.value("cashout", json::array())}}};
}

namespace {
constexpr int64_t kRummyOpen = 1;
constexpr int64_t kRummySettled = 2;
}  // namespace

Reply GameService::rummyOpenMatch(Context& c) {
  int64_t pid = *c.conn.pid;
  auto marks = store_.marks(pid, "rummy");
  int64_t id = marks.empty() ? 1 : marks.back().first + 1;
  if (!store_.setMark(pid, "rummy", id, kRummyOpen, c.now)) return fail(code::kServerError);
  // No computer player is held back or made to win at this table.
  return Reply{code::kOk, {{"match_id", id}, {"rt_type", 0}, {"win_rt_round", 0}, {"match_status", 1}}};
}

Reply GameService::rummyCompleteMatch(Context& c) {
  int64_t pid = *c.conn.pid;
  IntFields in(c.data);
  std::optional<int64_t> id = in.need("match_id", range::kId);
  std::optional<int64_t> win = in.need("is_win", range::kFlag);
  auto scoreIt = c.data.find("score");
  if (in.bad()) return fail(code::kBadParameter);
  // Points before the stake; a fixed drop cost over the stake may be a fraction.
  double score = 0;
  if (scoreIt != c.data.end()) {
    if (!scoreIt->is_number()) return fail(code::kBadParameter);
    score = scoreIt->get<double>();
    if (!std::isfinite(score) || score < 0 || score > 1e6) return fail(code::kBadParameter);
  }
  std::optional<int64_t> state = store_.mark(pid, "rummy", *id);
  if (!state) return fail(code::kWrongMatch);
  if (*state != kRummyOpen) return fail(code::kMatchSettled);
  // A won deal pays its points at the table's rate, up to a cap; a lost one pays nothing.
  const char* row = *win == 1 ? "/rummy/win" : "/rummy/lose";
  int64_t add = static_cast<int64_t>(std::floor(score)) * data_.amount(std::string(row) + "/per_point");
  add = std::clamp<int64_t>(add, 0, data_.amount(std::string(row) + "/max_amount"));
  Transaction tx = store_.transaction();
  if (!store_.setMark(pid, "rummy", *id, kRummySettled, c.now) ||
      (add != 0 && !store_.credit(pid, add, "rummy", c.now)) || !tx.commit())
    return fail(code::kServerError);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  return Reply{code::kOk,
               {{"match_id", *id}, {"amount", a->amount}, {"add_amount", add}, {"sign_total", a->signTotal},
                {"ad_total", a->adTotal}, {"exp", a->exp}, {"level", a->level}}};
}

}  // namespace devserver
