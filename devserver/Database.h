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
  bool begin() { return prepare("SAVEPOINT tx").run(); }
  bool commit() { return prepare("RELEASE tx").run(); }
  bool rollback() { return prepare("ROLLBACK TO tx").run() && prepare("RELEASE tx").run(); }

  int64_t lastInsertId() const;
  int changes() const;
  std::string lastError() const;

  int userVersion();
  // migrations[i] brings the schema from version i to i + 1; each runs in its own transaction.
  bool migrate(const std::vector<const char*>& migrations);

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  struct Cached {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  sqlite3* db_ = nullptr;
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
  bool commit() {
    if (!open_) return false;
    open_ = false;
    return db_.commit();
  }

 private:
  Database& db_;
  bool open_;
};

}  // namespace devserver
