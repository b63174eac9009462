// Damage that a quick look misses, damage found while the game runs, headers from no version
// of this program, and single rows the game cannot use.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "platform/store/settings_store.h"
#include "tests/platform/store/store_fixture.h"

namespace {

using namespace storetest;

const std::map<std::string, int> kProgress = {{"cars", 1}, {"coins", 1234}, {"levels", 8}};

struct Opened {
  std::unique_ptr<sd::SettingsStore> store;
  std::string warning, error;
};

Opened open_store(const std::string& path) {
  Opened o;
  o.store = sd::SettingsStore::open(path, &o.warning, &o.error);
  return o;
}

// One changed byte in the index's copy of "coins": the table still holds 1234, a lookup by key
// finds nothing, and a save through the index would add a second "coins".
TEST(StoreDamage, AnIndexThatDisagreesWithItsTableIsDamageAndTheTableIsKept) {
  Folder dir;
  const std::string path = dir.file("settings.db");
  make_store(path, kProgress);
  std::string bytes = read_bytes(path);
  const std::size_t page = index_page(bytes);
  ASSERT_NE(page, std::string::npos);
  const std::size_t at = bytes.find("coins", page);
  ASSERT_LT(at, page + 4096);
  bytes[at + 4] = 't';
  write_bytes(path, bytes);

  Opened o = open_store(path);
  ASSERT_TRUE(o.store) << o.error;
  EXPECT_TRUE(one_line(o.warning)) << o.warning;
  EXPECT_NE(o.warning.find(path + ".damaged-1"), std::string::npos) << o.warning;
  EXPECT_TRUE(read_bytes(path + ".damaged-1") == bytes) << "the file moved aside keeps its bytes";
  EXPECT_EQ(o.store->all(), kProgress);
  ASSERT_TRUE(o.store->set_int("coins", 99));
  o.store.reset();
  o = open_store(path);
  ASSERT_TRUE(o.store);
  EXPECT_EQ(o.warning, "");
  EXPECT_EQ(o.store->get_int("coins"), 99);
}

struct HeaderCase {
  const char* what;
  std::size_t offset;
  char byte;
  bool rows_readable;  // sqlite still reads the table, so the fresh store keeps the rows
};

class HeaderDamage : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderDamage, IsMovedAsideWithItsBytesAndAFreshStoreStarts) {
  const HeaderCase& c = GetParam();
  Folder dir;
  const std::string path = dir.file("settings.db");
  make_store(path, kProgress);
  std::string bytes = read_bytes(path);
  bytes[c.offset] = c.byte;
  write_bytes(path, bytes);

  for (int launch = 0; launch < 2; ++launch) {
    Opened o = open_store(path);
    ASSERT_TRUE(o.store) << "launch " << launch << ": " << o.error;
    if (launch == 1) {
      EXPECT_EQ(o.warning, "") << "the fresh store is sound";
      break;
    }
    EXPECT_TRUE(one_line(o.warning)) << o.warning;
    EXPECT_NE(o.warning.find(path + ".damaged-1"), std::string::npos) << o.warning;
    EXPECT_TRUE(read_bytes(path + ".damaged-1") == bytes) << "the file moved aside keeps its bytes";
    const std::map<std::string, int> none;
    EXPECT_EQ(o.store->all(), c.rows_readable ? kProgress : none);
    EXPECT_TRUE(o.store->set_int("levels", 9)) << o.store->last_error();
  }
}

INSTANTIATE_TEST_SUITE_P(StoreDamage, HeaderDamage,
                         testing::Values(HeaderCase{"write_version_8", 18, 8, true},
                                         HeaderCase{"read_version_8", 19, 8, false},
                                         HeaderCase{"schema_format_9", 47, 9, false},
                                         HeaderCase{"schema_format_high_byte", 44, 1, true}),
                         [](const auto& p) { return std::string(p.param.what); });

// No byte of the header locks the player out: every launch either reads the store as it was
// or moves the file aside, bytes and all, and starts afresh.
TEST(StoreDamage, NoHeaderByteStopsTheGameFromStarting) {
  Folder dir;
  const std::string path = dir.file("settings.db");
  make_store(path, kProgress);
  const std::string sound = read_bytes(path);
  for (std::size_t offset = 0; offset < 100; ++offset) {
    const auto was = static_cast<unsigned char>(sound[offset]);
    for (const unsigned char value : {static_cast<unsigned char>(was ^ 0x01), static_cast<unsigned char>(was ^ 0xff)}) {
      SCOPED_TRACE("offset " + std::to_string(offset) + " = " + std::to_string(value));
      std::string bytes = sound;
      bytes[offset] = static_cast<char>(value);
      for (const char* name : {".damaged-1", ".damaged-1-wal", ".damaged-1-shm"}) std::filesystem::remove(path + name);
      write_bytes(path, bytes);
      Opened o = open_store(path);
      ASSERT_TRUE(o.store) << o.error;
      if (o.warning.empty()) {
        EXPECT_EQ(o.store->all(), kProgress);
      } else {
        EXPECT_TRUE(read_bytes(path + ".damaged-1") == bytes) << "the file moved aside keeps its bytes";
      }
      o.store.reset();
      std::filesystem::remove(path);
      write_bytes(path, sound);
    }
  }
}

// Damage that appears under a running store: an index page that no longer reads. The other
// writer only changes the header, which makes the store read its pages again.
void damage_index_under(const std::string& path) {
  std::string bytes = read_bytes(path);
  const std::size_t page = index_page(bytes);
  ASSERT_NE(page, std::string::npos);
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(page));
  f.write("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
  f.close();
  run_sql(path, "PRAGMA user_version = 7");
}

struct RunningCase {
  const char* what;
  // Uses the store after the damage; true when it gave what it should.
  bool (*use)(sd::SettingsStore& store);
  std::map<std::string, int> after;
};

class DamageWhileRunning : public testing::TestWithParam<RunningCase> {};

TEST_P(DamageWhileRunning, IsMovedAsideAndTheGameGoesOnWithWhatCouldBeRead) {
  const RunningCase& c = GetParam();
  Folder dir;
  const std::string path = dir.file("settings.db");
  make_store(path, kProgress);
  Opened o = open_store(path);
  ASSERT_TRUE(o.store) << o.error;
  Warnings warnings;
  warnings.attach(*o.store);
  ASSERT_NO_FATAL_FAILURE(damage_index_under(path));

  EXPECT_TRUE(c.use(*o.store)) << o.store->last_error();
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_TRUE(one_line(warnings.lines[0]));
  EXPECT_NE(warnings.lines[0].find(path + ".damaged-1"), std::string::npos) << warnings.lines[0];
  EXPECT_NE(warnings.lines[0].find("3 keys"), std::string::npos) << warnings.lines[0];
  EXPECT_TRUE(std::filesystem::exists(path + ".damaged-1"));
  EXPECT_EQ(o.store->all(), c.after);
  ASSERT_TRUE(o.store->set_int("later", 1)) << o.store->last_error();
  EXPECT_EQ(warnings.lines.size(), 1u);

  o.store.reset();
  o = open_store(path);
  ASSERT_TRUE(o.store) << o.error;
  EXPECT_EQ(o.warning, "");
  std::map<std::string, int> reopened = c.after;
  reopened["later"] = 1;
  EXPECT_EQ(o.store->all(), reopened);
}

INSTANTIATE_TEST_SUITE_P(
    StoreDamage, DamageWhileRunning,
    testing::Values(
        RunningCase{"read", [](sd::SettingsStore& s) { return s.get_int("coins") == 1234; }, kProgress},
        RunningCase{"has_key", [](sd::SettingsStore& s) { return s.has_key("levels"); }, kProgress},
        RunningCase{"set", [](sd::SettingsStore& s) { return s.set_int("coins", 5); },
                    {{"cars", 1}, {"coins", 5}, {"levels", 8}}},
        RunningCase{"add", [](sd::SettingsStore& s) { return s.add_int("coins", 160); },
                    {{"cars", 1}, {"coins", 1394}, {"levels", 8}}},
        RunningCase{"raise", [](sd::SettingsStore& s) { return s.raise_int("levels", 9); },
                    {{"cars", 1}, {"coins", 1234}, {"levels", 9}}}),
    [](const auto& p) { return std::string(p.param.what); });

struct BadRowCase {
  const char* what;
  const char* sql;  // run on a closed store holding kProgress
  const char* bad_key;
  std::map<std::string, int> usable;
};

class BadRow : public testing::TestWithParam<BadRowCase> {};

TEST_P(BadRow, IsThatKeysProblemOnly) {
  const BadRowCase& c = GetParam();
  Folder dir;
  const std::string path = dir.file("settings.db");
  make_store(path, kProgress);
  ASSERT_NO_FATAL_FAILURE(run_sql(path, c.sql));

  Opened o = open_store(path);
  ASSERT_TRUE(o.store) << o.error;
  EXPECT_EQ(o.warning, "") << "nothing is moved aside";
  EXPECT_FALSE(std::filesystem::exists(path + ".damaged-1"));
  Warnings warnings;
  warnings.attach(*o.store);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(o.store->get_int(c.bad_key), 0);
    EXPECT_FALSE(o.store->has_key(c.bad_key));
  }
  EXPECT_EQ(o.store->all(), c.usable);
  ASSERT_EQ(warnings.lines.size(), 1u) << "warned once";
  EXPECT_TRUE(one_line(warnings.lines[0]));
  EXPECT_NE(warnings.lines[0].find(std::string("'") + c.bad_key + "'"), std::string::npos) << warnings.lines[0];

  // The next save of the key makes it usable again; an add or raise counts it as absent.
  ASSERT_TRUE(o.store->add_int(c.bad_key, 20)) << o.store->last_error();
  EXPECT_EQ(o.store->get_int(c.bad_key), 20);
  o.store.reset();
  o = open_store(path);
  ASSERT_TRUE(o.store);
  warnings.lines.clear();
  warnings.attach(*o.store);
  EXPECT_TRUE(warnings.lines.empty());
  std::map<std::string, int> after = c.usable;
  after[c.bad_key] = 20;
  EXPECT_EQ(o.store->all(), after);
}

INSTANTIATE_TEST_SUITE_P(
    StoreDamage, BadRow,
    testing::Values(
        BadRowCase{"text", "UPDATE settings SET value = 'eight' WHERE key = 'levels'", "levels",
                   {{"cars", 1}, {"coins", 1234}}},
        BadRowCase{"real", "UPDATE settings SET value = 8.5 WHERE key = 'levels'", "levels", {{"cars", 1}, {"coins", 1234}}},
        BadRowCase{"above_32_bits", "UPDATE settings SET value = 2147483648 WHERE key = 'coins'", "coins",
                   {{"cars", 1}, {"levels", 8}}},
        BadRowCase{"below_32_bits", "UPDATE settings SET value = -2147483649 WHERE key = 'coins'", "coins",
                   {{"cars", 1}, {"levels", 8}}},
        BadRowCase{"blob", "UPDATE settings SET value = x'01' WHERE key = 'cars'", "cars", {{"coins", 1234}, {"levels", 8}}}),
    [](const auto& p) { return std::string(p.param.what); });

// The record of a value whose type byte was changed from a 1-byte integer to a 1-byte text,
// as a flipped bit would: a sound file whose one row is unusable.
TEST(StoreDamage, AValueWhoseTypeByteChangedIsThatKeysProblemOnly) {
  Folder dir;
  const std::string path = dir.file("settings.db");
  make_store(path, {{"key-1", 7}, {"key-2", 14}});
  std::string bytes = read_bytes(path);
  const std::string record("\x03\x17\x01key-1\x07", 9);
  const std::size_t at = bytes.find(record);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 2] = '\x0f';
  write_bytes(path, bytes);

  Opened o = open_store(path);
  ASSERT_TRUE(o.store) << o.error;
  EXPECT_EQ(o.warning, "");
  Warnings warnings;
  warnings.attach(*o.store);
  EXPECT_EQ(o.store->all(), (std::map<std::string, int>{{"key-2", 14}}));
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("'key-1'"), std::string::npos) << warnings.lines[0];
}

}  // namespace
