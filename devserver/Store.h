#pragma once
// The server's state: accounts, sessions, the cash ledger, match records and per-day counters,
// kept in SQLite. Every statement is prepared with bound values; request text never becomes SQL.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace devserver {

class Database;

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
};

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
};

struct MatchTotals {
  int total = 0, win = 0, lose = 0, tie = 0;
};

struct Settlement {
  int result = 0;
  int reason = 0;
  int64_t addAmount = 0;
  int64_t addExp = 0;
  int64_t newExp = 0;
  int newLevel = 1;
};

class Store {
 public:
  // path ":memory:" keeps everything in memory.
  static std::unique_ptr<Store> open(const std::string& path, std::string* error);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  static constexpr int kSchemaVersion = 1;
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

 private:
  explicit Store(std::unique_ptr<Database> db);
  std::unique_ptr<Database> db_;
};

}  // namespace devserver
