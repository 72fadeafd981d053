#pragma once
// The server's state: accounts, sessions, the cash ledger, match records and per-day counters,
// kept in SQLite. Every statement is prepared with bound values; request text never becomes SQL.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "devserver/Database.h"

namespace devserver {

struct MatchTotals {
  int total = 0, win = 0, lose = 0, tie = 0;
};

struct Account {
  int64_t pid = 0;
  std::string name;
  int headId = 1;
  int level = 1;
  int64_t exp = 0;
  int64_t amount = 0;  // fen
  int64_t regTp = 0;
  int loginDayTotal = 0;
  int64_t lastLoginDay = -1;
  int signTotal = 0;
  int adTotal = 0;
  int64_t addAmountTotal = 0;  // fen credited in all
  int newAmountFlag = 0;       // 1 once the registration packet was taken
  std::string groupTag = "a";
  std::string phone;
  std::string idCard;
  int renameCount = 0;
  int64_t parentPid = 0;
  int64_t inviteTp = 0;     // when the player accepted an invitation
  int64_t lastLoginTp = 0;
  std::string apAccount;    // Alipay payout account and name, as last used
  std::string apName;
  int64_t freeAmount = 0;   // the no-threshold activity's amount, fen; not cash
  int freeWdTotal = 0;      // 1 once that amount was paid out
  MatchTotals matches;      // settled matches, counted as each is settled
};

// Account counters a request may move by a delta.
enum class AccountCounter { SignTotal, RenameCount, FreeAmount, FreeWdTotal };

enum class MatchStatus { Open = 1, Settled = 2 };

struct MatchRecord {
  int64_t matchId = 0;
  int64_t pid = 0;
  int roomId = 0;
  MatchStatus status = MatchStatus::Open;
  int result = 0;
  int reason = 0;
  int64_t addAmount = 0;
  int64_t addExp = 0;
  int64_t openedTp = 0;
  int64_t settledTp = 0;
  bool rewardTaken = false;  // the settlement video reward of this match was paid
};

struct Settlement {
  int result = 0;
  int reason = 0;
  int64_t addAmount = 0;
  int64_t addExp = 0;
  int64_t newExp = 0;
  int newLevel = 1;
};

// Box or wheel openings of one player.
struct Opening {
  int64_t day = -1;  // the day the counts belong to; a new day refills them
  int remCount = 0;
  int64_t recTime = 0;      // cooling down until
  int64_t recoverTime = 0;  // one opening returns at, while none is left; 0 none
};

struct Withdrawal {
  int64_t id = 0;
  int64_t pid = 0;
  int optId = 0;
  int t = 0;  // 1 WeChat code, 2 payout
  int64_t amount = 0;
  std::string code;    // WeChat red-packet code
  std::string method;  // request name that made it
  int status = 1;      // 1 paid
  int64_t tp = 0;
};

struct InviteChild {
  int idx = 0;
  int64_t pid = 0;
  std::string name;
  int64_t inviteTp = 0;
  int64_t loginTp = 0;
  int matchTotal = 0;
};

struct Mail {
  int64_t id = 0;
  int t = 1;
  int status = 0;  // 0 unread, 1 read, 2 attachment taken
  int64_t tp = 0;
  std::string title;
  std::string content;
  std::string attachment;  // JSON text of [{id, count}]
};

struct SdkUser {
  std::string uuid;
  std::string svrTicket;
};

class Store {
 public:
  // path ":memory:" keeps everything in memory.
  static std::unique_ptr<Store> open(const std::string& path, std::string* error);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  static constexpr int kSchemaVersion = 4;
  // Each entry brings the schema one version up.
  static const std::vector<const char*>& migrations();
  int schemaVersion();

  std::optional<int64_t> findAccountByKey(const std::string& loginKey);
  // The new account is named initial.name followed by its pid.
  std::optional<int64_t> createAccount(const std::string& loginKey, const Account& initial);
  std::optional<Account> account(int64_t pid);

  // A fresh session replaces the account's previous one.
  std::optional<std::string> issueSession(int64_t pid, int64_t now);
  std::optional<int64_t> pidForSession(const std::string& session);
  std::optional<std::string> sessionOf(int64_t pid);

  // Counts a login day when day differs from the last one counted.
  bool noteLoginDay(int64_t pid, int64_t day);
  // Moves the balance and writes the ledger; positive deltas add to the credited total.
  bool credit(int64_t pid, int64_t delta, const std::string& reason, int64_t now);
  bool addAdTotal(int64_t pid, int delta);
  // Pays the registration packet and marks it taken, once per account; false when taken before.
  bool takeNewPlayerAmount(int64_t pid, int64_t amount, int64_t now);
  bool setIdentity(int64_t pid, const std::string& name, const std::string& idCard);

  std::optional<MatchRecord> openMatchOf(int64_t pid);
  std::optional<int64_t> createMatch(int64_t pid, int roomId, int64_t now);
  std::optional<MatchRecord> match(int64_t matchId);
  // Settles an open match, books its amount and points in one transaction. False when the match
  // is not open any more (settled meanwhile) or the write failed; nothing changes then.
  bool settleMatch(int64_t matchId, const Settlement& s, int64_t now);
  MatchTotals totals(int64_t pid);

  int dayCounter(int64_t pid, int64_t day, const std::string& name);
  bool addDayCounter(int64_t pid, int64_t day, const std::string& name, int delta);

  int64_t ledgerSum(int64_t pid);

  // Groups several operations into one; each operation also stays atomic on its own.
  Transaction transaction() { return Transaction(*db_); }

  bool noteLogin(int64_t pid, int64_t now);
  bool bump(int64_t pid, AccountCounter counter, int64_t delta);
  bool setName(int64_t pid, const std::string& name);
  std::optional<int64_t> pidByName(const std::string& name);
  bool setProgress(int64_t pid, int64_t exp, int level);
  bool setPayAccount(int64_t pid, const std::string& apName, const std::string& apAccount);

  // A finished video of an ad position, kept until a reward of that position consumes it or it
  // is kPendingVideoSeconds old. Each report also drops every expired one, so reports that no
  // reward claims do not pile up. A day: a video watched while its claim was refused (a box
  // cooling down, a day's limit reached) still pays once the refusal has passed.
  static constexpr int64_t kPendingVideoSeconds = 86400;
  bool putVideo(int64_t pid, int position, int64_t now);
  // True when one was pending and had not expired at `now`; it is gone then.
  bool takeVideo(int64_t pid, int position, int64_t now);
  int64_t pendingVideoCount();

  // Small keyed marks per player and kind: claimed levels, steps, rewarded-up-to values.
  std::optional<int64_t> mark(int64_t pid, const std::string& kind, int64_t key);
  bool setMark(int64_t pid, const std::string& kind, int64_t key, int64_t value, int64_t now);
  std::vector<std::pair<int64_t, int64_t>> marks(int64_t pid, const std::string& kind);

  std::optional<Opening> opening(int64_t pid, const std::string& kind);
  bool saveOpening(int64_t pid, const std::string& kind, const Opening& o);

  std::optional<MatchRecord> lastSettledMatch(int64_t pid);
  // Marks the match's video reward paid; false when it was paid before.
  bool takeMatchReward(int64_t matchId);

  std::optional<int64_t> addWithdrawal(const Withdrawal& w);
  std::vector<Withdrawal> withdrawals(int64_t pid);
  int withdrawalCount(int64_t pid, int optId);

  // Sets the inviter and appends the player to the inviter's children.
  bool setParent(int64_t pid, int64_t parent, int64_t now);
  std::vector<InviteChild> children(int64_t parent, int fromIdx, int limit);
  int childrenWithMatches(int64_t parent, int matchTotal);

  std::optional<int64_t> addMail(int64_t pid, const Mail& m);
  std::vector<Mail> mails(int64_t pid);
  std::optional<Mail> mail(int64_t pid, int64_t mailId);
  bool setMailStatus(int64_t pid, int64_t mailId, int status);
  int unreadMails(int64_t pid);

  bool addFeedback(int64_t pid, const std::string& content, int64_t now);

  std::optional<SdkUser> sdkUserByServerTicket(const std::string& svrTicket);
  std::optional<SdkUser> sdkUserByHostTicket(const std::string& platform, const std::string& ticket);
  std::optional<SdkUser> createSdkUser(const std::string& platform, const std::string& ticket, int64_t now);

  bool addStatPost(int64_t uid, int events, int64_t now);
  int64_t statEventTotal();

 private:
  // Accounts and sessions as last read, with the database as the record: a row this connection
  // writes is dropped from here by the database's own row hook (whichever statement wrote it),
  // and everything is dropped on a rollback or after another connection's commit.
  struct Cache final : Database::Listener {
    static constexpr size_t kMaxEntries = 100000;
    std::unordered_map<int64_t, Account> accounts;
    std::unordered_map<int64_t, std::optional<std::string>> sessions;  // nullopt: none issued
    void rowWritten(std::string_view table, int64_t rowid) override;
    void allStale() override;
  };

  explicit Store(std::unique_ptr<Database> db);
  // Outside a transaction nothing else checked for other writers before this read.
  void checkCache();
  Cache cache_;  // declared before db_, so the connection (and its hooks) goes first
  std::unique_ptr<Database> db_;
};

}  // namespace devserver
