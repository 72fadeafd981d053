#pragma once
// A thin RAII layer over SQLite: one connection, prepared statements with bound values only,
// and schema migrations applied by version number (PRAGMA user_version).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace devserver {

class Statement {
 public:
  Statement() = default;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  bool valid() const { return stmt_ != nullptr; }
  // Parameters are numbered from 1, as SQLite numbers them.
  Statement& bind(int index, int64_t value);
  Statement& bind(int index, std::string_view value);
  Statement& bindNull(int index);
  // true while a row is available; false at the end or on failure (see failed()).
  bool step();
  // Runs to completion; false on failure.
  bool run();
  void reset();
  bool failed() const { return failed_; }

  int columnCount() const;
  int64_t getInt(int column) const;
  std::string getText(int column) const;
  bool isNull(int column) const;

 private:
  friend class Database;
  // inUse set: the statement is lent from the connection's cache and goes back to it, reset.
  Statement(sqlite3_stmt* stmt, bool* inUse) : stmt_(stmt), inUse_(inUse) {}
  void release();
  sqlite3_stmt* stmt_ = nullptr;
  bool* inUse_ = nullptr;
  bool failed_ = false;
};

class Database {
 public:
  // What a cache kept over this connection hears: a row of a rowid table was written by this
  // connection, or anything it holds may be out of date (a rollback, another connection's commit).
  class Listener {
   public:
    virtual void rowWritten(std::string_view table, int64_t rowid) = 0;
    virtual void allStale() = 0;

   protected:
    ~Listener() = default;
  };

  // ":memory:" opens a private in-memory database.
  static std::unique_ptr<Database> open(const std::string& path, std::string* error = nullptr);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // A statement of fixed text; values always go through bind(). Compiled once per connection and
  // reused: the text is the key, so a statement in use while its text is asked for again gets a
  // fresh one of its own.
  Statement prepare(std::string_view sql);
  // For fixed schema text only, never for text that came from a request.
  bool exec(const char* sql);
  // Savepoints, so that a request can wrap several store operations that each keep their own.
  // The outermost one first looks whether another connection wrote since (see setListener).
  bool begin();
  bool commit() { return prepare("RELEASE tx").run(); }
  bool rollback();
  bool inTransaction() const;

  // One listener at a time (nullptr: none); it must outlive the connection or be taken off.
  void setListener(Listener* listener);
  // Tells the listener that all is stale when a connection other than this one committed since
  // the last look. A private in-memory database has no other connection and never looks.
  void lookForOtherWriters();

  int64_t lastInsertId() const;
  int changes() const;
  std::string lastError() const;

  int userVersion();
  // migrations[i] brings the schema from version i to i + 1; each runs in its own transaction.
  bool migrate(const std::vector<const char*>& migrations);

  // A file in WAL mode copies its log back into the database on a thread of its own, with a
  // connection of its own, so that a commit never waits for the disk: when the log has grown by
  // kCheckpointPages, and at least every kCheckpointEvery while anything is in it. False (and
  // the connection checkpoints itself, as SQLite does by default) when that cannot be set up.
  static constexpr int kCheckpointPages = 1000;
  static constexpr int kCheckpointEveryMs = 1000;
  bool checkpointInBackground();

 private:
  class Checkpointer;
  Database(sqlite3* db, std::string path);
  struct Cached {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  sqlite3* db_ = nullptr;
  std::string path_;
  bool shared_ = false;  // a file, which other connections may write too
  std::unique_ptr<Checkpointer> checkpointer_;
  int64_t dataVersion_ = -1;
  Listener* listener_ = nullptr;
  std::unordered_map<std::string, Cached, TextHash, std::equal_to<>> cache_;
};

// Commits on commit(); rolls back when left without it. Nests: an inner commit only joins the
// outer one, and the outer rollback undoes it.
class Transaction {
 public:
  explicit Transaction(Database& db) : db_(db), open_(db.begin()) {}
  ~Transaction() {
    if (open_) db_.rollback();
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  // A commit that fails (a full disk, say) rolls back, so no transaction is left open.
  bool commit() {
    if (!open_) return false;
    open_ = false;
    if (db_.commit()) return true;
    db_.rollback();
    return false;
  }

 private:
  Database& db_;
  bool open_;
};

}  // namespace devserver
