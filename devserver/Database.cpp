#include "devserver/Database.h"

#include <sqlite3.h>

#include <string>
#include <utility>

namespace devserver {

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), failed_(other.failed_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
    failed_ = other.failed_;
  }
  return *this;
}

Statement::~Statement() {
  if (stmt_) sqlite3_finalize(stmt_);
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
  // A crash of the dev server should not lose settled matches.
  result->exec("PRAGMA synchronous = FULL");
  return result;
}

Database::~Database() { sqlite3_close(db_); }

Statement Database::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
    Statement failed;
    failed.failed_ = true;
    return failed;
  }
  return Statement(stmt);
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
