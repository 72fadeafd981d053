#pragma once
// The game server's request handling, free of any transport: one text frame in, the reply text
// out. The WebSocket listener feeds it; tests may feed it directly.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "devserver/Frames.h"

namespace devserver {

// The settlement reason of a debug menu's forced result: the match is settled and earns nothing.
inline constexpr int kForcedSettleReason = 999;

class Store;
struct Opening;
struct ServerData;
struct Keys;

// What one WebSocket connection carries between frames.
struct ConnectionState {
  int64_t nextProId = 1;       // the client's counter restarts at 1 on every connection
  std::optional<int64_t> pid;  // bound by Auth or Reconnect
  std::string session;         // the session this connection logged in with
};

struct Reply {
  int code = 0;
  nlohmann::json data = nlohmann::json::object();
};

class GameService {
 public:
  GameService(Store& store, const ServerData& data, const Keys& keys, std::function<int64_t()> clock,
              std::map<std::string, int> forcedCodes = {});

  // The reply frame text for one received text frame ("pong" for "ping").
  std::string onText(ConnectionState& conn, std::string_view text);
  // Base address of the resource server, for the player page link of the Auth reply.
  void setHttpBase(std::string base) { httpBase_ = std::move(base); }

  int64_t now() const { return clock_(); }
  // Calendar day at UTC+8, the day of every daily counter.
  static int64_t dayOf(int64_t seconds) { return (seconds + 8 * 3600) / 86400; }

 private:
  struct Context {
    ConnectionState& conn;
    const nlohmann::json& data;
    int64_t now;
  };
  using Handler = Reply (GameService::*)(Context&);
  struct Route {
    Handler handler;
    bool needsLogin;
  };

  Reply dispatch(ConnectionState& conn, const RequestFrame& frame);

  Reply auth(Context& c);
  Reply switchServer(Context& c);
  Reply fetchData(Context& c);
  Reply reconnect(Context& c);
  Reply heartbeat(Context& c);
  Reply openMatch(Context& c);
  Reply completeMatch(Context& c);
  Reply openAd(Context& c);
  Reply fetchTaskData(Context& c);
  Reply authId(Context& c);
  Reply newPlayerAmount(Context& c);
  Reply plainSuccess(Context& c);

  // Player record and social (GameSocial.cpp).
  Reply changeName(Context& c);
  Reply vemoWithdrawData(Context& c);
  Reply feedback(Context& c);
  Reply fetchInviteData(Context& c);
  Reply fetchInviteTaskData(Context& c);
  Reply acceptInvite(Context& c);
  Reply inviteTaskReward(Context& c);
  Reply inviteChildList(Context& c);
  Reply redPacketInviteCount(Context& c);
  Reply fetchMails(Context& c);
  Reply readMail(Context& c);
  Reply mailAttachment(Context& c);
  Reply publicMessages(Context& c);
  Reply rummyOpenMatch(Context& c);
  Reply rummyCompleteMatch(Context& c);

  // Video rewards, box, wheel, sign-in and daily tasks (GameRewards.cpp).
  Reply amountBoxData(Context& c);
  Reply amountBoxReward(Context& c);
  Reply luckDrawData(Context& c);
  Reply luckDrawReward(Context& c);
  Reply completeMatchReward(Context& c);
  Reply completeMatchAmount(Context& c);
  Reply recoverMatchExp(Context& c);
  Reply incStageReward(Context& c);
  Reply matchDelayAmount(Context& c);
  Reply matchChessReward(Context& c);
  Reply dailyTaskReward(Context& c);
  Reply dailyMatchTaskReward(Context& c);
  Reply matchTaskAmount(Context& c);
  Reply signReward(Context& c);
  Reply signActivityReward(Context& c);

  // Withdrawals and the no-threshold activity (GameCashout.cpp).
  Reply fetchWithdrawData(Context& c);
  Reply wxWithdraw(Context& c);
  Reply aliPayWithdraw(Context& c);
  Reply vemoWithdraw(Context& c);
  Reply fetchWithdrawOrders(Context& c);
  Reply fetchTaskFreeData(Context& c);
  Reply taskFreeReward(Context& c);
  Reply againTaskFreeReward(Context& c);
  Reply wxTaskFreeWithdraw(Context& c);
  Reply aliPayTaskFreeWithdraw(Context& c);
  Reply vemoTaskFreeWithdraw(Context& c);
  Reply fetchWdActivityData(Context& c);
  Reply wdActivityTaskReward(Context& c);

  int levelForExp(int64_t exp) const;
  int64_t expForLevel(int level) const;
  void readLevels();

  // Box or wheel openings as of now: a new day refills them, a recovery returns one.
  Opening openingNow(int64_t pid, const char* kind, int64_t now);
  nlohmann::json openingJson(const Opening& o, const char* kind) const;
  Reply takeOpening(Context& c, const char* kind, int position);
  // A cash reward paid for a finished video: consumes the pending video of that position, credits
  // the amount, counts the reward step, all at once. Refused with its code, nothing changed.
  Reply payVideoReward(Context& c, int position, int64_t amount, const std::string& reason, bool rewardStep);
  // A match red packet: a day counter under a limit of the "match" setting, paid for a video.
  struct DayPacket {
    const char* counter;
    const char* limitKey;
    int limitDefault;
    int position;
    int refusal;
    const char* replyKey;
  };
  Reply payDayPacket(Context& c, const DayPacket& p, int64_t amount);
  Reply dailyTask(Context& c, int group);
  Reply withdrawTier(Context& c, const char* method, int t, const std::string& apName, const std::string& apAccount);
  Reply freeWithdraw(Context& c, const char* method, int t, const std::string& apName, const std::string& apAccount);
  nlohmann::json inviteProgress(int64_t pid) const;
  // A WeChat red-packet code of the paid order.
  std::string redPacketCode();
  int64_t pick(int lo, int hi);
  int64_t pick(std::pair<int, int> range) { return pick(range.first, range.second); }
  // 0-based index of a weighted choice; weights ≤ 0 never win, all ≤ 0 gives 0.
  size_t pickWeighted(const std::vector<int>& weights);

  Store& store_;
  const ServerData& data_;
  const Keys& keys_;
  std::function<int64_t()> clock_;
  std::map<std::string, int> forcedCodes_;
  std::map<std::string, Route, std::less<>> routes_;
  std::string httpBase_;
  struct LevelRow {
    int64_t exp = 0;
    int level = 0;
    bool hasLevel = false;  // a row without one counts as level 1 for levelForExp, 0 for expForLevel
  };
  std::vector<LevelRow> levels_;  // the "level" table, in its order
  // What a settlement adds, by row: win, tie, abandon (left, resigned, timed out), lose. Read
  // once, as the levels are.
  struct SettlementRow {
    int64_t addAmount = 0;
    int64_t addExp = 0;
  };
  std::array<SettlementRow, 4> settlementRows_{};
  void readSettlementRows();
  SeenFrames seenFrames_;
  std::mt19937_64 rng_{std::random_device{}()};
};

}  // namespace devserver
