/*
 * Keeps the server's persistent state in an SQLite database: accounts, sessions, matches, money
 * records, mails and smaller per-player tables. Opening brings the schema up to date through the
 * numbered migrations before a Store exists, and from then on its methods run bound statements on
 * the one Database. Account rows and session strings are also held in an in-memory cache; the
 * Database reports written rows to it, so a changed row is dropped and read again. Steps that must
 * hold together, such as a balance change and its ledger row, share a Transaction. Several
 * one-time actions put their condition in the WHERE clause and read the changed-row count as the
 * answer.
 */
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
    R"sql(
ALTER TABLE accounts ADD COLUMN rename_count INTEGER NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN parent_pid INTEGER NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN invite_tp INTEGER NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN last_login_tp INTEGER NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN ap_account TEXT NOT NULL DEFAULT '';
ALTER TABLE accounts ADD COLUMN ap_name TEXT NOT NULL DEFAULT '';
ALTER TABLE accounts ADD COLUMN free_amount INTEGER NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN free_wd_total INTEGER NOT NULL DEFAULT 0;
CREATE INDEX accounts_by_name ON accounts(name);
ALTER TABLE matches ADD COLUMN reward_taken INTEGER NOT NULL DEFAULT 0;
CREATE TABLE pending_videos (
  pid INTEGER NOT NULL REFERENCES accounts(pid),
  position INTEGER NOT NULL,
  tp INTEGER NOT NULL,
  PRIMARY KEY (pid, position)
);
CREATE TABLE marks (
  pid INTEGER NOT NULL REFERENCES accounts(pid),
  kind TEXT NOT NULL,
  key INTEGER NOT NULL,
  value INTEGER NOT NULL,
  tp INTEGER NOT NULL,
  PRIMARY KEY (pid, kind, key)
);
CREATE TABLE openings (
  pid INTEGER NOT NULL REFERENCES accounts(pid),
  kind TEXT NOT NULL,
  day INTEGER NOT NULL,
  rem_count INTEGER NOT NULL,
  rec_time INTEGER NOT NULL,
  recover_time INTEGER NOT NULL,
  PRIMARY KEY (pid, kind)
);
CREATE TABLE withdrawals (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  pid INTEGER NOT NULL REFERENCES accounts(pid),
  opt_id INTEGER NOT NULL,
  t INTEGER NOT NULL,
  amount INTEGER NOT NULL,
  code TEXT NOT NULL,
  method TEXT NOT NULL,
  status INTEGER NOT NULL,
  tp INTEGER NOT NULL
);
CREATE INDEX withdrawals_by_pid ON withdrawals(pid, opt_id);
CREATE TABLE invites (
  child INTEGER PRIMARY KEY REFERENCES accounts(pid),
  parent INTEGER NOT NULL REFERENCES accounts(pid),
  idx INTEGER NOT NULL,
  invite_tp INTEGER NOT NULL,
  UNIQUE (parent, idx)
);
CREATE TABLE mails (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  pid INTEGER NOT NULL REFERENCES accounts(pid),
  t INTEGER NOT NULL,
  status INTEGER NOT NULL,
  tp INTEGER NOT NULL,
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  attachment TEXT NOT NULL
);
CREATE INDEX mails_by_pid ON mails(pid);
CREATE TABLE feedback (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  pid INTEGER NOT NULL,
  content TEXT NOT NULL,
  tp INTEGER NOT NULL
);
CREATE TABLE sdk_users (
  uuid TEXT PRIMARY KEY,
  platform TEXT NOT NULL,
  ticket TEXT NOT NULL,
  svr_ticket TEXT NOT NULL UNIQUE,
  created_tp INTEGER NOT NULL,
  UNIQUE (platform, ticket)
);
CREATE TABLE stat_posts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  uid INTEGER NOT NULL,
  events INTEGER NOT NULL,
  tp INTEGER NOT NULL
);
)sql",
    // Match totals become counters that each settlement moves, so that no request re-adds a
    // player's history; the last settled match is found by index.
    R"sql(
ALTER TABLE accounts ADD COLUMN match_total INTEGER NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN match_win INTEGER NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN match_lose INTEGER NOT NULL DEFAULT 0;
ALTER TABLE accounts ADD COLUMN match_tie INTEGER NOT NULL DEFAULT 0;
UPDATE accounts SET
  match_total = (SELECT COUNT(*) FROM matches m WHERE m.pid = accounts.pid AND m.status = 2),
  match_win = (SELECT COUNT(*) FROM matches m WHERE m.pid = accounts.pid AND m.status = 2 AND m.result = 1),
  match_lose = (SELECT COUNT(*) FROM matches m WHERE m.pid = accounts.pid AND m.status = 2 AND m.result = -1),
  match_tie = (SELECT COUNT(*) FROM matches m WHERE m.pid = accounts.pid AND m.status = 2 AND m.result = 0);
CREATE INDEX matches_by_settled ON matches(pid, status, settled_tp, match_id);
)sql",
    // Cheaper commits: AUTOINCREMENT wrote a page of sqlite_sequence on every insert, and
    // matches_by_pid is a prefix of matches_by_settled, so every match write kept two indexes.
    // No row of these tables is ever deleted, so a plain rowid (the largest plus one) hands out
    // the same ids. Each table is copied into its new form with its ids; columns are named,
    // because the older ones were widened by ALTER TABLE.
    R"sql(
DROP INDEX matches_by_pid;
CREATE TABLE matches_v4 (
  match_id INTEGER PRIMARY KEY,
  pid INTEGER NOT NULL REFERENCES accounts(pid),
  room_id INTEGER NOT NULL,
  status INTEGER NOT NULL,
  result INTEGER NOT NULL DEFAULT 0,
  reason INTEGER NOT NULL DEFAULT 0,
  add_amount INTEGER NOT NULL DEFAULT 0,
  add_exp INTEGER NOT NULL DEFAULT 0,
  opened_tp INTEGER NOT NULL,
  settled_tp INTEGER NOT NULL DEFAULT 0,
  reward_taken INTEGER NOT NULL DEFAULT 0
);
INSERT INTO matches_v4 (match_id, pid, room_id, status, result, reason, add_amount, add_exp, opened_tp,
                        settled_tp, reward_taken)
  SELECT match_id, pid, room_id, status, result, reason, add_amount, add_exp, opened_tp, settled_tp, reward_taken
  FROM matches;
DROP TABLE matches;
ALTER TABLE matches_v4 RENAME TO matches;
CREATE INDEX matches_by_settled ON matches(pid, status, settled_tp, match_id);

CREATE TABLE ledger_v4 (
  id INTEGER PRIMARY KEY,
  pid INTEGER NOT NULL REFERENCES accounts(pid),
  delta INTEGER NOT NULL,
  reason TEXT NOT NULL,
  tp INTEGER NOT NULL
);
INSERT INTO ledger_v4 (id, pid, delta, reason, tp) SELECT id, pid, delta, reason, tp FROM ledger;
DROP TABLE ledger;
ALTER TABLE ledger_v4 RENAME TO ledger;

CREATE TABLE withdrawals_v4 (
  id INTEGER PRIMARY KEY,
  pid INTEGER NOT NULL REFERENCES accounts(pid),
  opt_id INTEGER NOT NULL,
  t INTEGER NOT NULL,
  amount INTEGER NOT NULL,
  code TEXT NOT NULL,
  method TEXT NOT NULL,
  status INTEGER NOT NULL,
  tp INTEGER NOT NULL
);
INSERT INTO withdrawals_v4 (id, pid, opt_id, t, amount, code, method, status, tp)
  SELECT id, pid, opt_id, t, amount, code, method, status, tp FROM withdrawals;
DROP TABLE withdrawals;
ALTER TABLE withdrawals_v4 RENAME TO withdrawals;
CREATE INDEX withdrawals_by_pid ON withdrawals(pid, opt_id);

CREATE TABLE mails_v4 (
  id INTEGER PRIMARY KEY,
  pid INTEGER NOT NULL REFERENCES accounts(pid),
  t INTEGER NOT NULL,
  status INTEGER NOT NULL,
  tp INTEGER NOT NULL,
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  attachment TEXT NOT NULL
);
INSERT INTO mails_v4 (id, pid, t, status, tp, title, content, attachment)
  SELECT id, pid, t, status, tp, title, content, attachment FROM mails;
DROP TABLE mails;
ALTER TABLE mails_v4 RENAME TO mails;
CREATE INDEX mails_by_pid ON mails(pid);

CREATE TABLE feedback_v4 (
  id INTEGER PRIMARY KEY,
  pid INTEGER NOT NULL,
  content TEXT NOT NULL,
  tp INTEGER NOT NULL
);
INSERT INTO feedback_v4 (id, pid, content, tp) SELECT id, pid, content, tp FROM feedback;
DROP TABLE feedback;
ALTER TABLE feedback_v4 RENAME TO feedback;

CREATE TABLE stat_posts_v4 (
  id INTEGER PRIMARY KEY,
  uid INTEGER NOT NULL,
  events INTEGER NOT NULL,
  tp INTEGER NOT NULL
);
INSERT INTO stat_posts_v4 (id, uid, events, tp) SELECT id, uid, events, tp FROM stat_posts;
DROP TABLE stat_posts;
ALTER TABLE stat_posts_v4 RENAME TO stat_posts;
)sql",
};

// Player ids start above the range the client treats as special.
constexpr int64_t kFirstPid = 10090001;

// Sixteen random bytes become 32 hex digits. An empty string means the random source failed, so
// callers test for it before storing the result as a session, uuid or ticket.
std::string randomSession() {
  unsigned char bytes[16];
  // RAND_bytes reports success with exactly 1; any other result means the buffer must not be used.
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  return engine::hexEncode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// The order is a contract with readAccount, which reads by position: pid is column 0 and match_tie
// is column 27. Append new columns at the end and extend readAccount in the same change. login_key
// and real_name are not selected, so an Account read from here does not carry them.
constexpr const char* kAccountColumns =
    "pid, name, head_id, level, exp, amount, reg_tp, login_day_total, last_login_day, sign_total, ad_total, "
    "add_amount_total, new_amount_flag, group_tag, phone, id_card, rename_count, parent_pid, invite_tp, "
    "last_login_tp, ap_account, ap_name, free_amount, free_wd_total, match_total, match_win, match_lose, match_tie";

// Expects a statement that stands on a row selected with kAccountColumns. The indexes are
// positions in that list, not in the table, whose later columns were added by migrations.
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
  a.renameCount = static_cast<int>(s.getInt(16));
  a.parentPid = s.getInt(17);
  a.inviteTp = s.getInt(18);
  a.lastLoginTp = s.getInt(19);
  a.apAccount = s.getText(20);
  a.apName = s.getText(21);
  a.freeAmount = s.getInt(22);
  a.freeWdTotal = static_cast<int>(s.getInt(23));
  // Columns 24 to 27 fill MatchTotals by position, as total, win, lose, tie. Reordering its fields
  // would swap the counters without a compile error, as they are all ints.
  a.matches = MatchTotals{static_cast<int>(s.getInt(24)), static_cast<int>(s.getInt(25)),
                          static_cast<int>(s.getInt(26)), static_cast<int>(s.getInt(27))};
  return a;
}

// Expects a row selected with kMatchColumns, read by position from match_id at 0 to reward_taken
// at 10. The stored status number is cast straight to MatchStatus, so the numbers of that enum are
// part of the file format; the third migration also counts on 2 meaning settled.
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
  // The table keeps the flag as an integer, 0 until takeMatchReward sets it to 1.
  m.rewardTaken = s.getInt(10) != 0;
  return m;
}

// Shared by the match queries, so that each row they return fits readMatch. A column added here
// needs its index there.
constexpr const char* kMatchColumns =
    "match_id, pid, room_id, status, result, reason, add_amount, add_exp, opened_tp, settled_tp, reward_taken";

}  // namespace

// Drops just the one entry, so the next account() or sessionOf() for that pid reads the table
// again. Erasing a pid that is not held does nothing, and writes to other tables leave the cache
// alone. A new cached table needs its own branch here, or its entries would outlive the rows they
// copy.
void Store::Cache::rowWritten(std::string_view table, int64_t rowid) {
  // Both tables key their rows by pid, which is their rowid.
  if (table == "accounts") accounts.erase(rowid);
  else if (table == "sessions") sessions.erase(rowid);
}

// For changes that cannot be tied to single rows: both maps are emptied and fill again as players
// are asked for.
void Store::Cache::allStale() {
  accounts.clear();
  sessions.clear();
}

// The listener is set on db_, because the parameter db is empty after the move. The Database keeps
// the address of cache_, so the Store has to stay where it was built; open() hands it out behind a
// pointer.
Store::Store(std::unique_ptr<Database> db) : db_(std::move(db)) { db_->setListener(&cache_); }
Store::~Store() = default;

// To be called before a cached entry is used. The row hook tells of writes made through this
// Store, while changes by another writer to the same file have to be looked for. Inside a
// transaction the look is skipped.
void Store::checkCache() {
  if (!db_->inTransaction()) db_->lookForOtherWriters();
}

// Returns null when the file cannot be opened or a migration fails; the second case writes its own
// message, the first leaves error to Database::open. error may be null.
std::unique_ptr<Store> Store::open(const std::string& path, std::string* error) {
  auto db = Database::open(path, error);
  if (!db) return nullptr;
  // Migrations run before the Store is constructed, so no statement of this class meets an older
  // schema, and the cache starts empty after the rows were rewritten.
  if (!db->migrate(kMigrations)) {
    if (error) *error = "schema migration failed: " + db->lastError();
    return nullptr;
  }
  // Without it (no descriptor left for the second connection) the file checkpoints in commits.
  db->checkpointInBackground();
  // Ownership of the connection passes to the Store here.
  return std::unique_ptr<Store>(new Store(std::move(db)));
}

// Reads the version from the database, where each applied entry of kMigrations has moved it one
// up.
int Store::schemaVersion() { return db_->userVersion(); }

const std::vector<const char*>& Store::migrations() { return kMigrations; }

// login_key is unique, so at most one row can match. No such key and a failed read both come back
// as nullopt.
std::optional<int64_t> Store::findAccountByKey(const std::string& loginKey) {
  Statement s = db_->prepare("SELECT pid FROM accounts WHERE login_key = ?");
  s.bind(1, loginKey);
  if (!s.step()) return std::nullopt;
  return s.getInt(0);
}

// Gives the account the next free pid and appends that pid to the name passed in: with a.name "P"
// the first account is stored as "P10090001". Only the fields bound below are taken from a; the
// other columns get their table defaults, such as last_login_day -1, so that a first login on day
// 0 still counts. A loginKey already in use breaks the UNIQUE rule and gives nullopt.
std::optional<int64_t> Store::createAccount(const std::string& loginKey, const Account& a) {
  Transaction tx(*db_);
  // MAX over an empty table is NULL, and so is NULL + 1, so COALESCE falls back to kFirstPid. With
  // 10090001 as the largest pid the result is 10090002.
  Statement next = db_->prepare("SELECT COALESCE(MAX(pid) + 1, ?) FROM accounts");
  next.bind(1, kFirstPid);
  if (!next.step()) return std::nullopt;
  int64_t pid = next.getInt(0);
  Statement s = db_->prepare(
      "INSERT INTO accounts (pid, login_key, name, head_id, level, exp, amount, reg_tp, group_tag) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  s.bind(1, pid).bind(2, loginKey).bind(3, a.name + std::to_string(pid));
  s.bind(4, a.headId).bind(5, a.level).bind(6, a.exp).bind(7, a.amount).bind(8, a.regTp).bind(9, a.groupTag);
  // The pid is handed out only after the commit, so a caller never gets the number of an account
  // that was not stored.
  if (!s.run() || !tx.commit()) return std::nullopt;
  return pid;
}

// Answers from the cache when it can, and otherwise reads the row and keeps a copy. The caller
// gets its own Account: changing it touches neither the cache nor the table. An unknown pid is not
// remembered, so asking again runs the query again.
std::optional<Account> Store::account(int64_t pid) {
  checkCache();
  if (auto it = cache_.accounts.find(pid); it != cache_.accounts.end()) return it->second;
  static const std::string sql = std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE pid = ?";
  Statement s = db_->prepare(sql);
  s.bind(1, pid);
  if (!s.step()) return std::nullopt;
  Account a = readAccount(s);
  // A row whose reading reported a failure is still returned but not cached, so that a bad copy
  // does not answer later requests.
  if (s.failed()) return a;
  // A full map is emptied as a whole instead of tracking which entries are old. The players still
  // active come back with one query each.
  if (cache_.accounts.size() >= Cache::kMaxEntries) cache_.accounts.clear();
  cache_.accounts.emplace(pid, a);
  return a;
}

// Holds one session per player: a second login replaces the row, after which pidForSession no
// longer finds the earlier string. The write also drops the cached session through the row hook,
// so sessionOf returns the new one.
std::optional<std::string> Store::issueSession(int64_t pid, int64_t now) {
  std::string session = randomSession();
  if (session.empty()) return std::nullopt;
  // The upsert covers a conflict on pid alone. A session string that another player already holds
  // breaks the UNIQUE rule, and the call returns nullopt.
  Statement s = db_->prepare(
      "INSERT INTO sessions (pid, session, issued_tp) VALUES (?, ?, ?) "
      "ON CONFLICT(pid) DO UPDATE SET session = excluded.session, issued_tp = excluded.issued_tp");
  s.bind(1, pid).bind(2, session).bind(3, now);
  if (!s.run()) return std::nullopt;
  return session;
}

// Reads the table each time, as the cache is keyed by pid and not by session. The UNIQUE rule on
// session means that a string leads to at most one player.
std::optional<int64_t> Store::pidForSession(const std::string& session) {
  Statement s = db_->prepare("SELECT pid FROM sessions WHERE session = ?");
  s.bind(1, session);
  if (!s.step()) return std::nullopt;
  return s.getInt(0);
}

// The inverse of pidForSession. The map holds optionals, so "this player has no session" is
// remembered too; the insert made by issueSession later erases that entry like any other.
std::optional<std::string> Store::sessionOf(int64_t pid) {
  // Every request of a logged-in connection asks this: it is answered from memory.
  checkCache();
  if (auto it = cache_.sessions.find(pid); it != cache_.sessions.end()) return it->second;
  Statement s = db_->prepare("SELECT session FROM sessions WHERE pid = ?");
  s.bind(1, pid);
  std::optional<std::string> session;
  if (s.step()) session = s.getText(0);
  // After a failed read the empty optional does not prove that the row is missing, so it must not
  // be cached as such.
  if (s.failed()) return session;
  if (cache_.sessions.size() >= Cache::kMaxEntries) cache_.sessions.clear();
  cache_.sessions.emplace(pid, session);
  return session;
}

// Counts a day once: a first call with day 5 raises the total and stores 5, and a second call with
// 5 matches no row. That second call still returns true, since true means the statement ran, not
// that a day was added. The comparison is for a different day, not a later one.
bool Store::noteLoginDay(int64_t pid, int64_t day) {
  Statement s = db_->prepare(
      "UPDATE accounts SET login_day_total = login_day_total + 1, last_login_day = ? "
      "WHERE pid = ? AND last_login_day <> ?");
  s.bind(1, day).bind(2, pid).bind(3, day);
  return s.run();
}

// Moves the balance and writes the matching ledger row in one transaction, so the two cannot drift
// apart. A negative delta lowers amount but leaves add_amount_total, which sums gains alone: 50
// and then -20 change amount by 30 and the total by 50, and the ledger holds both rows.
bool Store::credit(int64_t pid, int64_t delta, const std::string& reason, int64_t now) {
  Transaction tx(*db_);
  Statement upd = db_->prepare(
      "UPDATE accounts SET amount = amount + ?, add_amount_total = add_amount_total + ? WHERE pid = ?");
  upd.bind(1, delta).bind(2, delta > 0 ? delta : 0).bind(3, pid);
  // No changed row means an unknown pid. Returning before the commit keeps a ledger row from being
  // written without its balance change.
  if (!upd.run() || db_->changes() != 1) return false;
  Statement led = db_->prepare("INSERT INTO ledger (pid, delta, reason, tp) VALUES (?, ?, ?, ?)");
  led.bind(1, pid).bind(2, delta).bind(3, reason).bind(4, now);
  return led.run() && tx.commit();
}

// True only when the player exists, as exactly one row must change. The delta is added in SQL, so
// no value read earlier can overwrite a newer total.
bool Store::addAdTotal(int64_t pid, int delta) {
  Statement s = db_->prepare("UPDATE accounts SET ad_total = ad_total + ? WHERE pid = ?");
  s.bind(1, delta).bind(2, pid);
  return s.run() && db_->changes() == 1;
}

// Pays once per account. The test new_amount_flag = 0 and the setting of the flag are one
// statement, so a repeated call changes no row and returns false before a ledger row is written.
// An unknown pid gives the same false.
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

// The name goes to real_name, not to the display name that setName changes. SQLite counts matched
// rows as changed even when the values are equal, so sending the same identity again still returns
// true.
bool Store::setIdentity(int64_t pid, const std::string& name, const std::string& idCard) {
  Statement s = db_->prepare("UPDATE accounts SET real_name = ?, id_card = ? WHERE pid = ?");
  s.bind(1, name).bind(2, idCard).bind(3, pid);
  return s.run() && db_->changes() == 1;
}

// Returns nullopt when the player has no match in progress. With several open ones settled_tp ties
// at 0, and the largest match_id decides.
std::optional<MatchRecord> Store::openMatchOf(int64_t pid) {
  // An open match has settled_tp 0, so this is the newest open one, read in the order of
  // matches_by_settled without sorting.
  static const std::string sql = std::string("SELECT ") + kMatchColumns +
                                 " FROM matches WHERE pid = ? AND status = ? ORDER BY settled_tp DESC, match_id DESC "
                                 "LIMIT 1";
  Statement s = db_->prepare(sql);
  s.bind(1, pid).bind(2, static_cast<int64_t>(MatchStatus::Open));
  if (!s.step()) return std::nullopt;
  return readMatch(s);
}

// The columns not named here keep their defaults. settled_tp must stay 0 while a match is open,
// because openMatchOf relies on it for its order. Matches already open for the player are not
// looked at.
std::optional<int64_t> Store::createMatch(int64_t pid, int roomId, int64_t now) {
  Statement s = db_->prepare("INSERT INTO matches (pid, room_id, status, opened_tp) VALUES (?, ?, ?, ?)");
  s.bind(1, pid).bind(2, roomId).bind(3, static_cast<int64_t>(MatchStatus::Open)).bind(4, now);
  if (!s.run()) return std::nullopt;
  // Has to follow the insert directly, since another insert on the same connection would replace
  // the id.
  return db_->lastInsertId();
}

// Looks up by id alone, whatever the status or owner; the returned pid tells whose match it is.
std::optional<MatchRecord> Store::match(int64_t matchId) {
  static const std::string sql = std::string("SELECT ") + kMatchColumns + " FROM matches WHERE match_id = ?";
  Statement s = db_->prepare(sql);
  s.bind(1, matchId);
  if (!s.step()) return std::nullopt;
  return readMatch(s);
}

// Closes an open match and moves the account's exp, level, balance and match counters with it, all
// in one transaction. st.newExp and st.newLevel are stored as final values, while st.addAmount is
// added. A win with addAmount 30 raises amount and add_amount_total by 30 and match_total and
// match_win by 1. False means an unknown match, one already settled, or a failed write.
bool Store::settleMatch(int64_t matchId, const Settlement& st, int64_t now) {
  Transaction tx(*db_);
  std::optional<int64_t> pid;
  {
    // The inner block ends this read, and with it the statement, before the updates start.
    Statement owner = db_->prepare("SELECT pid FROM matches WHERE match_id = ?");
    owner.bind(1, matchId);
    if (owner.step()) pid = owner.getInt(0);
  }
  if (!pid) return false;
  // The condition on status makes settling a one-time step: a second call finds no open row,
  // changes nothing and returns below, so the counters move once per match.
  Statement m = db_->prepare(
      "UPDATE matches SET status = ?, result = ?, reason = ?, add_amount = ?, add_exp = ?, settled_tp = ? "
      "WHERE match_id = ? AND status = ?");
  m.bind(1, static_cast<int64_t>(MatchStatus::Settled)).bind(2, st.result).bind(3, st.reason);
  m.bind(4, st.addAmount).bind(5, st.addExp).bind(6, now).bind(7, matchId);
  m.bind(8, static_cast<int64_t>(MatchStatus::Open));
  if (!m.run() || db_->changes() != 1) return false;
  // The account as it is held now, kept up below: the next request of a match reads it again.
  std::optional<Account> held;
  // Copied before the account update, because that write makes the row hook erase the entry. If
  // the account was not cached, held stays empty and the next account() reads the row.
  if (auto it = cache_.accounts.find(*pid); it != cache_.accounts.end()) held = it->second;
  // A loss of 30 lowers amount by 30 but adds 0 to add_amount_total, the same rule as in credit.
  const int64_t credited = st.addAmount > 0 ? st.addAmount : 0;
  Statement a = db_->prepare(
      "UPDATE accounts SET exp = ?, level = ?, amount = amount + ?, add_amount_total = add_amount_total + ?, "
      "match_total = match_total + 1, match_win = match_win + ?, match_lose = match_lose + ?, "
      "match_tie = match_tie + ? WHERE pid = ?");
  a.bind(1, st.newExp).bind(2, st.newLevel).bind(3, st.addAmount).bind(4, credited);
  // Exactly one of the three counters moves for a result of 1, -1 or 0, which keeps match_total
  // equal to win + lose + tie. These values match the ones the third migration counted from older
  // matches.
  a.bind(5, st.result == 1 ? 1 : 0).bind(6, st.result == -1 ? 1 : 0).bind(7, st.result == 0 ? 1 : 0);
  a.bind(8, *pid);
  if (!a.run() || db_->changes() != 1) return false;
  // A match that moves no amount leaves no ledger row.
  if (st.addAmount != 0) {
    Statement led = db_->prepare("INSERT INTO ledger (pid, delta, reason, tp) VALUES (?, ?, 'match', ?)");
    led.bind(1, *pid).bind(2, st.addAmount).bind(3, now);
    if (!led.run()) return false;
  }
  if (!tx.commit()) return false;
  // The same change as the update's, on the copy the row hook dropped. Kept only while nothing
  // else can have moved the row: a rollback of an enclosing transaction drops it again.
  if (held) {
    // These lines must mirror the UPDATE above column by column. A column added there and
    // forgotten here would leave a cached account that differs from its row.
    held->exp = st.newExp;
    held->level = st.newLevel;
    held->amount += st.addAmount;
    held->addAmountTotal += credited;
    ++held->matches.total;
    if (st.result == 1) ++held->matches.win;
    if (st.result == -1) ++held->matches.lose;
    if (st.result == 0) ++held->matches.tie;
    // Stored only after the commit succeeded, so the cache does not hold a settlement that failed.
    cache_.accounts.insert_or_assign(*pid, std::move(*held));
  }
  return true;
}

// Reads the four counters that settleMatch keeps on the account, so the cost does not grow with
// the number of matches played. Open matches are not part of them.
MatchTotals Store::totals(int64_t pid) {
  Statement s = db_->prepare("SELECT match_total, match_win, match_lose, match_tie FROM accounts WHERE pid = ?");
  s.bind(1, pid);
  MatchTotals t;
  if (s.step()) {
    t.total = static_cast<int>(s.getInt(0));
    t.win = static_cast<int>(s.getInt(1));
    t.lose = static_cast<int>(s.getInt(2));
    t.tie = static_cast<int>(s.getInt(3));
  }
  return t;
}

// A missing row reads as 0, so a counter needs no setup and each new day starts from 0 under its
// own key.
int Store::dayCounter(int64_t pid, int64_t day, const std::string& name) {
  Statement s = db_->prepare("SELECT value FROM day_counters WHERE pid = ? AND day = ? AND name = ?");
  s.bind(1, pid).bind(2, day).bind(3, name);
  return s.step() ? static_cast<int>(s.getInt(0)) : 0;
}

// The first call for a pid, day and name inserts delta as the value, and later ones add to it: 2
// and then 3 leave 5. In the update, value is the stored number and excluded.value the new delta.
bool Store::addDayCounter(int64_t pid, int64_t day, const std::string& name, int delta) {
  Statement s = db_->prepare(
      "INSERT INTO day_counters (pid, day, name, value) VALUES (?, ?, ?, ?) "
      "ON CONFLICT(pid, day, name) DO UPDATE SET value = value + excluded.value");
  s.bind(1, pid).bind(2, day).bind(3, name).bind(4, delta);
  return s.run();
}

// Adds up the signed deltas of one player. SUM over no rows is NULL, which COALESCE turns into 0.
int64_t Store::ledgerSum(int64_t pid) {
  Statement s = db_->prepare("SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE pid = ?");
  s.bind(1, pid);
  return s.step() ? s.getInt(0) : 0;
}

// Stores the time of the latest login, which children() shows to the inviting player. The count of
// login days is kept apart, by noteLoginDay.
bool Store::noteLogin(int64_t pid, int64_t now) {
  Statement s = db_->prepare("UPDATE accounts SET last_login_tp = ? WHERE pid = ?");
  s.bind(1, now).bind(2, pid);
  return s.run() && db_->changes() == 1;
}

// Adds delta, which may be negative, to one chosen account column. A new AccountCounter value
// needs its own case, as sql would otherwise still be null when it reaches prepare. These changes
// write no ledger row, FreeAmount included.
bool Store::bump(int64_t pid, AccountCounter counter, int64_t delta) {
  // Fixed statements per column: no column name is ever built from input.
  const char* sql = nullptr;
  switch (counter) {
    case AccountCounter::SignTotal: sql = "UPDATE accounts SET sign_total = sign_total + ? WHERE pid = ?"; break;
    case AccountCounter::RenameCount: sql = "UPDATE accounts SET rename_count = rename_count + ? WHERE pid = ?"; break;
    case AccountCounter::FreeAmount: sql = "UPDATE accounts SET free_amount = free_amount + ? WHERE pid = ?"; break;
    case AccountCounter::FreeWdTotal: sql = "UPDATE accounts SET free_wd_total = free_wd_total + ? WHERE pid = ?"; break;
  }
  Statement s = db_->prepare(sql);
  s.bind(1, delta).bind(2, pid);
  return s.run() && db_->changes() == 1;
}

// The table does not require names to be unique, so a caller that wants them so has to ask
// pidByName first.
bool Store::setName(int64_t pid, const std::string& name) {
  Statement s = db_->prepare("UPDATE accounts SET name = ? WHERE pid = ?");
  s.bind(1, name).bind(2, pid);
  return s.run() && db_->changes() == 1;
}

// An exact match, served by the accounts_by_name index. If several accounts share the name, LIMIT
// 1 returns one of them with no promise which.
std::optional<int64_t> Store::pidByName(const std::string& name) {
  Statement s = db_->prepare("SELECT pid FROM accounts WHERE name = ? LIMIT 1");
  s.bind(1, name);
  if (!s.step()) return std::nullopt;
  return s.getInt(0);
}

// Overwrites both values instead of adding. The level is stored as given, so the caller has to
// pass one that fits exp.
bool Store::setProgress(int64_t pid, int64_t exp, int level) {
  Statement s = db_->prepare("UPDATE accounts SET exp = ?, level = ? WHERE pid = ?");
  s.bind(1, exp).bind(2, level).bind(3, pid);
  return s.run() && db_->changes() == 1;
}

// Takes the name before the account, the reverse of the order in kAccountColumns. Both are
// strings, so swapped arguments would compile.
bool Store::setPayAccount(int64_t pid, const std::string& apName, const std::string& apAccount) {
  Statement s = db_->prepare("UPDATE accounts SET ap_name = ?, ap_account = ? WHERE pid = ?");
  s.bind(1, apName).bind(2, apAccount).bind(3, pid);
  return s.run() && db_->changes() == 1;
}

// Notes that a video is pending at a position, to be used up by takeVideo. A second call for the
// same position renews the time and adds no second entry.
bool Store::putVideo(int64_t pid, int position, int64_t now) {
  // Clears expired rows of all players, not just this one, so the table stays small without a
  // separate clean-up. The cutoff is the complement of takeVideo's: with now 1000 and a lifetime
  // of 600, a row of 399 is deleted here and one of 400 can still be taken.
  Statement expired = db_->prepare("DELETE FROM pending_videos WHERE tp < ?");
  expired.bind(1, now - kPendingVideoSeconds);
  if (!expired.run()) return false;
  Statement s = db_->prepare(
      "INSERT INTO pending_videos (pid, position, tp) VALUES (?, ?, ?) "
      "ON CONFLICT(pid, position) DO UPDATE SET tp = excluded.tp");
  s.bind(1, pid).bind(2, position).bind(3, now);
  return s.run();
}

// The delete is both the test and the use: a row that is there and still in time is removed and
// gives true, so one putVideo allows one take. A missing, used or expired entry gives false.
bool Store::takeVideo(int64_t pid, int position, int64_t now) {
  Statement s = db_->prepare("DELETE FROM pending_videos WHERE pid = ? AND position = ? AND tp >= ?");
  s.bind(1, pid).bind(2, position).bind(3, now - kPendingVideoSeconds);
  return s.run() && db_->changes() == 1;
}

// Counts rows as they lie in the table, so expired ones are included until the next putVideo
// removes them.
int64_t Store::pendingVideoCount() {
  Statement s = db_->prepare("SELECT COUNT(*) FROM pending_videos");
  return s.step() ? s.getInt(0) : 0;
}

// nullopt tells "never set" apart from a stored value of 0.
std::optional<int64_t> Store::mark(int64_t pid, const std::string& kind, int64_t key) {
  Statement s = db_->prepare("SELECT value FROM marks WHERE pid = ? AND kind = ? AND key = ?");
  s.bind(1, pid).bind(2, kind).bind(3, key);
  if (!s.step()) return std::nullopt;
  return s.getInt(0);
}

// A repeated call replaces the value and time, unlike addDayCounter, which adds.
bool Store::setMark(int64_t pid, const std::string& kind, int64_t key, int64_t value, int64_t now) {
  Statement s = db_->prepare(
      "INSERT INTO marks (pid, kind, key, value, tp) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT(pid, kind, key) DO UPDATE SET value = excluded.value, tp = excluded.tp");
  s.bind(1, pid).bind(2, kind).bind(3, key).bind(4, value).bind(5, now);
  return s.run();
}

// Returns the key and value pairs of one kind in rising key order, which the primary key (pid,
// kind, key) supplies without a sort. The result is empty when nothing was marked.
std::vector<std::pair<int64_t, int64_t>> Store::marks(int64_t pid, const std::string& kind) {
  Statement s = db_->prepare("SELECT key, value FROM marks WHERE pid = ? AND kind = ? ORDER BY key");
  s.bind(1, pid).bind(2, kind);
  std::vector<std::pair<int64_t, int64_t>> out;
  while (s.step()) out.emplace_back(s.getInt(0), s.getInt(1));
  return out;
}

// nullopt means that nothing was saved yet for this kind, which leaves the starting values to the
// caller.
std::optional<Opening> Store::opening(int64_t pid, const std::string& kind) {
  Statement s =
      db_->prepare("SELECT day, rem_count, rec_time, recover_time FROM openings WHERE pid = ? AND kind = ?");
  s.bind(1, pid).bind(2, kind);
  if (!s.step()) return std::nullopt;
  // Filled by position, so the order of the selected columns has to follow the order of Opening's
  // fields.
  return Opening{s.getInt(0), static_cast<int>(s.getInt(1)), s.getInt(2), s.getInt(3)};
}

// Writes the whole record, replacing all four values of an earlier one. To change one field, read
// it with opening(), alter it and save it back.
bool Store::saveOpening(int64_t pid, const std::string& kind, const Opening& o) {
  Statement s = db_->prepare(
      "INSERT INTO openings (pid, kind, day, rem_count, rec_time, recover_time) VALUES (?, ?, ?, ?, ?, ?) "
      "ON CONFLICT(pid, kind) DO UPDATE SET day = excluded.day, rem_count = excluded.rem_count, "
      "rec_time = excluded.rec_time, recover_time = excluded.recover_time");
  s.bind(1, pid).bind(2, kind).bind(3, o.day).bind(4, o.remCount).bind(5, o.recTime).bind(6, o.recoverTime);
  return s.run();
}

// The same walk over matches_by_settled as in openMatchOf, with the other status. Of matches 7 and
// 9 settled at the same time, 9 is returned.
std::optional<MatchRecord> Store::lastSettledMatch(int64_t pid) {
  Statement s = db_->prepare(std::string("SELECT ") + kMatchColumns +
                             " FROM matches WHERE pid = ? AND status = ? ORDER BY settled_tp DESC, match_id DESC "
                             "LIMIT 1");
  s.bind(1, pid).bind(2, static_cast<int64_t>(MatchStatus::Settled));
  if (!s.step()) return std::nullopt;
  return readMatch(s);
}

// Succeeds once per match: the flag is tested and set in one statement, so a second call returns
// false, as does an unknown id. The status of the match is not tested, and no amount is paid here.
bool Store::takeMatchReward(int64_t matchId) {
  Statement s = db_->prepare("UPDATE matches SET reward_taken = 1 WHERE match_id = ? AND reward_taken = 0");
  s.bind(1, matchId);
  return s.run() && db_->changes() == 1;
}

// Stores the record and returns its new id; w.id is not read. The balance and the ledger are not
// touched, so the deduction is a separate call.
std::optional<int64_t> Store::addWithdrawal(const Withdrawal& w) {
  Statement s = db_->prepare(
      "INSERT INTO withdrawals (pid, opt_id, t, amount, code, method, status, tp) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  s.bind(1, w.pid).bind(2, w.optId).bind(3, w.t).bind(4, w.amount).bind(5, w.code).bind(6, w.method);
  s.bind(7, w.status).bind(8, w.tp);
  if (!s.run()) return std::nullopt;
  return db_->lastInsertId();
}

// Newest first, since ids rise with each insert. The columns are read by position in the order of
// this SELECT.
std::vector<Withdrawal> Store::withdrawals(int64_t pid) {
  Statement s = db_->prepare(
      "SELECT id, pid, opt_id, t, amount, code, method, status, tp FROM withdrawals WHERE pid = ? "
      "ORDER BY id DESC");
  s.bind(1, pid);
  std::vector<Withdrawal> out;
  while (s.step()) {
    Withdrawal w;
    w.id = s.getInt(0);
    w.pid = s.getInt(1);
    w.optId = static_cast<int>(s.getInt(2));
    w.t = static_cast<int>(s.getInt(3));
    w.amount = s.getInt(4);
    w.code = s.getText(5);
    w.method = s.getText(6);
    w.status = static_cast<int>(s.getInt(7));
    w.tp = s.getInt(8);
    out.push_back(std::move(w));
  }
  return out;
}

// Counts the player's withdrawals of one option whatever their status.
int Store::withdrawalCount(int64_t pid, int optId) {
  Statement s = db_->prepare("SELECT COUNT(*) FROM withdrawals WHERE pid = ? AND opt_id = ?");
  s.bind(1, pid).bind(2, optId);
  return s.step() ? static_cast<int>(s.getInt(0)) : 0;
}

// Links a player to an inviter once: parent_pid 0 stands for "no parent", and a player who has one
// matches no row. The account and the invites row are written in one transaction, as both hold the
// link.
bool Store::setParent(int64_t pid, int64_t parent, int64_t now) {
  Transaction tx(*db_);
  Statement upd =
      db_->prepare("UPDATE accounts SET parent_pid = ?, invite_tp = ? WHERE pid = ? AND parent_pid = 0");
  upd.bind(1, parent).bind(2, now).bind(3, pid);
  if (!upd.run() || db_->changes() != 1) return false;
  // Numbers the children of each parent from 1. An aggregate without GROUP BY yields a row even
  // when the parent has no invites, so the first child gets 0 + 1; after 1 and 2 the next is 3.
  // The parent is bound twice, as the value to store and as the filter for MAX.
  Statement ins = db_->prepare(
      "INSERT INTO invites (child, parent, idx, invite_tp) "
      "SELECT ?, ?, COALESCE(MAX(idx), 0) + 1, ? FROM invites WHERE parent = ?");
  ins.bind(1, pid).bind(2, parent).bind(3, now).bind(4, parent);
  return ins.run() && tx.commit();
}

// Pages through the invited players by idx, with fromIdx included: fromIdx 1 and limit 20 give 1
// to 20, and the next page starts at 21. Name, last login and match count come from the child's
// account as it is now, not as it was at the invitation.
std::vector<InviteChild> Store::children(int64_t parent, int fromIdx, int limit) {
  Statement s = db_->prepare(
      "SELECT i.idx, a.pid, a.name, i.invite_tp, a.last_login_tp, a.match_total "
      "FROM invites i JOIN accounts a ON a.pid = i.child WHERE i.parent = ? AND i.idx >= ? ORDER BY i.idx LIMIT ?");
  s.bind(1, parent).bind(2, fromIdx).bind(3, limit);
  std::vector<InviteChild> out;
  while (s.step())
    out.push_back(InviteChild{static_cast<int>(s.getInt(0)), s.getInt(1), s.getText(2), s.getInt(3), s.getInt(4),
                              static_cast<int>(s.getInt(5))});
  return out;
}

// Counts the invited players with at least matchTotal settled matches, using the counter on each
// account instead of counting match rows.
int Store::childrenWithMatches(int64_t parent, int matchTotal) {
  Statement s = db_->prepare(
      "SELECT COUNT(*) FROM invites i JOIN accounts a ON a.pid = i.child WHERE i.parent = ? AND a.match_total >= ?");
  s.bind(1, parent).bind(2, matchTotal);
  return s.step() ? static_cast<int>(s.getInt(0)) : 0;
}

// The owner is the pid argument, and the id is assigned by the table, so an id set in m has no
// effect.
std::optional<int64_t> Store::addMail(int64_t pid, const Mail& m) {
  Statement s = db_->prepare(
      "INSERT INTO mails (pid, t, status, tp, title, content, attachment) VALUES (?, ?, ?, ?, ?, ?, ?)");
  s.bind(1, pid).bind(2, m.t).bind(3, m.status).bind(4, m.tp).bind(5, m.title).bind(6, m.content);
  s.bind(7, m.attachment);
  if (!s.run()) return std::nullopt;
  return db_->lastInsertId();
}

namespace {
// readMail depends on this order. pid is left out, because both readers already filter by it.
constexpr const char* kMailColumns = "id, t, status, tp, title, content, attachment";
// Builds the Mail by position, so the selected columns and the fields of Mail have to stay in
// step.
Mail readMail(const Statement& s) {
  return Mail{s.getInt(0), static_cast<int>(s.getInt(1)), static_cast<int>(s.getInt(2)), s.getInt(3),
              s.getText(4), s.getText(5), s.getText(6)};
}
}  // namespace

// Newest first, by falling id.
std::vector<Mail> Store::mails(int64_t pid) {
  Statement s = db_->prepare(std::string("SELECT ") + kMailColumns + " FROM mails WHERE pid = ? ORDER BY id DESC");
  s.bind(1, pid);
  std::vector<Mail> out;
  while (s.step()) out.push_back(readMail(s));
  return out;
}

// Both the pid and the id must match, so the id of another player's mail gives nullopt, just like
// one that does not exist.
std::optional<Mail> Store::mail(int64_t pid, int64_t mailId) {
  Statement s = db_->prepare(std::string("SELECT ") + kMailColumns + " FROM mails WHERE pid = ? AND id = ?");
  s.bind(1, pid).bind(2, mailId);
  if (!s.step()) return std::nullopt;
  return readMail(s);
}

// Bound to the owner as mail() is. Any status may replace any other, and setting the present one
// again still returns true.
bool Store::setMailStatus(int64_t pid, int64_t mailId, int status) {
  Statement s = db_->prepare("UPDATE mails SET status = ? WHERE pid = ? AND id = ?");
  s.bind(1, status).bind(2, pid).bind(3, mailId);
  return s.run() && db_->changes() == 1;
}

// Counts mails that still want attention: those of status 0, and those of status 1 that carry an
// attachment, where '[]' counts as none. Of a mail with status 0, one with status 1 and '[]', and
// one with status 1 and a filled list, two are counted.
int Store::unreadMails(int64_t pid) {
  Statement s = db_->prepare("SELECT COUNT(*) FROM mails WHERE pid = ? AND (status = 0 OR (status = 1 AND attachment NOT IN ('', '[]')))");
  s.bind(1, pid);
  return s.step() ? static_cast<int>(s.getInt(0)) : 0;
}

// Each call adds a row, so the same text sent twice is kept twice.
bool Store::addFeedback(int64_t pid, const std::string& content, int64_t now) {
  Statement s = db_->prepare("INSERT INTO feedback (pid, content, tp) VALUES (?, ?, ?)");
  s.bind(1, pid).bind(2, content).bind(3, now);
  return s.run();
}

// svr_ticket is unique, so this finds at most one user. It is the way back from the ticket that
// createSdkUser gave out.
std::optional<SdkUser> Store::sdkUserByServerTicket(const std::string& svrTicket) {
  Statement s = db_->prepare("SELECT uuid, svr_ticket FROM sdk_users WHERE svr_ticket = ?");
  s.bind(1, svrTicket);
  if (!s.step()) return std::nullopt;
  return SdkUser{s.getText(0), s.getText(1)};
}

// Looks up by the pair, since the same ticket text may occur on two platforms and then means two
// users.
std::optional<SdkUser> Store::sdkUserByHostTicket(const std::string& platform, const std::string& ticket) {
  Statement s = db_->prepare("SELECT uuid, svr_ticket FROM sdk_users WHERE platform = ? AND ticket = ?");
  s.bind(1, platform).bind(2, ticket);
  if (!s.step()) return std::nullopt;
  return SdkUser{s.getText(0), s.getText(1)};
}

// Draws the uuid and the server ticket separately, so neither can be derived from the other. The
// pair of platform and ticket is unique: a second call for it returns nullopt, and
// sdkUserByHostTicket finds the existing user.
std::optional<SdkUser> Store::createSdkUser(const std::string& platform, const std::string& ticket, int64_t now) {
  SdkUser u{randomSession(), randomSession()};
  // An empty value means that randomSession failed; storing it would give the user an empty
  // ticket.
  if (u.uuid.empty() || u.svrTicket.empty()) return std::nullopt;
  Statement s = db_->prepare(
      "INSERT INTO sdk_users (uuid, platform, ticket, svr_ticket, created_tp) VALUES (?, ?, ?, ?, ?)");
  s.bind(1, u.uuid).bind(2, platform).bind(3, ticket).bind(4, u.svrTicket).bind(5, now);
  if (!s.run()) return std::nullopt;
  return u;
}

// Keeps one row per post with the number of its events, not the events themselves.
bool Store::addStatPost(int64_t uid, int events, int64_t now) {
  Statement s = db_->prepare("INSERT INTO stat_posts (uid, events, tp) VALUES (?, ?, ?)");
  s.bind(1, uid).bind(2, events).bind(3, now);
  return s.run();
}

// Sums events and not rows: posts of 3 and 5 give 8. An empty table gives 0.
int64_t Store::statEventTotal() {
  Statement s = db_->prepare("SELECT COALESCE(SUM(events), 0) FROM stat_posts");
  return s.step() ? s.getInt(0) : 0;
}

}  // namespace devserver
