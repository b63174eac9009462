#include "platform/store/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace sd {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

constexpr std::size_t kWhole = std::string::npos;

// Messages end up in one log line; keys and sqlite messages may hold anything.
std::string one_line(std::string_view text, std::size_t max_len = 300) {
  std::string out;
  for (char c : text) {
    if (out.size() >= max_len) {
      out += "...";
      break;
    }
    out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  }
  return out;
}

std::string quoted_key(std::string_view key) { return "'" + one_line(key, 60) + "'"; }

std::string errno_text(int err) { return std::generic_category().message(err); }

bool is_damage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// What is wrong with `dir` as the store's folder, after creating it when missing; empty when
// it is usable.
std::string folder_problem(const fs::path& dir) {
  std::error_code ec;
  const auto st = fs::status(dir, ec);
  if (fs::exists(st) && !fs::is_directory(st)) return "it exists and is not a folder";
  if (!fs::exists(st)) {
    fs::create_directories(dir, ec);
    if (ec) return "cannot create it: " + ec.message();
  }
  if (!fs::is_directory(dir, ec)) return "it is not a folder";
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return "not writable: " + errno_text(errno);
  return {};
}

class Statement {
 public:
  Statement() = default;
  explicit Statement(sqlite3_stmt* s) : s_(s) {}
  ~Statement() { sqlite3_finalize(s_); }
  Statement(Statement&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
  Statement& operator=(Statement&& o) noexcept {
    std::swap(s_, o.s_);
    return *this;
  }
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// Leaves a cached statement ready for the next call however the caller returns.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* s) : s_(s) {}
  ~ResetOnExit() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* s_;
};

int bind_key(sqlite3_stmt* s, std::string_view key) {
  // An empty view may have a null data pointer, which sqlite would store as NULL, not "".
  const char* data = key.data() != nullptr ? key.data() : "";
  return sqlite3_bind_text64(s, 1, data, key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int clamp_to_int(sqlite3_int64 v) {
  return static_cast<int>(
      std::clamp<sqlite3_int64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string column_string(sqlite3_stmt* s, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

enum class Verdict { ok, damaged, failed };

struct Check {
  Verdict verdict = Verdict::ok;
  std::string reason;
};

Check sqlite_failure(sqlite3* db, int rc) {
  return {is_damage(rc) ? Verdict::damaged : Verdict::failed, one_line(sqlite3_errmsg(db))};
}

// Runs a constant query and hands each row to `row`; a false return from `row` stops early.
template <typename RowFn>
int for_each_row(sqlite3* db, const char* sql, RowFn&& row) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Statement s(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    if (!row(s.get())) return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads only, so that a damaged file is moved aside exactly as it was found.
Check check_existing(sqlite3* db) {
  std::string integrity;
  int rc = for_each_row(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
    integrity = column_string(s, 0);
    return false;
  });
  if (rc != SQLITE_OK) return sqlite_failure(db, rc);
  if (integrity != "ok") return {Verdict::damaged, "integrity check: " + one_line(integrity)};

  bool has_table = false;
  std::string unexpected;
  rc = for_each_row(db, "SELECT type, name FROM sqlite_master", [&](sqlite3_stmt* s) {
    const std::string type = column_string(s, 0);
    const std::string name = column_string(s, 1);
    if (type == "table" && name == "settings") {
      has_table = true;
    } else if (!(type == "index" && name == "sqlite_autoindex_settings_1")) {
      unexpected = type + " " + name;
      return false;
    }
    return true;
  });
  if (rc != SQLITE_OK) return sqlite_failure(db, rc);
  if (!unexpected.empty()) return {Verdict::damaged, "unexpected " + one_line(unexpected, 80)};
  if (!has_table) return {};  // a new, empty database

  std::vector<std::string> columns;
  rc = for_each_row(db, "PRAGMA table_info(settings)", [&](sqlite3_stmt* s) {
    columns.push_back(column_string(s, 1) + " " + column_string(s, 2) + (sqlite3_column_int(s, 3) ? " notnull" : "") +
                      (sqlite3_column_int(s, 5) ? " pk" : ""));
    return true;
  });
  if (rc != SQLITE_OK) return sqlite_failure(db, rc);
  const std::vector<std::string> expected = {"key TEXT pk", "value INTEGER notnull"};
  if (columns != expected) return {Verdict::damaged, "settings table has unexpected columns"};

  sqlite3_int64 bad_rows = 0;
  rc = for_each_row(db,
                    "SELECT count(*) FROM settings WHERE typeof(key) <> 'text'"
                    " OR typeof(value) <> 'integer'"
                    " OR value < -2147483648 OR value > 2147483647",
                    [&](sqlite3_stmt* s) {
                      bad_rows = sqlite3_column_int64(s, 0);
                      return false;
                    });
  if (rc != SQLITE_OK) return sqlite_failure(db, rc);
  if (bad_rows != 0)
    return {Verdict::damaged, std::to_string(bad_rows) + " rows are not text keys with 32-bit integer values"};
  return {};
}

Check setup(sqlite3* db, bool on_disk) {
  if (on_disk) {
    int rc = for_each_row(db, "PRAGMA journal_mode=WAL", [](sqlite3_stmt*) { return false; });
    if (rc != SQLITE_OK) return sqlite_failure(db, rc);
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqlite_failure(db, rc);
  }
  const int rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return sqlite_failure(db, rc);
  return {};
}

struct Connection {
  sqlite3* db = nullptr;
  std::string error;
};

Connection connect(const std::string& path) {
  Connection c;
  const int rc =
      sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
  if (rc != SQLITE_OK) {
    c.error = one_line(c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc));
    sqlite3_close(c.db);
    c.db = nullptr;
    return c;
  }
  sqlite3_busy_timeout(c.db, 1000);
  // The file may come from anywhere: no writable_schema tricks, no functions from its schema.
  sqlite3_db_config(c.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(c.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // Until the file is known to be sound, closing must not checkpoint a WAL into it.
  sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return c;
}

bool path_taken(const std::string& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Renames without replacing: an existing file at `to` makes it fail with EEXIST.
int rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The filesystem cannot do it atomically; the caller has already seen `to` free.
  if (path_taken(to)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves the store file and its side files to the first free `<path>.damaged-N`.
bool move_aside(const std::string& path, std::string* aside, std::string* error) {
  for (int n = 1; n < 100000; ++n) {
    const std::string target = path + ".damaged-" + std::to_string(n);
    if (path_taken(target) || std::any_of(std::begin(kSideSuffixes), std::end(kSideSuffixes),
                                          [&](const char* s) { return path_taken(target + s); }))
      continue;
    int err = rename_no_replace(path, target);
    if (err == EEXIST) continue;
    if (err != 0) {
      *error = "cannot rename it to " + target + ": " + errno_text(err);
      return false;
    }
    for (const char* suffix : kSideSuffixes) {
      if (!path_taken(path + suffix)) continue;
      // A side file left behind would be read as part of the fresh store.
      err = rename_no_replace(path + suffix, target + suffix);
      if (err != 0) {
        *error = "moved it to " + target + " but cannot rename " + path + suffix + ": " + errno_text(err);
        return false;
      }
    }
    *aside = target;
    return true;
  }
  *error = "no free name to move it to";
  return false;
}

}  // namespace

struct SettingsStore::Impl {
  sqlite3* db = nullptr;
  std::string path;
  std::string last_error;
  Statement get, set, has, del, all;

  ~Impl() {
    // Statements must go before the connection.
    for (Statement* s : {&get, &set, &has, &del, &all}) *s = Statement();
    sqlite3_close(db);
  }

  bool prepare(std::string* error) {
    const std::pair<Statement*, const char*> statements[] = {
        {&get, "SELECT value FROM settings WHERE key = ?1"},
        {&set,
         "INSERT INTO settings (key, value) VALUES (?1, ?2)"
         " ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&has, "SELECT 1 FROM settings WHERE key = ?1"},
        {&del, "DELETE FROM settings WHERE key = ?1"},
        {&all, "SELECT key, value FROM settings ORDER BY key"},
    };
    for (const auto& [stmt, sql] : statements) {
      sqlite3_stmt* raw = nullptr;
      const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
      *stmt = Statement(raw);
      if (rc != SQLITE_OK) {
        *error = one_line(sqlite3_errmsg(db));
        return false;
      }
    }
    return true;
  }

  bool write(sqlite3_stmt* s, std::string_view key, const char* what) {
    ResetOnExit reset(s);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) {
      last_error.clear();
      return true;
    }
    last_error = one_line(std::string("cannot ") + what + " " + quoted_key(key) + " in settings store " +
                              (path.empty() ? ":memory:" : path) + ": " + sqlite3_errmsg(db),
                          kWhole);
    return false;
  }

  bool bind_failed(int rc, std::string_view key, const char* what) {
    if (rc == SQLITE_OK) return false;
    last_error = one_line(std::string("cannot ") + what + " " + quoted_key(key) + ": " + sqlite3_errstr(rc));
    return true;
  }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& path, std::string* warning, std::string* error) {
  std::string warn_text;
  std::string error_text;
  const auto fail = [&](std::string text) -> std::unique_ptr<SettingsStore> {
    if (warning) *warning = warn_text;
    if (error) *error = one_line(text, kWhole);
    return nullptr;
  };

  if (path.empty()) return fail("cannot open settings store: no path given");
  fs::path dir = fs::path(path).parent_path();
  if (dir.empty()) dir = ".";
  if (std::string problem = folder_problem(dir); !problem.empty())
    return fail("cannot use data folder " + dir.string() + " for settings store: " + problem);

  std::error_code ec;
  const auto st = fs::status(path, ec);
  if (fs::exists(st)) {
    if (!fs::is_regular_file(st)) return fail("cannot open settings store " + path + ": it is not a regular file");
    if (::access(path.c_str(), R_OK | W_OK) != 0)
      return fail("cannot open settings store " + path + ": " + errno_text(errno));
  }

  auto impl = std::make_unique<Impl>();
  impl->path = path;
  for (int attempt = 0;; ++attempt) {
    Connection c = connect(path);
    if (!c.db) return fail("cannot open settings store " + path + ": " + c.error);
    impl->db = c.db;
    Check check = check_existing(impl->db);
    if (check.verdict == Verdict::ok) check = setup(impl->db, true);
    if (check.verdict == Verdict::ok) break;
    if (check.verdict == Verdict::failed || attempt > 0)
      return fail("cannot open settings store " + path + ": " + check.reason);

    sqlite3_close(impl->db);
    impl->db = nullptr;
    std::string aside;
    std::string move_error;
    if (!move_aside(path, &aside, &move_error))
      return fail("settings store " + path + " is damaged (" + check.reason + ") and " + move_error);
    warn_text = one_line("settings store " + path + " was damaged (" + check.reason + "); moved it to " + aside +
                             " and started a fresh one",
                         kWhole);
  }
  sqlite3_db_config(impl->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (!impl->prepare(&error_text)) return fail("cannot open settings store " + path + ": " + error_text);

  if (warning) *warning = warn_text;
  if (error) error->clear();
  return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

std::unique_ptr<SettingsStore> SettingsStore::in_memory() {
  auto impl = std::make_unique<Impl>();
  Connection c = connect(":memory:");
  if (!c.db) return nullptr;
  impl->db = c.db;
  std::string error;
  if (setup(impl->db, false).verdict != Verdict::ok || !impl->prepare(&error)) return nullptr;
  return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

int SettingsStore::get_int(std::string_view key) const {
  sqlite3_stmt* s = impl_->get.get();
  ResetOnExit reset(s);
  if (bind_key(s, key) != SQLITE_OK || sqlite3_step(s) != SQLITE_ROW) return 0;
  return clamp_to_int(sqlite3_column_int64(s, 0));
}

bool SettingsStore::set_int(std::string_view key, int value) {
  sqlite3_stmt* s = impl_->set.get();
  int rc = bind_key(s, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, value);
  if (impl_->bind_failed(rc, key, "save")) {
    sqlite3_clear_bindings(s);
    return false;
  }
  return impl_->write(s, key, "save");
}

bool SettingsStore::has_key(std::string_view key) const {
  sqlite3_stmt* s = impl_->has.get();
  ResetOnExit reset(s);
  return bind_key(s, key) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW;
}

bool SettingsStore::remove(std::string_view key) {
  sqlite3_stmt* s = impl_->del.get();
  if (impl_->bind_failed(bind_key(s, key), key, "remove")) {
    sqlite3_clear_bindings(s);
    return false;
  }
  return impl_->write(s, key, "remove");
}

std::map<std::string, int> SettingsStore::all() const {
  std::map<std::string, int> out;
  sqlite3_stmt* s = impl_->all.get();
  ResetOnExit reset(s);
  while (sqlite3_step(s) == SQLITE_ROW) out.emplace(column_string(s, 0), clamp_to_int(sqlite3_column_int64(s, 1)));
  return out;
}

const std::string& SettingsStore::path() const { return impl_->path; }
const std::string& SettingsStore::last_error() const { return impl_->last_error; }

std::string settings_store_path(const std::string& data_dir_flag, std::string* error) {
  fs::path dir;
  if (!data_dir_flag.empty()) {
    dir = data_dir_flag;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {  // relative: ignored, as XDG says
    dir = fs::path(xdg) / "stuntdrive";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = fs::path(home) / ".local" / "share" / "stuntdrive";
  } else {
    if (error) *error = "cannot find a data folder: neither XDG_DATA_HOME nor HOME is set";
    return {};
  }
  if (std::string problem = folder_problem(dir); !problem.empty()) {
    if (error) *error = one_line("cannot use data folder " + dir.string() + ": " + problem, kWhole);
    return {};
  }
  if (error) error->clear();
  return (dir / "settings.db").string();
}

}  // namespace sd
