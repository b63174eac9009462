// Writes that fail on a full disk, writes that must land together, adds that another writer
// cannot split, and one store per file.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <climits>
#include <map>
#include <optional>
#include <string>

#include "platform/store/settings_store.h"
#include "tests/platform/store/store_fixture.h"
#include "tests/support/small_disk.h"
#include "tests/support/tied_child.h"

namespace {

using namespace storetest;

// A failed add or raise returns false but stays pending and is saved with the next successful
// write. A failed exchange, set or remove is dropped for good.
TEST(StoreWrites, OnAFullDiskNothingSavedIsLostAndFailedAddsAreSavedWithTheNextWrite) {
  sdtest::SmallDisk disk;
  RecordProperty("disk", disk.is_tmpfs() ? "tmpfs" : "file size limit");
  const std::string path = disk.file("settings.db");
  auto store = open_clean(path);
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->set_int("coins", 100));
  ASSERT_TRUE(store->set_int("levels", 3));
  disk.fill();

  const struct {
    const char* what;
    bool (*write)(sd::SettingsStore&);
  } failing[] = {
      {"add", [](sd::SettingsStore& s) { return s.add_int("coins", 160); }},
      {"raise", [](sd::SettingsStore& s) { return s.raise_int("levels", 4); }},
      {"add again", [](sd::SettingsStore& s) { return s.add_int("coins", 40); }},
      {"exchange", [](sd::SettingsStore& s) { return s.add_all_or_none({{"cars", 1}, {"coins", -100}}); }},
      {"set", [](sd::SettingsStore& s) { return s.set_int("other", 1); }},
      {"remove", [](sd::SettingsStore& s) { return s.remove("levels"); }},
  };
  // All six writes run on one store while the disk stays full, so pending amounts build up from
  // row to row while reads keep giving the saved values.
  for (const auto& w : failing) {
    SCOPED_TRACE(w.what);
    EXPECT_FALSE(w.write(*store));
    EXPECT_TRUE(one_line(store->last_error())) << store->last_error();
    EXPECT_NE(store->last_error().find(path), std::string::npos) << store->last_error();
    EXPECT_EQ(store->all(), (std::map<std::string, int>{{"coins", 100}, {"levels", 3}})) << "reads show what is saved";
  }

  disk.make_room();
  ASSERT_TRUE(store->set_int("other", 2)) << store->last_error();
  // The adds and the raise came along; the exchange, the set and the remove did not.
  const std::map<std::string, int> expected = {{"coins", 300}, {"levels", 4}, {"other", 2}};
  EXPECT_EQ(store->all(), expected);
  // Reopening reads the file itself and shows that closing did not apply the pending adds again,
  // which would give 500 coins.
  store.reset();
  store = open_clean(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->all(), expected);
}

TEST(StoreWrites, AFailedAddIsSavedWhenTheStoreCloses) {
  sdtest::SmallDisk disk;
  const std::string path = disk.file("settings.db");
  auto store = open_clean(path);
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->set_int("coins", 100));
  disk.fill();
  EXPECT_FALSE(store->add_int("coins", 20));
  disk.make_room();
  // Nothing is written between making room and closing, so the pending 20 can be saved only as the
  // store is destroyed. Room has to be made before that.
  store.reset();
  store = open_clean(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->get_int("coins"), 120);
}

// A sum beyond int stops at the limit and still counts as success: INT_MAX - 10 plus 200 gives
// INT_MAX. An absent key counts as 0 for an add, and a raise keeps the larger number, so raising 8
// to 3 leaves 8.
TEST(StoreWrites, AddsAndRaisesHoldTheirRange) {
  const struct {
    const char* what;
    std::optional<int> stored;
    bool raise;  // else add
    int amount;
    int after;
  } cases[] = {
      {"add to absent", std::nullopt, false, 20, 20},
      {"add", 500, false, 60, 560},
      {"add past the top", INT_MAX - 10, false, 200, INT_MAX},
      {"take past the bottom", INT_MIN + 10, false, -200, INT_MIN},
      {"take", 7000, false, -7000, 0},
      {"raise absent", std::nullopt, true, 2, 2},
      {"raise", 3, true, 8, 8},
      {"never lower", 8, true, 3, 8},
      {"same", 8, true, 8, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case uses the key "k", so each gets an empty store of its own.
    auto store = sd::SettingsStore::in_memory();
    if (c.stored) {
      ASSERT_TRUE(store->set_int("k", *c.stored));
    }
    ASSERT_TRUE(c.raise ? store->raise_int("k", c.amount) : store->add_int("k", c.amount)) << store->last_error();
    EXPECT_EQ(store->get_int("k"), c.after);
  }
}

// Another program adds to the same key while the store does: not one addition may be lost.
TEST(StoreWrites, AnAddIsOneStatementThatAnotherWriterCannotSplit) {
  Folder dir;
  const std::string path = dir.file("settings.db");
  constexpr int kEach = 300;
  auto store = open_clean(path);
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->set_int("coins", 0));
  // The child waits on this pipe before it starts, so that the two loops run at about the same
  // time.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t pid = sdtest::fork_tied_child();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    char c;
    if (::read(go[0], &c, 1) != 1) ::_exit(2);
    // An sqlite connection must not be carried across a fork, so the child opens its own and
    // leaves through _exit, which skips the destructor of the store it inherited.
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) ::_exit(3);
    // Lets the child wait up to ten seconds while the store holds the write lock, instead of
    // failing at once.
    sqlite3_busy_timeout(db, 10000);
    for (int i = 0; i < kEach; ++i)
      if (sqlite3_exec(db, "UPDATE settings SET value = value + 1 WHERE key = 'coins'", nullptr, nullptr, nullptr) !=
          SQLITE_OK)
        ::_exit(4);
    sqlite3_close(db);
    ::_exit(0);
  }
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  for (int i = 0; i < kEach; ++i) ASSERT_TRUE(store->add_int("coins", 1)) << store->last_error();
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other writer failed: " << status;
  // Both sides add 300 times, giving 600. If an add read the value and wrote it back in separate
  // steps, an update landing in between would be overwritten and the total would fall short.
  EXPECT_EQ(store->get_int("coins"), 2 * kEach);
  ::close(go[0]);
  ::close(go[1]);
}

TEST(StoreLock, ASecondStoreOnTheSameFileIsRefusedUntilTheFirstCloses) {
  Folder dir;
  const std::string path = dir.file("settings.db");
  auto first = open_clean(path);
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->set_int("coins", 5));
  std::string warning, error;
  // Both stores are in one process here, where POSIX record locks would not conflict, so the
  // refusal has to work there too.
  EXPECT_FALSE(sd::SettingsStore::open(path, &warning, &error));
  EXPECT_TRUE(one_line(error)) << error;
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("another copy"), std::string::npos) << error;
  EXPECT_EQ(first->get_int("coins"), 5);
  first.reset();
  auto second = open_clean(path);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->get_int("coins"), 5);
}

// The holder dies without closing anything; the next copy starts at once.
TEST(StoreLock, IsGoneWhenTheHoldingProcessIsKilled) {
  Folder dir;
  const std::string path = dir.file("settings.db");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = sdtest::fork_tied_child();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string warning, error;
    auto store = sd::SettingsStore::open(path, &warning, &error);
    if (!store || !store->set_int("coins", 77)) ::_exit(2);
    // Sent after the value is saved, so once the parent reads it the file is held and contains 77.
    if (::write(ready[1], "r", 1) != 1) ::_exit(3);
    ::pause();
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  std::string warning, error;
  EXPECT_FALSE(sd::SettingsStore::open(path, &warning, &error));
  EXPECT_NE(error.find("another copy"), std::string::npos) << error;
  ::kill(pid, SIGKILL);
  // kill only sends the signal; the child may hold the file until it has really ended, so it is
  // waited for before the next open.
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  auto store = open_clean(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->get_int("coins"), 77);
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
