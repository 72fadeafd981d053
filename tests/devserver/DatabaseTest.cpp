// The connection layer and the store's memory of accounts and sessions: statements lent from
// the cache come back clean after a failure, a failed commit leaves no transaction open, and
// what the store answers from memory is what the file holds after every kind of write.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "devserver/Database.h"
#include "devserver/Store.h"

namespace dstest {
namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = fs::temp_directory_path() / ("junqi-db-" + std::to_string(::getpid()) + ".sqlite");
    removeFiles();
  }
  void TearDown() override { removeFiles(); }
  void removeFiles() {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
  }
  fs::path file;
};

TEST(DatabaseTest, CachedStatementFailingOnceWorksForTheNextUse) {
  auto db = devserver::Database::open(":memory:");
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->exec("CREATE TABLE t (k TEXT PRIMARY KEY, v INTEGER NOT NULL)"));
  const char* insert = "INSERT INTO t (k, v) VALUES (?, ?)";
  {
    auto s = db->prepare(insert);
    EXPECT_TRUE(s.bind(1, "a").bind(2, 1).run());
  }
  {
    auto s = db->prepare(insert);  // the same statement, lent again
    EXPECT_FALSE(s.bind(1, "a").bind(2, 2).run());
    EXPECT_TRUE(s.failed());
  }
  {
    // Back from a failure: no error, no value of the failed use left bound.
    auto s = db->prepare(insert);
    EXPECT_FALSE(s.failed());
    EXPECT_FALSE(s.bind(1, "b").run());  // v left unbound is NULL, which the table refuses
    auto again = db->prepare(insert);    // asked while the first is still out: a copy of its own
    EXPECT_TRUE(again.bind(1, "b").bind(2, 3).run());
  }
  auto read = db->prepare("SELECT group_concat(k || v, '') FROM t");
  ASSERT_TRUE(read.step());
  EXPECT_EQ(read.getText(0), "a1b3");
}

TEST(DatabaseTest, CommitThatFailsRollsBackAndLeavesNoTransactionOpen) {
  auto db = devserver::Database::open(":memory:");
  ASSERT_TRUE(db);
  // A deferred key is checked only when the outermost savepoint is released.
  ASSERT_TRUE(db->exec("CREATE TABLE p (id INTEGER PRIMARY KEY);"
                       "CREATE TABLE c (p INTEGER REFERENCES p(id) DEFERRABLE INITIALLY DEFERRED)"));
  {
    devserver::Transaction tx(*db);
    ASSERT_TRUE(db->prepare("INSERT INTO c (p) VALUES (7)").run());  // checked only at the commit
    EXPECT_FALSE(tx.commit());
  }
  EXPECT_FALSE(db->inTransaction());
  auto count = db->prepare("SELECT COUNT(*) FROM c");
  ASSERT_TRUE(count.step());
  EXPECT_EQ(count.getInt(0), 0);
  // The next transaction is a transaction of its own, not one nested in a leftover.
  {
    devserver::Transaction tx(*db);
    ASSERT_TRUE(db->prepare("INSERT INTO p (id) VALUES (7)").run());
    ASSERT_TRUE(db->prepare("INSERT INTO c (p) VALUES (7)").run());
    EXPECT_TRUE(tx.commit());
  }
  EXPECT_FALSE(db->inTransaction());
}

// Reads the account straight from the file, past any memory of the store.
int64_t amountInFile(const fs::path& file, int64_t pid) {
  auto db = devserver::Database::open(file.string());
  auto s = db->prepare("SELECT amount FROM accounts WHERE pid = ?");
  s.bind(1, pid);
  return s.step() ? s.getInt(0) : -1;
}

TEST_F(FileTest, AccountAndSessionFromMemoryAreWhatTheFileHolds) {
  std::string error;
  auto store = devserver::Store::open(file.string(), &error);
  ASSERT_TRUE(store) << error;
  auto pid = store->createAccount("udid:memory", devserver::Account{});
  ASSERT_TRUE(pid);
  std::string session = store->issueSession(*pid, 1).value_or("");
  EXPECT_EQ(store->sessionOf(*pid), session);
  EXPECT_EQ(store->account(*pid)->amount, 0);

  // Writes of every path: the store's own, a settlement, and statements it runs for others.
  ASSERT_TRUE(store->credit(*pid, 40, "test", 1));
  EXPECT_EQ(store->account(*pid)->amount, 40);
  auto match = store->createMatch(*pid, 1, 1);
  ASSERT_TRUE(store->settleMatch(*match, devserver::Settlement{1, 1, 5, 3, 3, 1}, 2));
  auto a = store->account(*pid);
  EXPECT_EQ(a->amount, 45);
  EXPECT_EQ(a->exp, 3);
  EXPECT_EQ(a->matches.total, 1);
  ASSERT_TRUE(store->bump(*pid, devserver::AccountCounter::SignTotal, 2));
  EXPECT_EQ(store->account(*pid)->signTotal, 2);
  ASSERT_TRUE(store->setName(*pid, "renamed"));
  EXPECT_EQ(store->account(*pid)->name, "renamed");

  // Rolled back: neither the money nor the new session stays, in the file or in memory.
  {
    devserver::Transaction tx = store->transaction();
    ASSERT_TRUE(store->credit(*pid, 1000, "test", 3));
    EXPECT_EQ(store->account(*pid)->amount, 1045);
    ASSERT_TRUE(store->issueSession(*pid, 3));
    EXPECT_NE(store->sessionOf(*pid), session);
  }
  EXPECT_EQ(store->account(*pid)->amount, 45);
  EXPECT_EQ(amountInFile(file, *pid), 45);
  EXPECT_EQ(store->sessionOf(*pid), session);

  // An inner transaction rolled back inside an outer one that commits: only the outer write stays,
  // although the inner one was read (and so remembered) before its rollback.
  {
    devserver::Transaction outer = store->transaction();
    ASSERT_TRUE(store->credit(*pid, 5, "test", 4));
    {
      devserver::Transaction inner = store->transaction();
      ASSERT_TRUE(store->credit(*pid, 1000, "test", 4));
      EXPECT_EQ(store->account(*pid)->amount, 1050);
    }
    EXPECT_EQ(store->account(*pid)->amount, 50);
    EXPECT_TRUE(outer.commit());
  }
  EXPECT_EQ(store->account(*pid)->amount, 50);
  EXPECT_EQ(amountInFile(file, *pid), 50);

  // Another connection's commit is seen at the next read, inside a transaction or outside one.
  auto other = devserver::Database::open(file.string());
  ASSERT_TRUE(other);
  auto otherWrites = [&](const char* sql) {
    auto s = other->prepare(sql);
    return s.bind(1, *pid).run();
  };
  ASSERT_TRUE(otherWrites("UPDATE accounts SET amount = 777 WHERE pid = ?"));
  {
    devserver::Transaction tx = store->transaction();
    EXPECT_EQ(store->account(*pid)->amount, 777);
  }
  ASSERT_TRUE(otherWrites("UPDATE sessions SET session = 'elsewhere' WHERE pid = ?"));
  EXPECT_EQ(store->sessionOf(*pid), "elsewhere");
  ASSERT_TRUE(otherWrites("UPDATE accounts SET amount = 778 WHERE pid = ?"));
  EXPECT_EQ(store->account(*pid)->amount, 778);

  // What another connection has not committed is never seen, and nothing of it stays behind.
  ASSERT_TRUE(other->begin());
  ASSERT_TRUE(otherWrites("UPDATE accounts SET amount = 999 WHERE pid = ?"));
  EXPECT_EQ(store->account(*pid)->amount, 778);
  ASSERT_TRUE(other->rollback());
  EXPECT_EQ(store->account(*pid)->amount, 778);
  other.reset();

  EXPECT_FALSE(store->sessionOf(*pid + 1));
  EXPECT_FALSE(store->account(*pid + 1));
}

}  // namespace
}  // namespace dstest
