#include "devserver/Database.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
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

namespace {

// Before the library's first use: the allocator's statistics take a global lock on every
// allocation, and this server reads none of them.
void configureLibrary() {
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)configured;
}

}  // namespace

std::unique_ptr<Database> Database::open(const std::string& path, std::string* error) {
  configureLibrary();
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    if (error) *error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<Database> result(new Database(db, path));
  if (path == ":memory:") result->exec("PRAGMA page_size = 1024");
  result->exec("PRAGMA foreign_keys = ON");
  // A commit in WAL mode is a write into the log, handed to the operating system before it
  // returns: a crash of the process loses no acknowledged commit. NORMAL syncs the log only at
  // checkpoints, so a power loss or a crash of the system may roll back the commits since the
  // last one (never corrupting the file). In memory both pragmas do nothing.
  result->exec("PRAGMA journal_mode = WAL");
  result->exec("PRAGMA synchronous = NORMAL");
  return result;
}

// Owns the second connection and its thread. The loop's connection only says that the log grew
// (under the mutex, nothing else); a checkpoint of this kind never blocks that connection's commits.
class Database::Checkpointer {
 public:
  explicit Checkpointer(sqlite3* db) : db_(db), thread_([this] { run(); }) {}
  ~Checkpointer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    sqlite3_close(db_);
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  void logGrew(int pages) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      written_ = true;
      if (pages < kCheckpointPages) return;
      due_ = true;
    }
    wake_.notify_one();
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      wake_.wait_for(lock, std::chrono::milliseconds(kCheckpointEveryMs), [this] { return stopping_ || due_; });
      if (stopping_) break;
      if (!written_) continue;
      due_ = written_ = false;
      lock.unlock();
      // Passive: copies what no reader still needs and gives way to everyone; a commit meanwhile
      // only asks for the next one.
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
  }

  sqlite3* db_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool due_ = false;
  bool written_ = false;
  std::thread thread_;  // last: it starts running once everything above is set
};

Database::Database(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)), shared_(path_ != ":memory:") {}

bool Database::checkpointInBackground() {
  if (!shared_ || checkpointer_) return checkpointer_ != nullptr;
  sqlite3* second = nullptr;
  if (sqlite3_open_v2(path_.c_str(), &second, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close(second);
    return false;
  }
  sqlite3_busy_timeout(second, 100);
  checkpointer_ = std::make_unique<Checkpointer>(second);
  // Replaces the automatic checkpoint, which would copy the log back inside a commit.
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int pages) {
        static_cast<Checkpointer*>(self)->logGrew(pages);
        return SQLITE_OK;
      },
      checkpointer_.get());
  return true;
}

Database::~Database() {
  setListener(nullptr);
  if (checkpointer_) {
    sqlite3_wal_hook(db_, nullptr, nullptr);
    checkpointer_.reset();
  }
  for (auto& [text, cached] : cache_) sqlite3_finalize(cached.stmt);
  sqlite3_close(db_);
}

bool Database::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

bool Database::begin() {
  bool outermost = !inTransaction();
  if (!prepare("SAVEPOINT tx").run()) return false;
  // Inside the transaction, so that what the look finds is what the request reads.
  if (outermost) lookForOtherWriters();
  return true;
}

bool Database::rollback() {
  bool ok = prepare("ROLLBACK TO tx").run() && prepare("RELEASE tx").run();
  // Rows read since the savepoint may have been read as this transaction had left them.
  if (listener_) listener_->allStale();
  return ok;
}

void Database::lookForOtherWriters() {
  if (!shared_ || !listener_) return;
  // Moves only for commits of other connections, never for this one's own.
  Statement s = prepare("PRAGMA data_version");
  int64_t version = s.step() ? s.getInt(0) : -1;
  if (version != dataVersion_ || version < 0) {
    if (dataVersion_ >= 0 || version < 0) listener_->allStale();
    dataVersion_ = version;
  }
}

void Database::setListener(Listener* listener) {
  listener_ = listener;
  dataVersion_ = -1;
  if (!listener) {
    sqlite3_update_hook(db_, nullptr, nullptr);
    sqlite3_rollback_hook(db_, nullptr, nullptr);
    return;
  }
  // Called for every row this connection inserts, updates or deletes in a rowid table.
  sqlite3_update_hook(
      db_,
      [](void* self, int, const char*, const char* table, sqlite3_int64 rowid) {
        static_cast<Database*>(self)->listener_->rowWritten(table, rowid);
      },
      this);
  // Called for rollbacks of whole transactions, also those SQLite makes after an I/O error.
  sqlite3_rollback_hook(
      db_, [](void* self) { static_cast<Database*>(self)->listener_->allStale(); }, this);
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
