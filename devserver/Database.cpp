#include "devserver/Database.h"

#include <sqlite3.h>

#include <string>
#include <utility>

namespace devserver {

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), inUse_(std::exchange(other.inUse_, nullptr)), failed_(other.failed_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    release();
    stmt_ = std::exchange(other.stmt_, nullptr);
    inUse_ = std::exchange(other.inUse_, nullptr);
    failed_ = other.failed_;
  }
  return *this;
}

Statement::~Statement() { release(); }

void Statement::release() {
  if (!stmt_) return;
  if (inUse_) {
    // Back to the cache: a reset statement holds no read open and no values of this use.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    *inUse_ = false;
  } else {
    sqlite3_finalize(stmt_);
  }
  stmt_ = nullptr;
  inUse_ = nullptr;
}

Statement& Statement::bind(int index, int64_t value) {
  if (!stmt_ || sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) failed_ = true;
  return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
  if (!stmt_ ||
      sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    failed_ = true;
  return *this;
}

Statement& Statement::bindNull(int index) {
  if (!stmt_ || sqlite3_bind_null(stmt_, index) != SQLITE_OK) failed_ = true;
  return *this;
}

bool Statement::step() {
  if (!stmt_ || failed_) return false;
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) failed_ = true;
  return false;
}

bool Statement::run() {
  while (step()) {
  }
  return !failed_;
}

void Statement::reset() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  failed_ = false;
}

int Statement::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

int64_t Statement::getInt(int column) const { return stmt_ ? sqlite3_column_int64(stmt_, column) : 0; }

std::string Statement::getText(int column) const {
  if (!stmt_) return {};
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

bool Statement::isNull(int column) const { return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::unique_ptr<Database> Database::open(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    if (error) *error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<Database> result(new Database(db));
  result->exec("PRAGMA foreign_keys = ON");
  // A commit in WAL mode is a write into the log, handed to the operating system before it
  // returns: a crash of the process loses no acknowledged commit. NORMAL syncs the log only at
  // checkpoints, so a power loss or a crash of the system may roll back the commits since the
  // last one (never corrupting the file). In memory both pragmas do nothing.
  result->exec("PRAGMA journal_mode = WAL");
  result->exec("PRAGMA synchronous = NORMAL");
  return result;
}

Database::~Database() {
  for (auto& [text, cached] : cache_) sqlite3_finalize(cached.stmt);
  sqlite3_close(db_);
}

Statement Database::prepare(std::string_view sql) {
  auto it = cache_.find(sql);
  if (it != cache_.end() && !it->second.inUse) {
    it->second.inUse = true;
    return Statement(it->second.stmt, &it->second.inUse);
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    Statement failed;
    failed.failed_ = true;
    return failed;
  }
  if (it != cache_.end()) return Statement(stmt, nullptr);  // the cached one is busy: a private copy
  Cached& cached = cache_.emplace(std::string(sql), Cached{stmt, true}).first->second;
  return Statement(stmt, &cached.inUse);
}

bool Database::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Database::changes() const { return sqlite3_changes(db_); }
std::string Database::lastError() const { return sqlite3_errmsg(db_); }

int Database::userVersion() {
  Statement s = prepare("PRAGMA user_version");
  return s.step() ? static_cast<int>(s.getInt(0)) : -1;
}

bool Database::migrate(const std::vector<const char*>& migrations) {
  int version = userVersion();
  if (version < 0 || version > static_cast<int>(migrations.size())) return false;
  for (int v = version; v < static_cast<int>(migrations.size()); ++v) {
    Transaction tx(*this);
    if (!exec(migrations[static_cast<size_t>(v)])) return false;
    // PRAGMA takes no bound parameters; the number is ours, not input.
    std::string setVersion = "PRAGMA user_version = " + std::to_string(v + 1);
    if (!exec(setVersion.c_str()) || !tx.commit()) return false;
  }
  return true;
}

}  // namespace devserver
