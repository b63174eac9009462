/*
 * Tests the settings store mostly against real files in temporary folders: values across a reopen,
 * literal keys, damaged files, locks, unusable folders and failed writes. A typical test prepares
 * the file, calls sd::SettingsStore::open and judges the returned store together with the warning
 * and error strings: a null store must bring a one-line error, a damaged file a warning and a
 * working store. Checks that need another process, user id or file size limit fork a child, which
 * reports through its exit code. The path tests at the end change XDG_DATA_HOME and HOME through a
 * guard that puts the old values back.
 */
#include "platform/store/settings_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/store/store_fixture.h"

namespace fs = std::filesystem;

namespace {

using storetest::Folder;
using storetest::one_line;
using storetest::open_clean;
using storetest::read_bytes;
using storetest::write_bytes;

// A real store file holding a few values, closed so that everything is in the main file.
std::string make_real_db(const std::string& path, int keys) {
  {
    auto store = open_clean(path);
    // Each value is seven times the number in its key, so key-2 holds 14 and a row read back later
    // can be matched to its key by dividing.
    for (int i = 0; i < keys; ++i) EXPECT_TRUE(store->set_int("key-" + std::to_string(i), i * 7));
  }
  // Rows still sitting in a write-ahead log would be missing from the bytes returned here, and the
  // damage cases would then edit an incomplete store.
  EXPECT_FALSE(fs::exists(path + "-wal"));
  return read_bytes(path);
}

}  // namespace

TEST(SettingsStore, ValuesRoundTripAndSurviveReopen) {
  Folder dir;
  const std::string path = dir.file("settings.db");
  // The keys must be distinct, because the last check compares the number of stored rows with
  // cases.size().
  const std::vector<std::pair<std::string, int>> cases = {
      {"zero", 0}, {"one", 1}, {"minus", -1}, {"min", INT_MIN}, {"max", INT_MAX}, {"big", 1 << 30},
  };
  {
    auto store = open_clean(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->path(), path);
    // An absent key reads as 0, just like a stored zero, so has_key is needed to tell the two
    // apart.
    EXPECT_EQ(store->get_int("absent"), 0);
    EXPECT_FALSE(store->has_key("absent"));
    for (const auto& [key, value] : cases) ASSERT_TRUE(store->set_int(key, value)) << key;
    for (const auto& [key, value] : cases) EXPECT_EQ(store->get_int(key), value) << key;
    EXPECT_TRUE(store->set_int("one", 11));
    EXPECT_EQ(store->get_int("one"), 11);
    EXPECT_EQ(store->last_error(), "");
  }
  auto store = open_clean(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->get_int("one"), 11);
  for (const auto& [key, value] : cases) {
    if (key != "one") {
      EXPECT_EQ(store->get_int(key), value) << key;
    }
  }
  // Still six rows: overwriting "one" replaced its value instead of adding a row, and reading
  // "absent" created nothing.
  EXPECT_EQ(store->all().size(), cases.size());
}

TEST(SettingsStore, HasKeyAndRemove) {
  auto store = sd::SettingsStore::in_memory();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->path(), "");
  ASSERT_TRUE(store->set_int("stored-zero", 0));
  EXPECT_TRUE(store->has_key("stored-zero"));  // presence is not the same as value 0
  ASSERT_TRUE(store->set_int("x", 5));
  EXPECT_TRUE(store->remove("x"));
  EXPECT_FALSE(store->has_key("x"));
  EXPECT_EQ(store->get_int("x"), 0);
  EXPECT_TRUE(store->remove("x"));  // removing what is absent is no failure
  EXPECT_EQ(store->all(), (std::map<std::string, int>{{"stored-zero", 0}}));
}

TEST(SettingsStore, KeysAreStoredLiterally) {
  // Quotes and SQL fragments would break a statement pasted together from text, % and _ would act
  // as wildcards in a LIKE, and K and k would merge if case were ignored. The last two keys agree
  // up to their nul byte, so they would collide if a key were cut there; their lengths are given
  // because a plain literal would stop at the nul.
  const std::vector<std::string> keys = {
      "it's",
      "say \"hi\"",
      "a; DROP TABLE settings; --",
      "'); DELETE FROM settings; --",
      "%",
      "_",
      "K",
      "k",
      "",
      "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
      "two\nlines",
      std::string("nul\0inside", 10),
      std::string("nul\0other", 9),
  };
  Folder dir;
  const std::string path = dir.file("settings.db");
  std::map<std::string, int> expected;
  {
    auto store = open_clean(path);
    ASSERT_TRUE(store);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      ASSERT_TRUE(store->set_int(keys[i], static_cast<int>(i) + 100)) << store->last_error();
      expected[keys[i]] = static_cast<int>(i) + 100;
    }
    // A default-constructed view has a null data pointer; it must still mean "".
    ASSERT_TRUE(store->set_int(std::string_view{}, 42));
    // The loop already stored the empty key as 108 (index 8 plus 100), so 42 has to replace that
    // row, not add a second one.
    expected[""] = 42;
    EXPECT_EQ(store->all(), expected);
  }
  auto store = open_clean(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->all(), expected);
  for (const auto& [key, value] : expected) EXPECT_EQ(store->get_int(key), value);
}

TEST(SettingsStore, OpenCreatesMissingFolders) {
  Folder dir;
  const std::string path = dir.file("a/b/settings.db");
  // Neither a nor a/b exists yet, so both levels have to be made before the file can be.
  auto store = open_clean(path);
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->set_int("k", 1));
  EXPECT_TRUE(fs::is_regular_file(path));
}

// No row count can be negative, so this value is free to switch off the exact count check.
constexpr int kSomeKept = -1;  // a cut file: whatever rows are left, each with its own value

// One way of damaging a store. The function returns nullopt when it finds nothing to change, so a
// case whose edit no longer applies fails instead of testing an undamaged file.
struct DamageCase {
  const char* name;
  // Turns the bytes of a real store file into the damaged file.
  std::optional<std::string> (*damage)(std::string real);
  int kept;  // rows of the 300 that the fresh store still holds
};

// Returns nullopt when `from` does not occur. The search resumes behind the inserted text, so a
// replacement that contained `from` could not loop forever.
std::optional<std::string> replace_all(std::string bytes, const std::string& from, const std::string& to) {
  if (bytes.find(from) == std::string::npos) return std::nullopt;
  for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
    bytes.replace(at, from.size(), to);
  return bytes;
}

// The offsets rely on 4096-byte pages: "first_page_only" keeps page one alone, and
// "scribbled_page" begins at the first byte of page two. The number in each case is how many of
// the 300 rows must come through.
const DamageCase kDamageCases[] = {
    {"text", [](std::string) -> std::optional<std::string> { return "not a database\n"; }, 0},
    {"zeros", [](std::string) -> std::optional<std::string> { return std::string(8192, '\0'); }, 0},
    {"header_only", [](std::string real) -> std::optional<std::string> { return real.substr(0, 100); }, 0},
    {"first_page_only", [](std::string real) -> std::optional<std::string> { return real.substr(0, 4096); }, 0},
    {"cut_mid_page",
     [](std::string real) -> std::optional<std::string> { return real.substr(0, real.size() / 2 + 1000); },
     kSomeKept},
    {"scribbled_page",
     [](std::string real) -> std::optional<std::string> {
       // Overwrites the start of page two, where sqlite keeps that page's b-tree header; the size
       // test keeps the loop inside a short file.
       for (std::size_t i = 4096; i < 4096 + 64 && i < real.size(); ++i) real[i] = '\xff';
       return real;
     },
     kSomeKept},
    // Only a full check finds a broken index: reading the table never touches it.
    {"scribbled_index_page",
     [](std::string real) -> std::optional<std::string> {
       for (std::size_t page = 4096; page < real.size(); page += 4096) {
         // On pages after the first, the b-tree type is the page's first byte, which is why the
         // search starts at 4096. One broken index leaf leaves the table pages whole, so all 300
         // rows can still be kept.
         if (real[page] != '\x0a') continue;  // b-tree index leaf
         for (std::size_t i = page; i < page + 64; ++i) real[i] = '\xff';
         return real;
       }
       return std::nullopt;
     },
     300},
    // Equal-length edits give a sound database of the wrong shape.
    {"other_column_name",
     [](std::string real) { return replace_all(real, "value INTEGER NOT NULL", "valux INTEGER NOT NULL"); }, 0},
    {"value_may_be_null",
     [](std::string real) { return replace_all(real, "value INTEGER NOT NULL", "value INTEGER         "); }, 300},
    {"no_settings_table", [](std::string real) { return replace_all(real, "settings", "settingz"); }, 0},
};

class DamagedFile : public testing::TestWithParam<DamageCase> {};

// Damages a 300-row file and opens it. The damaged bytes must survive unchanged under the new
// name, the warning must give both paths and the number of keys kept, and the store must accept a
// write that outlives a reopen.
TEST_P(DamagedFile, IsMovedAsideAndAFreshStoreStarts) {
  Folder dir;
  const std::string path = dir.file("settings.db");
  const std::optional<std::string> damaged = GetParam().damage(make_real_db(path, 300));
  ASSERT_TRUE(damaged) << "fixture edit did not apply";
  write_bytes(path, *damaged);

  std::string warning, error;
  auto store = sd::SettingsStore::open(path, &warning, &error);
  ASSERT_TRUE(store) << error;
  const std::string aside = path + ".damaged-1";
  EXPECT_TRUE(one_line(warning)) << warning;
  // The new name also begins with the path, so the trailing space makes sure that the original
  // path is named by itself.
  EXPECT_NE(warning.find(path + " "), std::string::npos) << warning;
  EXPECT_NE(warning.find(aside), std::string::npos) << warning;
  EXPECT_EQ(read_bytes(aside), *damaged);
  const std::map<std::string, int> kept = store->all();
  if (GetParam().kept != kSomeKept) {
    EXPECT_EQ(kept.size(), static_cast<std::size_t>(GetParam().kept));
  }
  EXPECT_NE(warning.find(std::to_string(kept.size()) + " keys"), std::string::npos) << warning;
  // Rebuilds the key from the value: 35 / 7 is 5, so the row must be key-5.
  for (const auto& [key, value] : kept) EXPECT_EQ("key-" + std::to_string(value / 7), key) << "kept with its own value";
  EXPECT_TRUE(store->set_int("key-1", 5)) << store->last_error();
  // The old store has to go first. In a plain assignment the right side runs before the old store
  // is destroyed, and a second store on the same file is refused.
  store.reset();
  store = open_clean(path);
  ASSERT_TRUE(store);
  std::map<std::string, int> expected = kept;
  // Adds key-1 if the damage lost it and overwrites it if it was kept, so one expectation fits
  // every case.
  expected["key-1"] = 5;
  EXPECT_EQ(store->all(), expected);
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, DamagedFile, testing::ValuesIn(kDamageCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(SettingsStore, EachDamagedOpenGetsItsOwnName) {
  Folder dir;
  const std::string path = dir.file("settings.db");
  for (int round = 1; round <= 3; ++round) {
    write_bytes(path, "garbage " + std::to_string(round));
    // A side file must move along with its main file and under the same number; each round writes
    // its own text so the pairs can be told apart afterwards.
    write_bytes(path + "-wal", "side " + std::to_string(round));
    std::string warning, error;
    // The opened store is a temporary, gone before the next round overwrites the file.
    ASSERT_TRUE(sd::SettingsStore::open(path, &warning, &error)) << error;
    EXPECT_NE(warning.find(path + ".damaged-" + std::to_string(round)), std::string::npos) << warning;
  }
  for (int round = 1; round <= 3; ++round) {
    const std::string aside = path + ".damaged-" + std::to_string(round);
    EXPECT_EQ(read_bytes(aside), "garbage " + std::to_string(round));
    EXPECT_EQ(read_bytes(aside + "-wal"), "side " + std::to_string(round));
  }
}

TEST(SettingsStore, MovingAsideSkipsNamesAlreadyTaken) {
  Folder dir;
  const std::string path = dir.file("settings.db");
  write_bytes(path + ".damaged-1", "older");
  // Here just the side file's name is taken. Number 2 must still be skipped, since moving a store
  // there could mix two stores' files, so 3 is the first free number.
  write_bytes(path + ".damaged-2-wal", "older side file");
  write_bytes(path, "garbage");
  std::string warning, error;
  ASSERT_TRUE(sd::SettingsStore::open(path, &warning, &error)) << error;
  EXPECT_NE(warning.find(path + ".damaged-3"), std::string::npos) << warning;
  EXPECT_EQ(read_bytes(path + ".damaged-1"), "older");
  EXPECT_EQ(read_bytes(path + ".damaged-2-wal"), "older side file");
  EXPECT_EQ(read_bytes(path + ".damaged-3"), "garbage");
}

// Another process holding the file's lock must not get a sound store moved aside.
TEST(SettingsStore, LockedStoreIsAnErrorNotDamage) {
  Folder dir;
  const std::string path = dir.file("settings.db");
  const std::string real = make_real_db(path, 3);
  // `ready` tells the parent that the lock is held; closing `release` tells the child to let go.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  // POSIX record locks do not conflict within one process, so the holder has to be a separate one.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child drops its own copy of the write end of `release`. With that copy open, its read
  // below would never see end of file and the parent would wait forever.
  if (pid == 0) {
    ::close(release[1]);
    // sqlite's lock bytes: the pending byte, then the shared range after the reserved byte.
    const int fd = ::open(path.c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000000;
    // Covers the pending byte, the reserved byte and the 510 shared bytes: 1 + 1 + 510 = 512.
    lock.l_len = 512;
    if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0) ::_exit(1);
    char c = 1;
    if (::write(ready[1], &c, 1) != 1) ::_exit(2);
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  ::close(release[0]);
  ::close(ready[1]);
  char c;
  // If the child fails before writing, its end of the pipe closes and this read returns 0, so the
  // test fails instead of hanging.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  std::string warning, error;
  EXPECT_FALSE(sd::SettingsStore::open(path, &warning, &error));
  EXPECT_EQ(warning, "");
  EXPECT_TRUE(one_line(error)) << error;
  EXPECT_NE(error.find(path), std::string::npos) << error;
  ::close(release[1]);
  ::close(ready[0]);
  // The lock lasts until the child is gone, so it is reaped before the store is opened again.
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(fs::exists(path + ".damaged-1"));
  auto store = open_clean(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->get_int("key-2"), 14);
}

TEST(SettingsStore, UnusableFolderOrFileIsAnError) {
  Folder dir;
  write_bytes(dir.file("plain"), "x");
  fs::create_directories(dir.file("folder/settings.db"));
  // A plain file stands where a folder is needed, directly and one level up, and a folder stands
  // where the file is needed. `named` is text the error must contain.
  const struct {
    std::string path;
    std::string named;
  } cases[] = {
      {dir.file("plain/settings.db"), dir.file("plain")},
      {dir.file("plain/sub/settings.db"), dir.file("plain/sub")},
      {dir.file("folder/settings.db"), dir.file("folder/settings.db")},
  };
  for (const auto& c : cases) {
    std::string warning, error;
    EXPECT_FALSE(sd::SettingsStore::open(c.path, &warning, &error)) << c.path;
    EXPECT_TRUE(one_line(error)) << error;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
  EXPECT_EQ(read_bytes(dir.file("plain")), "x");
}

TEST(SettingsStore, NonWritableFolderIsAnError) {
  Folder dir;
  fs::create_directories(dir.file("locked"));
  // Read and search without write: the folder can be looked into, but nothing can be created
  // there.
  fs::permissions(dir.file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  // Permissions do not bind root, so as root the check runs in a child that is nobody.
  const pid_t pid = ::geteuid() == 0 ? ::fork() : 0;
  ASSERT_GE(pid, 0);
  if (pid > 0) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's check failed (code " << WEXITSTATUS(status) << ")";
    return;
  }
  // pid is 0 in the forked child and also when no fork was made. A user id that is still root
  // marks the child, so it must be read before setuid changes it.
  const bool child = ::geteuid() == 0;
  // The group goes first, because a process that has given up root may no longer change it.
  if (child && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
  std::string warning, error;
  const bool opened = sd::SettingsStore::open(dir.file("locked/settings.db"), &warning, &error) != nullptr;
  std::string path_error;
  const bool path_given = !sd::settings_store_path(dir.file("locked"), &path_error).empty();
  // A failure inside the child would not reach the parent's test result, so the first failed check
  // is turned into a number from 11 to 15, with 0 for success.
  const int code = opened ? 11
                   : !one_line(error) ? 12
                   : error.find(dir.file("locked")) == std::string::npos ? 13
                   : path_given ? 14
                   : path_error.find(dir.file("locked")) == std::string::npos ? 15
                   : 0;
  if (child) ::_exit(code);
  EXPECT_EQ(code, 0) << error << " / " << path_error;
}

// The store's write fails when the file cannot grow; run in a child so the size limit and the
// ignored SIGXFSZ stay there.
TEST(SettingsStore, FailedWriteKeepsEarlierValues) {
  Folder dir;
  const std::string path = dir.file("settings.db");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default SIGXFSZ kills the process; ignored, it lets the write return an error that the
    // store can report.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string warning, error;
    auto store = sd::SettingsStore::open(path, &warning, &error);
    if (!store || !store->set_int("a", 1) || !store->set_int("b", 2)) ::_exit(10);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered; the hard limit stays, so the old value can be put back
    // later.
    rlimit small = old;
    // With the limit at the log's present size, appending to it fails while reads still work. The
    // two writes above must already have created the log, or file_size would throw.
    small.rlim_cur = static_cast<rlim_t>(fs::file_size(path + "-wal"));
    ::setrlimit(RLIMIT_FSIZE, &small);
    if (store->set_int("a", 100) || store->set_int("c", 3) || store->remove("b")) ::_exit(11);
    if (!one_line(store->last_error()) || store->last_error().find(path) == std::string::npos) ::_exit(12);
    // The refused writes must leave no trace in what is read: "a" is still 1, not 100.
    if (store->get_int("a") != 1 || store->has_key("c") || store->get_int("b") != 2) ::_exit(13);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Once there is room the same store must work again, and a successful write must clear the
    // earlier error.
    if (!store->set_int("b", 20) || !store->last_error().empty()) ::_exit(14);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "child check failed";
  auto store = open_clean(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->all(), (std::map<std::string, int>{{"a", 1}, {"b", 20}}));
}

// Changes an environment variable for one test and restores it on destruction. The optional keeps
// a variable that was not set apart from one set to an empty string.
class EnvVar {
 public:
  explicit EnvVar(const char* name) : name_(name) {
    // The text is copied because a later setenv or unsetenv may invalidate the pointer that getenv
    // returned.
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  void set(const std::optional<std::string>& v) {
    if (v)
      ::setenv(name_, v->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Held as a pointer, not a copy, so the name must outlive this object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SettingsStorePath, PicksFlagThenXdgThenHome) {
  Folder dir;
  EnvVar xdg("XDG_DATA_HOME"), home("HOME");
  const std::string x = dir.file("xdg"), h = dir.file("home"), f = dir.file("flag/nested");
  // The flag's folder is used as it is, while the other two sources get a stuntdrive folder below
  // them. An empty XDG_DATA_HOME counts as unset and falls through to HOME.
  const struct {
    std::string flag;
    std::optional<std::string> xdg, home;
    std::string folder;
  } cases[] = {
      {f, x, h, f},
      {"", x, h, x + "/stuntdrive"},
      {"", "", h, h + "/.local/share/stuntdrive"},
      {"", std::nullopt, h, h + "/.local/share/stuntdrive"},
      {"", "relative/xdg", h, h + "/.local/share/stuntdrive"},  // a relative XDG path is ignored
  };
  for (const auto& c : cases) {
    xdg.set(c.xdg);
    home.set(c.home);
    // Starts with old text to show that success clears the error.
    std::string error = "stale";
    EXPECT_EQ(sd::settings_store_path(c.flag, &error), c.folder + "/settings.db");
    EXPECT_EQ(error, "");
    EXPECT_TRUE(fs::is_directory(c.folder)) << c.folder;
  }
}

TEST(SettingsStorePath, UnusableFolderGivesEmptyPathAndError) {
  Folder dir;
  EnvVar xdg("XDG_DATA_HOME"), home("HOME");
  write_bytes(dir.file("plain"), "x");
  // In the third case the base is a plain file, so stuntdrive cannot be made below it. In the last
  // no source is left, and the error must name the HOME variable.
  const struct {
    std::string flag;
    std::optional<std::string> xdg, home;
    std::string named;
  } cases[] = {
      {dir.file("plain"), std::nullopt, std::nullopt, dir.file("plain")},
      {dir.file("plain/sub"), std::nullopt, std::nullopt, dir.file("plain/sub")},
      {"", dir.file("plain"), std::nullopt, dir.file("plain/stuntdrive")},
      {"", std::nullopt, std::nullopt, "HOME"},
  };
  for (const auto& c : cases) {
    xdg.set(c.xdg);
    home.set(c.home);
    std::string error;
    EXPECT_EQ(sd::settings_store_path(c.flag, &error), "");
    EXPECT_TRUE(one_line(error)) << error;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}
