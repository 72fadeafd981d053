/*
 * Turns a text frame from a game client into a reply frame. onText checks the frame's counter,
 * signature, age, repetition and body, then dispatch finds the handler by request name, checks the
 * login and runs it inside one store transaction. Handlers receive a Context and return a Reply,
 * whose code decides whether that transaction commits. Auth or Reconnect has to succeed first on a
 * connection, because they set the pid that the routes needing a login rely on. The level and
 * settlement tables are read once, at construction.
 */
#include "devserver/GameService.h"
#include "devserver/PlayerRules.h"

#include <algorithm>

#include "devserver/Frames.h"
#include "devserver/RequestFields.h"
#include "devserver/ResultCodes.h"
#include "devserver/ServerData.h"
#include "devserver/Store.h"

namespace devserver {
namespace {

using nlohmann::json;

}  // namespace

GameService::GameService(Store& store, const ServerData& data, const Keys& keys, std::function<int64_t()> clock,
                         std::map<std::string, int> forcedCodes)
    : store_(store), data_(data), keys_(keys), clock_(std::move(clock)), forcedCodes_(std::move(forcedCodes)) {
  // Meant to run once: readLevels appends to levels_, so a second call would put the rows in
  // twice.
  readLevels();
  readSettlementRows();
  // The flag tells dispatch whether to demand a login first. Handlers that dereference conn.pid
  // don't test it themselves, so a new one of that kind needs true. Auth and Reconnect have false
  // because they are what sets the pid.
  routes_ = {
      {"Auth", {&GameService::auth, false}},
      {"Reconnect", {&GameService::reconnect, false}},
      {"Switch", {&GameService::switchServer, true}},
      {"FetchData", {&GameService::fetchData, true}},
      {"ht", {&GameService::heartbeat, true}},
      {"RtOpenMatch", {&GameService::openMatch, true}},
      {"RtCompleteMatch", {&GameService::completeMatch, true}},
      {"OpenAd", {&GameService::openAd, true}},
      {"FetchTaskData", {&GameService::fetchTaskData, true}},
      {"AuthId", {&GameService::authId, true}},
      {"RcNewPlayerAmount", {&GameService::newPlayerAmount, true}},
      {"Upload", {&GameService::plainSuccess, true}},
      {"ChangeName", {&GameService::changeName, true}},
      {"GetVemoWithdrawData", {&GameService::vemoWithdrawData, true}},
      {"FetchWithdrawData", {&GameService::fetchWithdrawData, true}},
      {"WxWithdraw", {&GameService::wxWithdraw, true}},
      {"AliPayWithdraw", {&GameService::aliPayWithdraw, true}},
      {"VemoWithdraw", {&GameService::vemoWithdraw, true}},
      {"FetchWithdrawOrders", {&GameService::fetchWithdrawOrders, true}},
      {"GetAmountBoxData", {&GameService::amountBoxData, true}},
      {"GetAmountBoxReward", {&GameService::amountBoxReward, true}},
      {"GetLuckDrawData", {&GameService::luckDrawData, true}},
      {"GetLuckDrawReward", {&GameService::luckDrawReward, true}},
      {"RcCompleteMatchReward", {&GameService::completeMatchReward, true}},
      {"RcMatchDelayAmount", {&GameService::matchDelayAmount, true}},
      {"RcMatchAmountChessReward", {&GameService::matchChessReward, true}},
      {"RcCompleteMatchAmount", {&GameService::completeMatchAmount, true}},
      {"RecoverCompleteMatchExp", {&GameService::recoverMatchExp, true}},
      {"RcIncStageReward", {&GameService::incStageReward, true}},
      {"FetchTaskFreeData", {&GameService::fetchTaskFreeData, true}},
      {"RcTaskFreeReward", {&GameService::taskFreeReward, true}},
      {"RcAgainTaskFreeReward", {&GameService::againTaskFreeReward, true}},
      {"RcWxTaskFreeWithdraw", {&GameService::wxTaskFreeWithdraw, true}},
      {"RcAliPayTaskFreeWithdraw", {&GameService::aliPayTaskFreeWithdraw, true}},
      {"VemoTaskFreeWithdraw", {&GameService::vemoTaskFreeWithdraw, true}},
      {"FetchWdActivityData", {&GameService::fetchWdActivityData, true}},
      {"RcWdActivityTaskReward", {&GameService::wdActivityTaskReward, true}},
      {"RcDailyTaskReward", {&GameService::dailyTaskReward, true}},
      {"RcDailyMatchTaskReward", {&GameService::dailyMatchTaskReward, true}},
      {"RcMatchTaskAmount", {&GameService::matchTaskAmount, true}},
      {"GetSignReward", {&GameService::signReward, true}},
      {"GetSignActivityReward", {&GameService::signActivityReward, true}},
      {"FetchInviteData", {&GameService::fetchInviteData, true}},
      {"FetchInviteTaskData", {&GameService::fetchInviteTaskData, true}},
      {"AcceptInvite", {&GameService::acceptInvite, true}},
      {"RcInviteTaskReward", {&GameService::inviteTaskReward, true}},
      {"FetchInviteChildList", {&GameService::inviteChildList, true}},
      {"getRedPacketInviteCount", {&GameService::redPacketInviteCount, true}},
      {"FetchMails", {&GameService::fetchMails, true}},
      {"ReadMail", {&GameService::readMail, true}},
      {"RcMailAttachment", {&GameService::mailAttachment, true}},
      {"feedback", {&GameService::feedback, true}},
      {"FetchPublicMsgList", {&GameService::publicMessages, true}},
      {"RummyRtOpenMatch", {&GameService::rummyOpenMatch, true}},
      {"RummyRtCompleteMatch", {&GameService::rummyCompleteMatch, true}},
  };
}

std::string GameService::onText(ConnectionState& conn, std::string_view text) {
  // Answered before any parsing, so a ping needs no signature and uses no counter value.
  if (text == "ping") return "pong";
  ParsedFrame parsed = parseRequestFrame(text);
  RequestFrame& frame = parsed.frame;
  // An unparsable frame may have no number to answer to, hence the fallback of 0. It returns
  // before the counter check, so the connection still expects the same number as before.
  if (parsed.error == FrameError::Malformed)
    return buildReplyFrame(frame.proId.value_or(0), code::kBadParameter, frame.name, json::object());

  int64_t proId = *frame.proId;
  Reply reply;
  // A connection's frames must be numbered without gaps. If 7 is expected, 6 and 8 are both
  // refused and 7 is still expected.
  if (proId != conn.nextProId) {
    // A replayed or skipped counter does not move the connection's own.
    reply = fail(code::kBadCounter);
  } else {
    // Moves on before the checks below, so a frame with the right number uses it up even when it
    // is refused: after a 7 with a bad signature the connection expects 8.
    ++conn.nextProId;
    const int64_t now = clock_();
    // The order matters: a frame reaches seenFrames_ only after its signature matched and its time
    // was fresh, so frames refused for those reasons take no place there. The body is decoded
    // last, and dispatch runs only if all the checks passed.
    if (frameSignature(frame, keys_.socketSignKey) != frame.sign) reply = fail(code::kBadSignature);
    else if (!isFresh(frame, now)) reply = fail(code::kStaleFrame);
    // Once accepted, the same frame again (on this connection or another) changes nothing.
    else if (!seenFrames_.firstTime(frame.sign, frame.tp, now)) reply = fail(code::kReplayedFrame);
    else if (!decodeFrameBody(frame)) reply = fail(code::kBadParameter);
    else reply = dispatch(conn, frame);
  }
  // Stamped here for refusals and successes alike when the data is an object, so handlers needn't
  // send the server time. The malformed case has returned earlier and carries none.
  if (reply.data.is_object()) reply.data["svr_tp"] = clock_();
  // A refusal still names the request it answers, read without decoding the body.
  if (frame.name.empty()) frame.name = requestName(frame.body);
  return buildReplyFrame(proId, reply.code, frame.name, reply.data);
}

Reply GameService::dispatch(ConnectionState& conn, const RequestFrame& frame) {
  // A forced code comes before the route, the login and the transaction, so the handler doesn't
  // run and nothing is stored, even for a request that would have been refused for another reason.
  if (auto forced = forcedCodes_.find(frame.name); forced != forcedCodes_.end()) return fail(forced->second);
  auto route = routes_.find(frame.name);
  if (route == routes_.end()) return fail(code::kUnknownRequest);
  // One transaction per request: its reads see one state, and its writes stand or fall together.
  // Only a success commits; any refusal or failure leaves the database as it was.
  Transaction tx = store_.transaction();
  // Three tests in turn: the connection has logged in, its session is still the account's current
  // one, and the frame carries that same session. A missing session is compared as empty text.
  if (route->second.needsLogin) {
    if (!conn.pid) return fail(code::kNotLoggedIn);
    // Another connection logged the same account in since: this one is out.
    if (store_.sessionOf(*conn.pid).value_or("") != conn.session) return fail(code::kOtherDevice);
    if (frame.session.value_or("") != conn.session) return fail(code::kNotLoggedIn);
  }
  Context c{conn, frame.data, clock_()};
  Reply reply = (this->*route->second.handler)(c);
  // Transactions opened in the handlers lie within this one, so what they commit lasts only if
  // this commit succeeds too. If it fails, the handler's success is replaced by an error.
  if (reply.code == code::kOk && !tx.commit()) return fail(code::kServerError);
  return reply;
}

// Finds the account by a key built from the login method, creates it on first sight and then
// issues a new session. The prefixes keep a partner's uuid and a device id with the same text from
// sharing an account.
Reply GameService::auth(Context& c) {
  IntFields in(c.data);
  int64_t t = in.get("t", range::kLoginType, 0);
  if (in.bad()) return fail(code::kBadParameter);
  std::string key;
  if (t == 3) {
    // Partner logins hold a ticket that the SDK authorisation issued; any other is refused.
    std::string ticket = textField(c.data, "svr_ticket");
    if (ticket.empty()) return fail(code::kBadParameter);
    std::optional<SdkUser> user = store_.sdkUserByServerTicket(ticket);
    if (!user) return fail(code::kLoginRefused);
    key = "sdk:" + user->uuid;
  } else {
    std::string udid = textField(c.data, "udid");
    if (!udid.empty()) key = "udid:" + udid;
  }
  if (key.empty()) return fail(code::kBadParameter);

  std::optional<int64_t> pid = store_.findAccountByKey(key);
  if (!pid) {
    const json& player = data_.server.value("player", json::object());
    Account initial;
    initial.name = player.value("name_prefix", "");
    initial.regTp = c.now;
    initial.groupTag = player.value("group_tag", "a");
    // Takes a head from 1 to head_count by the clock: with 6 heads and a time of 1000, 1000 % 6 is
    // 4, which gives head 5. The minimum of 1 guards the % against a configured 0.
    initial.headId = 1 + static_cast<int>(c.now % std::max(1, player.value("head_count", 6)));
    pid = store_.createAccount(key, initial);
    if (!pid) return fail(code::kServerError);
    // Every new account finds the welcome mails of the packaged data.
    for (const json& m : data_.server.value("mails", json::array())) {
      Mail mail;
      mail.t = m.value("t", 1);
      mail.tp = c.now;
      mail.title = m.value("title", "");
      mail.content = m.value("content", "");
      mail.attachment = m.value("attachment", json::array()).dump();
      if (!store_.addMail(*pid, mail)) return fail(code::kServerError);
    }
  }
  if (!store_.noteLogin(*pid, c.now)) return fail(code::kServerError);
  std::optional<std::string> session = store_.issueSession(*pid, c.now);
  if (!session) return fail(code::kServerError);
  // Set after the session has been issued, so a login refused further up leaves the connection's
  // earlier identity as it was.
  c.conn.pid = pid;
  c.conn.session = *session;
  return Reply{code::kOk, {{"session", *session}, {"playerURL", httpBase_ + "player/" + std::to_string(*pid)}}};
}

// Ties a connection to a session that already exists, provided it belongs to the pid the client
// names. No new session is issued, so the one the client holds stays in use.
Reply GameService::reconnect(Context& c) {
  auto it = c.data.find("session");
  IntFields in(c.data);
  std::optional<int64_t> pid = in.need("pid", range::kId);
  if (it == c.data.end() || it->is_null() || in.bad()) return fail(code::kBadParameter);
  std::string session = sessionText(*it);
  std::optional<int64_t> owner = store_.pidForSession(session);
  if (!owner || *owner != *pid) return fail(code::kNotLoggedIn);
  c.conn.pid = owner;
  c.conn.session = session;
  return Reply{code::kOk, {{"session", session}}};
}

Reply GameService::switchServer(Context&) { return Reply{}; }
// Does nothing itself, but it goes through dispatch's login checks, so a client displaced by
// another login can learn of it from the refusal.
Reply GameService::heartbeat(Context&) { return Reply{}; }

Reply GameService::fetchData(Context& c) {
  int64_t pid = *c.conn.pid;
  int64_t day = dayOf(c.now);
  // Comes before the account is read, so that login_day_total in the reply already includes today.
  if (!store_.noteLoginDay(pid, day)) return fail(code::kServerError);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  const MatchTotals& totals = a->matches;
  std::optional<MatchRecord> open = store_.openMatchOf(pid);

  json player = {{"pid", a->pid},
                 {"name", a->name},
                 {"head_id", a->headId},
                 {"level", a->level},
                 {"exp", a->exp},
                 {"amount", a->amount},
                 {"reg_tp", a->regTp},
                 {"login_day_total", a->loginDayTotal},
                 {"sign_total", a->signTotal},
                 {"ad_total", a->adTotal},
                 {"add_amount_total", a->addAmountTotal},
                 {"new_amount_flag", a->newAmountFlag},
                 {"group_tag", a->groupTag},
                 {"sign_act_rec_list", json::array()},
                 {"phone", a->phone},
                 {"id_card", a->idCard}};
  // A match left open is reported with its id and status 1. The client needs that id, because
  // openMatch refuses a new match until completeMatch has settled this one.
  json match = {{"match_total", totals.total},
                {"match_win_total", totals.win},
                {"match_lose_total", totals.lose},
                {"match_tie_total", totals.tie},
                {"match_id", open ? open->matchId : 0},
                {"room_id", open ? open->roomId : 0},
                {"match_status", open ? 1 : 0},
                {"d_rc_task_a_tl", store_.dayCounter(pid, day, kDayTaskAmount)},
                {"d_rc_delay_a_tl", store_.dayCounter(pid, day, kDayDelayAmount)},
                {"d_rc_chess_a_total", store_.dayCounter(pid, day, kDayChessAmount)}};
  json signed_ = json::array();
  for (const auto& [total, tp] : store_.marks(pid, "sign_act")) signed_.push_back(total);
  player["sign_act_rec_list"] = signed_;
  return Reply{code::kOk,
               {{"player", player},
                {"match", match},
                {"mail", {{"red_dot_count", store_.unreadMails(pid)}}},
                {"amount_box", openingJson(openingNow(pid, "box", c.now), "box")},
                {"luck_draw", openingJson(openingNow(pid, "wheel", c.now), "wheel")}}};
}

void GameService::readSettlementRows() {
  // The order is tied to completeMatch, which picks a row by number: 0 for a win, 1 for a draw, 2
  // for an abandoned match, 3 for a loss. A change here needs the same change there.
  const char* names[] = {"/win", "/tie", "/abandon", "/lose"};
  for (size_t i = 0; i < settlementRows_.size(); ++i) {
    settlementRows_[i].addAmount = data_.amount(std::string(names[i]) + "/add_amount");
    settlementRows_[i].addExp = data_.amount(std::string(names[i]) + "/add_exp");
  }
}

void GameService::readLevels() {
  // Read once: a settlement asks for levels, and looking them up in the table costs more than
  // the rest of its work.
  auto it = data_.gameConfigs.find("level");
  // Without a table levels_ stays empty; levelForExp then answers 1 and expForLevel 0.
  if (it == data_.gameConfigs.end() || !it->is_array()) return;
  // Yields a number only if the key is present and holds an integer, so a text or a fraction
  // counts as missing instead of throwing or being rounded.
  auto whole = [](const json& row, const char* key) -> std::optional<int64_t> {
    auto v = row.find(key);
    if (v == row.end() || !v->is_number_integer()) return std::nullopt;
    return v->get<int64_t>();
  };
  for (const json& row : *it) {
    if (!row.is_object()) continue;
    std::optional<int64_t> level = whole(row, "level");
    levels_.push_back(LevelRow{whole(row, "exp").value_or(0), level ? static_cast<int>(*level) : 0, level.has_value()});
  }
}

// Takes the highest level among all rows reached, so the table needn't be sorted. With thresholds
// 0, 100 and 300 for levels 1 to 3, 150 points give level 2 and exactly 300 give level 3.
int GameService::levelForExp(int64_t exp) const {
  int level = 1;
  for (const LevelRow& row : levels_)
    if (row.exp <= exp) level = std::max(level, row.hasLevel ? row.level : 1);
  return level;
}

int64_t GameService::expForLevel(int level) const {
  for (const LevelRow& row : levels_)
    if (row.level == level) return row.exp;
  return 0;
}

Reply GameService::openMatch(Context& c) {
  int64_t pid = *c.conn.pid;
  IntFields in(c.data);
  const int roomId = static_cast<int>(in.get("room_id", range::kRoom, 1));
  if (in.bad()) return fail(code::kBadParameter);
  if (store_.openMatchOf(pid)) return fail(code::kMatchAlreadyOpen);
  std::optional<Account> a = store_.account(pid);
  std::optional<int64_t> matchId = store_.createMatch(pid, roomId, c.now);
  if (!a || !matchId) return fail(code::kServerError);

  // The opponent sits near the player's own level; which one is fixed by the match id. The
  // table is read in place: a copy of it for every match cost more than the rest of the reply.
  static const json kNoRobot = {{"name", "电脑"}, {"head", 1}};
  auto robots = data_.server.find("robots");
  // Both branches name existing const objects, so the reference binds without a copy; a temporary
  // in either branch would bring the copying back. The empty table is tested first because the %
  // would otherwise divide by 0.
  const json& robot = robots == data_.server.end() || !robots->is_array() || robots->empty()
                          ? kNoRobot
                          : (*robots)[static_cast<size_t>(*matchId) % robots->size()];
  // The largest possible total reaches all the thresholds, so this is the table's highest level.
  // It is at least 1, which keeps the clamp's bounds in order.
  int maxLevel = levelForExp(INT64_MAX);
  // The id shifts the level by -1, 0 or 1: for a level 5 player, match 9 gives 4, match 10 gives 5
  // and match 11 gives 6, before the clamp.
  int level = std::clamp(a->level + static_cast<int>(*matchId % 3) - 1, 1, maxLevel);
  Members robotData;
  robotData.add("name", robot.value("name", "电脑"))
      .add("level", level)
      .add("exp", expForLevel(level))
      .add("head", robot.value("head", 1))
      .add("ai_lv", roomId);
  Members reply;
  reply.add("match_id", *matchId).add("room_id", roomId).add("match_status", 1).add("robot_data", robotData.take());
  return Reply{code::kOk, reply.take()};
}

Reply GameService::completeMatch(Context& c) {
  int64_t pid = *c.conn.pid;
  IntFields in(c.data);
  std::optional<int64_t> result = in.need("result", range::kResult);
  std::optional<int64_t> matchId = in.need("match_id", range::kId);
  std::optional<int64_t> reason = in.need("reason", range::kSettleReason);
  if (in.bad()) return fail(code::kBadParameter);
  std::optional<MatchRecord> m = store_.match(*matchId);
  if (!m || m->pid != pid) return fail(code::kWrongMatch);
  if (m->status != MatchStatus::Open) return fail(code::kMatchSettled);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);

  // Leaving, resigning or timing out costs more points than a lost game played to its end.
  const SettlementRow& row = settlementRows_[*result == 1 ? 0 : *result == 0 ? 1 : *reason < 0 ? 2 : 3];
  // A result forced from a debug menu settles the match and counts it, but earns nothing: no
  // amount, no points, no task steps and no settlement reward afterwards.
  const bool forced = *reason == kForcedSettleReason;
  Settlement s;
  s.result = static_cast<int>(*result);
  s.reason = static_cast<int>(*reason);
  s.addAmount = forced ? 0 : row.addAmount;
  // Points stop at 0 and addExp is the real difference: 4 points with an add_exp of -10 give
  // newExp 0 and addExp -4. recoverMatchExp and completeMatchReward later give back that recorded
  // amount.
  s.newExp = forced ? a->exp : std::max<int64_t>(0, a->exp + row.addExp);
  s.addExp = s.newExp - a->exp;
  s.newLevel = levelForExp(s.newExp);
  if (!store_.settleMatch(*matchId, s, c.now)) {
    // The match may have been settled already, or the store may have failed; reading it again
    // tells the two apart for the reply.
    std::optional<MatchRecord> again = store_.match(*matchId);
    return fail(again && again->status != MatchStatus::Open ? code::kMatchSettled : code::kServerError);
  }
  int64_t day = dayOf(c.now);
  // A reason of 0 or below steps no daily task. Otherwise group 3 counts the match and group 4 a
  // win, the same counters that incStageReward steps.
  if (*reason > 0 && !forced) {
    if (!store_.addDayCounter(pid, day, taskCounter(3), 1)) return fail(code::kServerError);
    if (*result == 1 && !store_.addDayCounter(pid, day, taskCounter(4), 1)) return fail(code::kServerError);
  }
  // The account as the settlement left it, without reading it again.
  MatchTotals totals = a->matches;
  // The account was read before the settlement, so the new match is added by hand here. These sums
  // have to follow what settleMatch writes, or the reply and the next fetchData would disagree.
  ++totals.total;
  ++(*result == 1 ? totals.win : *result == 0 ? totals.tie : totals.lose);
  Members reply;
  reply.add("match_id", *matchId)
      .add("result", *result)
      .add("match_total", totals.total)
      .add("match_win_total", totals.win)
      .add("match_lose_total", totals.lose)
      .add("match_tie_total", totals.tie)
      .add("amount", a->amount + s.addAmount)
      .add("sign_total", a->signTotal)
      .add("ad_total", a->adTotal)
      .add("exp", s.newExp)
      .add("level", s.newLevel)
      .add("add_amount", s.addAmount)
      .add("add_exp", s.addExp);
  return Reply{code::kOk, reply.take()};
}

Reply GameService::openAd(Context& c) {
  int64_t pid = *c.conn.pid;
  int64_t day = dayOf(c.now);
  IntFields in(c.data);
  std::optional<int64_t> position = in.get("positionId", range::kAdPosition);
  if (in.bad()) return fail(code::kBadParameter);
  // Finished videos count up to the day's limit; each one, reported with its ad position, may pay
  // one reward of that position. Past the limit a video counts for nothing.
  if (store_.dayCounter(pid, day, taskCounter(2)) < data_.amount("/open_ad_max_per_day", 50)) {
    Transaction tx = store_.transaction();
    if (!store_.addAdTotal(pid, 1) || !store_.addDayCounter(pid, day, taskCounter(2), 1))
      return fail(code::kServerError);
    // Stores the video that payVideoReward later takes for the same position. Without a positionId
    // the video raises the totals but can't pay for a reward.
    if (position && !store_.putVideo(pid, static_cast<int>(*position), c.now))
      return fail(code::kServerError);
    if (!tx.commit()) return fail(code::kServerError);
  }
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  return Reply{code::kOk, {{"ad_total", a->adTotal}}};
}

// The groups are fed in different places: 1 by video rewards, 2 by finished videos in openAd, 3
// and 4 by completeMatch and incStageReward. dailyTask reads the same counters when a level is
// claimed.
Reply GameService::fetchTaskData(Context& c) {
  int64_t pid = *c.conn.pid;
  int64_t day = dayOf(c.now);
  json list = json::array();
  for (int group = 1; group <= 4; ++group)
    list.push_back({{"group", group},
                    {"last_lv", store_.dayCounter(pid, day, taskLevel(group))},
                    {"condition", store_.dayCounter(pid, day, taskCounter(group))}});
  return Reply{code::kOk, {{"daily_task_list", list}}};
}

Reply GameService::authId(Context& c) {
  int64_t pid = *c.conn.pid;
  std::string name = textField(c.data, "name");
  std::string id = textField(c.data, "id");
  if (!isAcceptedRealName(name) || !isValidIdNumber(id)) return fail(code::kBadParameter);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  // A stored id number marks the account as verified, so this handler sets the identity once and
  // doesn't overwrite it.
  if (!a->idCard.empty()) return fail(code::kAlreadyVerified);
  if (!store_.setIdentity(pid, name, id)) return fail(code::kServerError);
  return Reply{};
}


// Follows the steps of payVideoReward by hand, because the credit goes through
// takeNewPlayerAmount, which can refuse a second claim. A refusal there returns before the commit,
// so the video isn't spent.
Reply GameService::newPlayerAmount(Context& c) {
  int64_t pid = *c.conn.pid;
  int64_t amount = data_.amount("/new_player_amount", 100);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  if (a->newAmountFlag) return fail(code::kNewPlayerTaken);
  Transaction tx = store_.transaction();
  if (!store_.takeVideo(pid, adpos::kRegister, c.now)) return fail(code::kVideoNotWatched);
  if (!store_.takeNewPlayerAmount(pid, amount, c.now)) return fail(code::kNewPlayerTaken);
  if (!store_.addDayCounter(pid, dayOf(c.now), taskCounter(1), 1) || !tx.commit()) return fail(code::kServerError);
  a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  return Reply{code::kOk, {{"amount", a->amount}, {"add_amount", amount}}};
}

Reply GameService::plainSuccess(Context&) { return Reply{}; }

// Both ends are included. An empty or reversed range returns lo, since uniform_int_distribution
// requires a lower bound no greater than the upper one.
int64_t GameService::pick(int lo, int hi) {
  if (hi <= lo) return lo;
  return std::uniform_int_distribution<int64_t>(lo, hi)(rng_);
}

size_t GameService::pickWeighted(const std::vector<int>& weights) {
  int64_t sum = 0;
  for (int w : weights) sum += std::max(0, w);
  // Covers an empty list as well as one without positive weights, so the caller has to make sure
  // that position 0 exists.
  if (sum <= 0) return 0;
  // Starting at 1 keeps entries of weight 0 from being chosen. With weights 2, 0, 3, draws of 1
  // and 2 give position 0; a draw of 3 leaves 1 after the first entry, still 1 after the second,
  // and -2 at position 2.
  int64_t r = std::uniform_int_distribution<int64_t>(1, sum)(rng_);
  for (size_t i = 0; i < weights.size(); ++i) {
    r -= std::max(0, weights[i]);
    if (r <= 0) return i;
  }
  return weights.size() - 1;
}

// Spends one finished video of the position, credits the amount and, if rewardStep is set, counts
// a step of daily task group 1, all or nothing. Callers wrap it in a transaction with their own
// counters and marks, and must return without committing when the code isn't kOk.
Reply GameService::payVideoReward(Context& c, int position, int64_t amount, const std::string& reason,
                                  bool rewardStep) {
  int64_t pid = *c.conn.pid;
  Transaction tx = store_.transaction();
  if (!store_.takeVideo(pid, position, c.now)) return fail(code::kVideoNotWatched);
  // An amount of 0 is a normal case, as for a stage passed again or recovered points, and makes no
  // credit.
  if (amount != 0 && !store_.credit(pid, amount, reason, c.now)) return fail(code::kServerError);
  if (rewardStep && !store_.addDayCounter(pid, dayOf(c.now), taskCounter(1), 1)) return fail(code::kServerError);
  if (!tx.commit()) return fail(code::kServerError);
  std::optional<Account> a = store_.account(pid);
  if (!a) return fail(code::kServerError);
  return Reply{code::kOk, {{"amount", a->amount}, {"add_amount", amount}}};
}

}  // namespace devserver
