#include "devserver/Store.h"

#include <openssl/rand.h>

#include <vector>

#include "devserver/Database.h"
#include "engine/crypto/Hex.h"

namespace devserver {
namespace {

// Each entry moves the schema one version up; never edit a shipped entry, append a new one.
const std::vector<const char*> kMigrations = {
    R"sql(
CREATE TABLE accounts (
  pid INTEGER PRIMARY KEY,
  login_key TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  head_id INTEGER NOT NULL DEFAULT 1,
  level INTEGER NOT NULL DEFAULT 1,
  exp INTEGER NOT NULL DEFAULT 0,
  amount INTEGER NOT NULL DEFAULT 0,
  reg_tp INTEGER NOT NULL,
  login_day_total INTEGER NOT NULL DEFAULT 0,
  last_login_day INTEGER NOT NULL DEFAULT -1,
  sign_total INTEGER NOT NULL DEFAULT 0,
  ad_total INTEGER NOT NULL DEFAULT 0,
  add_amount_total INTEGER NOT NULL DEFAULT 0,
  new_amount_flag INTEGER NOT NULL DEFAULT 0,
  group_tag TEXT NOT NULL DEFAULT 'a',
  phone TEXT NOT NULL DEFAULT '',
  id_card TEXT NOT NULL DEFAULT '',
  real_name TEXT NOT NULL DEFAULT ''
);
CREATE TABLE sessions (
  pid INTEGER PRIMARY KEY REFERENCES accounts(pid),
  session TEXT NOT NULL UNIQUE,
  issued_tp INTEGER NOT NULL
);
CREATE TABLE ledger (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  pid INTEGER NOT NULL REFERENCES accounts(pid),
  delta INTEGER NOT NULL,
  reason TEXT NOT NULL,
  tp INTEGER NOT NULL
);
CREATE TABLE matches (
  match_id INTEGER PRIMARY KEY AUTOINCREMENT,
  pid INTEGER NOT NULL REFERENCES accounts(pid),
  room_id INTEGER NOT NULL,
  status INTEGER NOT NULL,
  result INTEGER NOT NULL DEFAULT 0,
  reason INTEGER NOT NULL DEFAULT 0,
  add_amount INTEGER NOT NULL DEFAULT 0,
  add_exp INTEGER NOT NULL DEFAULT 0,
  opened_tp INTEGER NOT NULL,
  settled_tp INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX matches_by_pid ON matches(pid, status);
CREATE TABLE day_counters (
  pid INTEGER NOT NULL REFERENCES accounts(pid),
  day INTEGER NOT NULL,
  name TEXT NOT NULL,
  value INTEGER NOT NULL,
  PRIMARY KEY (pid, day, name)
);
)sql",
};

// Player ids start above the range the client treats as special.
constexpr int64_t kFirstPid = 10090001;

std::string randomSession() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  return engine::hexEncode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

constexpr const char* kAccountColumns =
    "pid, name, head_id, level, exp, amount, reg_tp, login_day_total, last_login_day, sign_total, ad_total, "
    "add_amount_total, new_amount_flag, group_tag, phone, id_card";

Account readAccount(const Statement& s) {
  Account a;
  a.pid = s.getInt(0);
  a.name = s.getText(1);
  a.headId = static_cast<int>(s.getInt(2));
  a.level = static_cast<int>(s.getInt(3));
  a.exp = s.getInt(4);
  a.amount = s.getInt(5);
  a.regTp = s.getInt(6);
  a.loginDayTotal = static_cast<int>(s.getInt(7));
  a.lastLoginDay = s.getInt(8);
  a.signTotal = static_cast<int>(s.getInt(9));
  a.adTotal = static_cast<int>(s.getInt(10));
  a.addAmountTotal = s.getInt(11);
  a.newAmountFlag = static_cast<int>(s.getInt(12));
  a.groupTag = s.getText(13);
  a.phone = s.getText(14);
  a.idCard = s.getText(15);
  return a;
}

MatchRecord readMatch(const Statement& s) {
  MatchRecord m;
  m.matchId = s.getInt(0);
  m.pid = s.getInt(1);
  m.roomId = static_cast<int>(s.getInt(2));
  m.status = static_cast<MatchStatus>(s.getInt(3));
  m.result = static_cast<int>(s.getInt(4));
  m.reason = static_cast<int>(s.getInt(5));
  m.addAmount = s.getInt(6);
  m.addExp = s.getInt(7);
  m.openedTp = s.getInt(8);
  m.settledTp = s.getInt(9);
  return m;
}

constexpr const char* kMatchColumns =
    "match_id, pid, room_id, status, result, reason, add_amount, add_exp, opened_tp, settled_tp";

}  // namespace

Store::Store(std::unique_ptr<Database> db) : db_(std::move(db)) {}
Store::~Store() = default;

std::unique_ptr<Store> Store::open(const std::string& path, std::string* error) {
  auto db = Database::open(path, error);
  if (!db) return nullptr;
  if (!db->migrate(kMigrations)) {
    if (error) *error = "schema migration failed: " + db->lastError();
    return nullptr;
  }
  return std::unique_ptr<Store>(new Store(std::move(db)));
}

int Store::schemaVersion() { return db_->userVersion(); }

std::optional<int64_t> Store::findAccountByKey(const std::string& loginKey) {
  Statement s = db_->prepare("SELECT pid FROM accounts WHERE login_key = ?");
  s.bind(1, loginKey);
  if (!s.step()) return std::nullopt;
  return s.getInt(0);
}

std::optional<int64_t> Store::createAccount(const std::string& loginKey, const Account& a) {
  Transaction tx(*db_);
  Statement next = db_->prepare("SELECT COALESCE(MAX(pid) + 1, ?) FROM accounts");
  next.bind(1, kFirstPid);
  if (!next.step()) return std::nullopt;
  int64_t pid = next.getInt(0);
  Statement s = db_->prepare(
      "INSERT INTO accounts (pid, login_key, name, head_id, level, exp, amount, reg_tp, group_tag) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  s.bind(1, pid).bind(2, loginKey).bind(3, a.name + std::to_string(pid));
  s.bind(4, a.headId).bind(5, a.level).bind(6, a.exp).bind(7, a.amount).bind(8, a.regTp).bind(9, a.groupTag);
  if (!s.run() || !tx.commit()) return std::nullopt;
  return pid;
}

std::optional<Account> Store::account(int64_t pid) {
  Statement s = db_->prepare(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE pid = ?");
  s.bind(1, pid);
  if (!s.step()) return std::nullopt;
  return readAccount(s);
}

std::optional<std::string> Store::issueSession(int64_t pid, int64_t now) {
  std::string session = randomSession();
  if (session.empty()) return std::nullopt;
  Statement s = db_->prepare(
      "INSERT INTO sessions (pid, session, issued_tp) VALUES (?, ?, ?) "
      "ON CONFLICT(pid) DO UPDATE SET session = excluded.session, issued_tp = excluded.issued_tp");
  s.bind(1, pid).bind(2, session).bind(3, now);
  if (!s.run()) return std::nullopt;
  return session;
}

std::optional<int64_t> Store::pidForSession(const std::string& session) {
  Statement s = db_->prepare("SELECT pid FROM sessions WHERE session = ?");
  s.bind(1, session);
  if (!s.step()) return std::nullopt;
  return s.getInt(0);
}

std::optional<std::string> Store::sessionOf(int64_t pid) {
  Statement s = db_->prepare("SELECT session FROM sessions WHERE pid = ?");
  s.bind(1, pid);
  if (!s.step()) return std::nullopt;
  return s.getText(0);
}

bool Store::noteLoginDay(int64_t pid, int64_t day) {
  Statement s = db_->prepare(
      "UPDATE accounts SET login_day_total = login_day_total + 1, last_login_day = ? "
      "WHERE pid = ? AND last_login_day <> ?");
  s.bind(1, day).bind(2, pid).bind(3, day);
  return s.run();
}

bool Store::credit(int64_t pid, int64_t delta, const std::string& reason, int64_t now) {
  Transaction tx(*db_);
  Statement upd = db_->prepare(
      "UPDATE accounts SET amount = amount + ?, add_amount_total = add_amount_total + ? WHERE pid = ?");
  upd.bind(1, delta).bind(2, delta > 0 ? delta : 0).bind(3, pid);
  if (!upd.run() || db_->changes() != 1) return false;
  Statement led = db_->prepare("INSERT INTO ledger (pid, delta, reason, tp) VALUES (?, ?, ?, ?)");
  led.bind(1, pid).bind(2, delta).bind(3, reason).bind(4, now);
  return led.run() && tx.commit();
}

bool Store::addAdTotal(int64_t pid, int delta) {
  Statement s = db_->prepare("UPDATE accounts SET ad_total = ad_total + ? WHERE pid = ?");
  s.bind(1, delta).bind(2, pid);
  return s.run() && db_->changes() == 1;
}

bool Store::takeNewPlayerAmount(int64_t pid, int64_t amount, int64_t now) {
  Transaction tx(*db_);
  Statement upd = db_->prepare(
      "UPDATE accounts SET new_amount_flag = 1, amount = amount + ?, add_amount_total = add_amount_total + ? "
      "WHERE pid = ? AND new_amount_flag = 0");
  upd.bind(1, amount).bind(2, amount).bind(3, pid);
  if (!upd.run() || db_->changes() != 1) return false;
  Statement led = db_->prepare("INSERT INTO ledger (pid, delta, reason, tp) VALUES (?, ?, 'new_player', ?)");
  led.bind(1, pid).bind(2, amount).bind(3, now);
  return led.run() && tx.commit();
}

bool Store::setIdentity(int64_t pid, const std::string& name, const std::string& idCard) {
  Statement s = db_->prepare("UPDATE accounts SET real_name = ?, id_card = ? WHERE pid = ?");
  s.bind(1, name).bind(2, idCard).bind(3, pid);
  return s.run() && db_->changes() == 1;
}

std::optional<MatchRecord> Store::openMatchOf(int64_t pid) {
  Statement s = db_->prepare(std::string("SELECT ") + kMatchColumns +
                             " FROM matches WHERE pid = ? AND status = ? ORDER BY match_id DESC LIMIT 1");
  s.bind(1, pid).bind(2, static_cast<int64_t>(MatchStatus::Open));
  if (!s.step()) return std::nullopt;
  return readMatch(s);
}

std::optional<int64_t> Store::createMatch(int64_t pid, int roomId, int64_t now) {
  Statement s = db_->prepare("INSERT INTO matches (pid, room_id, status, opened_tp) VALUES (?, ?, ?, ?)");
  s.bind(1, pid).bind(2, roomId).bind(3, static_cast<int64_t>(MatchStatus::Open)).bind(4, now);
  if (!s.run()) return std::nullopt;
  return db_->lastInsertId();
}

std::optional<MatchRecord> Store::match(int64_t matchId) {
  Statement s = db_->prepare(std::string("SELECT ") + kMatchColumns + " FROM matches WHERE match_id = ?");
  s.bind(1, matchId);
  if (!s.step()) return std::nullopt;
  return readMatch(s);
}

bool Store::settleMatch(int64_t matchId, const Settlement& st, int64_t now) {
  Transaction tx(*db_);
  Statement m = db_->prepare(
      "UPDATE matches SET status = ?, result = ?, reason = ?, add_amount = ?, add_exp = ?, settled_tp = ? "
      "WHERE match_id = ? AND status = ?");
  m.bind(1, static_cast<int64_t>(MatchStatus::Settled)).bind(2, st.result).bind(3, st.reason);
  m.bind(4, st.addAmount).bind(5, st.addExp).bind(6, now).bind(7, matchId);
  m.bind(8, static_cast<int64_t>(MatchStatus::Open));
  if (!m.run() || db_->changes() != 1) return false;
  Statement a = db_->prepare(
      "UPDATE accounts SET exp = ?, level = ?, amount = amount + ?, add_amount_total = add_amount_total + ? "
      "WHERE pid = (SELECT pid FROM matches WHERE match_id = ?)");
  a.bind(1, st.newExp).bind(2, st.newLevel).bind(3, st.addAmount).bind(4, st.addAmount > 0 ? st.addAmount : 0);
  a.bind(5, matchId);
  if (!a.run() || db_->changes() != 1) return false;
  if (st.addAmount != 0) {
    Statement led = db_->prepare(
        "INSERT INTO ledger (pid, delta, reason, tp) SELECT pid, ?, 'match', ? FROM matches WHERE match_id = ?");
    led.bind(1, st.addAmount).bind(2, now).bind(3, matchId);
    if (!led.run()) return false;
  }
  return tx.commit();
}

MatchTotals Store::totals(int64_t pid) {
  Statement s = db_->prepare(
      "SELECT COUNT(*), COALESCE(SUM(result = 1), 0), COALESCE(SUM(result = -1), 0), COALESCE(SUM(result = 0), 0) "
      "FROM matches WHERE pid = ? AND status = ?");
  s.bind(1, pid).bind(2, static_cast<int64_t>(MatchStatus::Settled));
  MatchTotals t;
  if (s.step()) {
    t.total = static_cast<int>(s.getInt(0));
    t.win = static_cast<int>(s.getInt(1));
    t.lose = static_cast<int>(s.getInt(2));
    t.tie = static_cast<int>(s.getInt(3));
  }
  return t;
}

int Store::dayCounter(int64_t pid, int64_t day, const std::string& name) {
  Statement s = db_->prepare("SELECT value FROM day_counters WHERE pid = ? AND day = ? AND name = ?");
  s.bind(1, pid).bind(2, day).bind(3, name);
  return s.step() ? static_cast<int>(s.getInt(0)) : 0;
}

bool Store::addDayCounter(int64_t pid, int64_t day, const std::string& name, int delta) {
  Statement s = db_->prepare(
      "INSERT INTO day_counters (pid, day, name, value) VALUES (?, ?, ?, ?) "
      "ON CONFLICT(pid, day, name) DO UPDATE SET value = value + excluded.value");
  s.bind(1, pid).bind(2, day).bind(3, name).bind(4, delta);
  return s.run();
}

int64_t Store::ledgerSum(int64_t pid) {
  Statement s = db_->prepare("SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE pid = ?");
  s.bind(1, pid);
  return s.step() ? s.getInt(0) : 0;
}

}  // namespace devserver
