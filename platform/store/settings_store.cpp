/*
 * Keeps named 32-bit integers in a SQLite file and replaces that file with a fresh one when it
 * turns out to be damaged. Opening takes a lock, checks the file without writing to it, and then
 * sets it up and prepares the cached statements that later calls share. Reads go through a keyed
 * lookup, and writes become a list of changes run in one transaction. When either meets a damage
 * code, the readable rows are salvaged, the file is moved aside, a new store is filled, and the
 * operation is tried once more. Adds and raises that fail are held in memory and go in front of
 * the next write.
 */
#include "platform/store/settings_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/store/store_files.h"
#include "platform/store/store_lock.h"

namespace sd {
namespace fs = std::filesystem;
using store_files::errno_text;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
// A row the game can use: a text key and a 32-bit integer. Any other row reads as absent.
#define SD_USABLE_VALUE "(typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
// The typeof tests give 0 or 1 even for a NULL column, and 0 AND NULL is 0. So the whole condition
// is never NULL, and putting NOT before it picks out exactly the rows that the plain form rejects.
#define SD_USABLE_ROW "(typeof(key) = 'text' AND " SD_USABLE_VALUE ")"

// As a length limit this turns cutting off, so one_line then only replaces control characters. It
// suits finished messages whose long parts were already cut.
constexpr std::size_t kWhole = std::string::npos;

// Messages end up in one log line; keys and sqlite messages may hold anything.
std::string one_line(std::string_view text, std::size_t max_len = 300) {
  std::string out;
  for (char c : text) {
    if (out.size() >= max_len) {
      out += "...";
      break;
    }
    // A control byte becomes '?', so "a\nb" reads "a?b" and cannot start a second log line. The
    // cast matters where char is signed: without it, bytes of 0x80 and above would be negative and
    // count as control characters.
    out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  }
  return out;
}

std::string quoted_key(std::string_view key) { return "'" + one_line(key, 60) + "'"; }

bool is_damage(int rc) {
  // Connections are opened with extended result codes, which carry the primary code in the low
  // byte. SQLITE_CORRUPT_INDEX, for one, is 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Sole owner of a prepared statement; it can be moved but not copied. Finalizing a null handle
// does nothing, so an empty Statement is a valid "not prepared" state.
class Statement {
 public:
  Statement() = default;
  explicit Statement(sqlite3_stmt* s) : s_(s) {}
  ~Statement() { sqlite3_finalize(s_); }
  Statement(Statement&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
  Statement& operator=(Statement&& o) noexcept {
    // The old handle moves into the temporary on the right and is finalized when that dies, at the
    // end of the full expression. That is why assigning Statement() is enough to release a
    // statement at once.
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
    // The reset ends the read or write the statement has open; left in the middle of a row, it
    // would hold its transaction open. Clearing the bindings drops the pointer to the caller's
    // key, which bind_key did not copy.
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
  // SQLITE_STATIC means sqlite keeps the pointer and makes no copy, so the key's bytes must stay
  // alive until the bindings are cleared. Callers pair this with ResetOnExit, which clears them
  // before the caller's view can go away.
  return sqlite3_bind_text64(s, 1, data, key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string column_string(sqlite3_stmt* s, int col) {
  // The text must be fetched before the byte count, because the fetch may convert the value and
  // the count then refers to the converted form. A NULL column gives an empty string, and using
  // the count keeps any zero bytes inside the text.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// The difference decides what happens to the file: damaged means it is salvaged and moved aside,
// failed means it stays where it is and opening gives up.
enum class Verdict { ok, damaged, failed };

struct Check {
  Verdict verdict = Verdict::ok;
  std::string reason;
};

// Our queries are fixed and sound, so a generic error while reading the file means the file
// holds what this program never wrote ("unsupported file format", a schema it cannot read).
Check read_failure(sqlite3* db, int rc) {
  // A busy or I/O error is not taken as damage, so a file that is merely locked for the moment is
  // not moved aside.
  const bool damage = is_damage(rc) || (rc & 0xff) == SQLITE_ERROR;
  return {damage ? Verdict::damaged : Verdict::failed, one_line(sqlite3_errmsg(db))};
}

// Runs a constant query and hands each row to `row`; a false return from `row` stops early.
template <typename RowFn>
int for_each_row(sqlite3* db, const char* sql, RowFn&& row) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  // Takes ownership before the result is tested, so every return path finalizes the statement.
  // After a failed prepare the handle is null, which is harmless.
  Statement s(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    if (!row(s.get())) return SQLITE_OK;
  }
  // An error can come after some rows were already handed over. Callers that can use a partial
  // result, such as salvage, ignore this code.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads only, so that a damaged file is moved aside exactly as it was found. The full check
// also compares the key index with the table, which a damaged index page fails silently.
Check check_existing(sqlite3* db) {
  std::string integrity;
  int rc = for_each_row(db, "PRAGMA integrity_check", [&](sqlite3_stmt* s) {
    integrity = column_string(s, 0);
    return false;
  });
  if (rc != SQLITE_OK) return read_failure(db, rc);
  if (integrity != "ok") return {Verdict::damaged, "integrity check: " + one_line(integrity)};

  bool has_table = false;
  std::string unexpected;
  // The schema may hold the settings table and the index sqlite makes for its text primary key,
  // nothing else. Any other table, view, trigger or index makes the file count as damaged, and the
  // first one found is named in the reason.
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
  if (rc != SQLITE_OK) return read_failure(db, rc);
  if (!unexpected.empty()) return {Verdict::damaged, "unexpected " + one_line(unexpected, 80)};
  if (!has_table) return {};  // a new, empty database

  std::vector<std::string> columns;
  rc = for_each_row(db, "PRAGMA table_info(settings)", [&](sqlite3_stmt* s) {
    // Column 1 is the name, 2 the declared type, 3 the NOT NULL flag and 5 the primary key
    // position. The value column thus becomes "value INTEGER notnull". The comparison covers order
    // and number of columns too, so a change to kCreateTable needs the same change in the expected
    // list.
    columns.push_back(column_string(s, 1) + " " + column_string(s, 2) + (sqlite3_column_int(s, 3) ? " notnull" : "") +
                      (sqlite3_column_int(s, 5) ? " pk" : ""));
    return true;
  });
  if (rc != SQLITE_OK) return read_failure(db, rc);
  const std::vector<std::string> expected = {"key TEXT pk", "value INTEGER notnull"};
  if (columns != expected) return {Verdict::damaged, "settings table has unexpected columns"};
  return {};
}

// One warning per row that reads as absent: the bad value is that key's problem only.
std::vector<std::string> unusable_rows(sqlite3* db, const std::string& path) {
  std::vector<std::string> out;
  // The type of the key is read as well because the TEXT column can still hold a blob or NULL,
  // which cannot be shown as an ordinary quoted key. quote() makes any value printable, whatever
  // its type.
  for_each_row(db, "SELECT typeof(key), key, typeof(value), quote(value) FROM settings WHERE NOT " SD_USABLE_ROW,
               [&](sqlite3_stmt* s) {
                 const std::string key_type = column_string(s, 0);
                 const std::string key = key_type == "text" ? quoted_key(column_string(s, 1))
                                                            : "stored as " + key_type + " " + one_line(column_string(s, 1), 60);
                 out.push_back(one_line("settings store " + path + ": the value of key " + key + " is " +
                                            column_string(s, 2) + " " + one_line(column_string(s, 3), 40) +
                                            ", not a 32-bit integer; the key reads as absent until it is saved again",
                                        kWhole));
                 return true;
               });
  return out;
}

using Rows = std::map<std::string, int>;

// Every usable row that can still be read, walking the table itself (not the key index) from
// both ends, so that rows on either side of a damaged page are kept.
Rows salvage(sqlite3* db) {
  Rows rows;
  for (const char* sql :
       {"SELECT key, value FROM settings NOT INDEXED WHERE " SD_USABLE_ROW " ORDER BY rowid",
        "SELECT key, value FROM settings NOT INDEXED WHERE " SD_USABLE_ROW " ORDER BY rowid DESC"}) {
    // The result is ignored on purpose: a walk that hits a damaged page ends there with the rows
    // it has. With rows 1 to 100 and a bad page holding 40 to 50, the first walk yields 1 to 39
    // and the second 100 down to 51.
    for_each_row(db, sql, [&](sqlite3_stmt* s) {
      // emplace leaves an existing entry alone, so rows met by both walks count once and the first
      // value seen for a key stays.
      rows.emplace(column_string(s, 0), sqlite3_column_int(s, 1));
      return true;
    });
  }
  return rows;
}

// The first step that writes to the file, so open runs it only after the checks have passed. An
// in-memory database has no use for the journal settings and gets just the table.
Check setup(sqlite3* db, bool on_disk) {
  if (on_disk) {
    int rc = for_each_row(db, "PRAGMA journal_mode=WAL", [](sqlite3_stmt*) { return false; });
    if (rc != SQLITE_OK) return read_failure(db, rc);
    // In WAL mode, FULL syncs the log at each commit, so a saved value is not lost when the power
    // fails right after.
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return read_failure(db, rc);
  }
  const int rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return read_failure(db, rc);
  return {};
}

// A null db means failure, with the reason in error. There is no destructor: whoever receives the
// struct must close the handle or hand it to an Impl.
struct Connection {
  sqlite3* db = nullptr;
  std::string error;
};

Connection connect(const std::string& path) {
  Connection c;
  const int rc =
      sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite usually returns a handle even when opening fails. It holds the message, so the text
    // is copied first, and it must still be closed.
    c.error = one_line(c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc));
    sqlite3_close(c.db);
    c.db = nullptr;
    return c;
  }
  // Waits up to 1000 ms for another connection's lock before a call returns SQLITE_BUSY.
  sqlite3_busy_timeout(c.db, 1000);
  // The file may come from anywhere: no writable_schema tricks, no functions from its schema.
  sqlite3_db_config(c.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(c.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // Until the file is known to be sound, closing must not checkpoint a WAL into it.
  sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return c;
}

// Closes a damaged file without writing to it.
void close_untouched(sqlite3* db) {
  if (!db) return;
  // Set again here because a store in normal use has had the flag cleared, and closing would then
  // copy the WAL into the damaged file.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
}

// A fresh store at `path` holding `rows`. The rows go in one transaction; when that fails the
// store starts empty and `error` says why (the rows are still in the file moved aside).
Connection fresh_store(const std::string& path, const Rows& rows, std::string* error) {
  // Expects the old file to be out of the way already, since connect would open whatever is at the
  // path. A null db in the result means no store at all; a filled `error` means the store works
  // but is empty.
  Connection c = connect(path);
  if (!c.db) return c;
  if (Check ch = setup(c.db, true); ch.verdict != Verdict::ok) {
    c.error = ch.reason;
    sqlite3_close(c.db);
    c.db = nullptr;
    return c;
  }
  if (rows.empty()) return c;
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(c.db, "INSERT INTO settings (key, value) VALUES (?1, ?2)", -1, &raw, nullptr);
  Statement insert(raw);
  // rc carries through the whole chain: once a step fails, the remaining inserts and the COMMIT
  // are skipped. The reset at the end of each round frees the statement for the next row.
  for (auto it = rows.begin(); rc == SQLITE_OK && it != rows.end(); ++it) {
    ResetOnExit reset(insert.get());
    rc = bind_key(insert.get(), it->first);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(insert.get(), 2, it->second);
    if (rc == SQLITE_OK) rc = sqlite3_step(insert.get()) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(c.db);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr);
  // The message is copied before ROLLBACK, which would replace it. The rollback is sent only while
  // a transaction is open: BEGIN itself may have failed, and sqlite ends the transaction by itself
  // on some errors, such as a full disk.
  if (rc != SQLITE_OK) {
    *error = one_line(sqlite3_errmsg(c.db));
    if (!sqlite3_get_autocommit(c.db)) sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return c;
}

std::string kept_text(std::size_t kept, const std::string& insert_error) {
  if (!insert_error.empty())
    return "started a fresh, empty one (the " + std::to_string(kept) + " keys that could be read did not save: " +
           insert_error + ")";
  return "started a fresh one with the " + std::to_string(kept) + " keys that could be read";
}

// One pending write. For add, the value is an amount relative to what is stored; for set and raise
// it is the value itself; remove ignores it.
struct Change {
  enum class Op { set, add, raise, remove };
  Op op;
  std::string key;
  int value = 0;
};

}  // namespace

struct SettingsStore::Impl {
  StoreLock lock;  // first in, last out: held until the connection is closed
  sqlite3* db = nullptr;
  std::string path;
  std::string last_error;
  Statement get, has, all, set, add, raise, del;
  std::vector<Change> kept;  // failed adds and raises, saved again with the next write
  std::function<void(const std::string&)> sink;
  std::vector<std::string> unsent;

  ~Impl() {
    // Last chance for the kept changes. It calls run_transaction directly, not write, so damage
    // found at this point starts no recovery. It must come before close, which drops the
    // statements it needs.
    if (db && !kept.empty()) run_transaction({});
    close();
  }

  // sqlite3_close refuses with SQLITE_BUSY while a statement is alive, and the handle would leak.
  // With a null db the call does nothing.
  void close() {
    // Statements must go before the connection.
    for (Statement* s : {&get, &has, &all, &set, &add, &raise, &del}) *s = Statement();
    sqlite3_close(db);
    db = nullptr;
  }

  // Lines produced before a sink is set, such as those from open, wait in `unsent` until
  // set_warning_sink delivers them.
  void warn(std::string line) {
    if (sink)
      sink(line);
    else
      unsent.push_back(std::move(line));
  }

  std::string where() const { return path.empty() ? ":memory:" : path; }

  bool prepare(std::string* error) {
    // Keyed reads need no test of the key's type, since a bound text matches only text. An add on
    // a missing or unusable row starts from 0; sums use 64-bit arithmetic and are clamped, so
    // 2147483640 plus 10 is stored as 2147483647. A raise to 5 leaves a stored 7 alone, a raise to
    // 9 replaces it, and an unusable value is replaced in any case.
    const std::pair<Statement*, const char*> statements[] = {
        {&get, "SELECT value FROM settings WHERE key = ?1 AND " SD_USABLE_VALUE},
        {&has, "SELECT 1 FROM settings WHERE key = ?1 AND " SD_USABLE_VALUE},
        {&all, "SELECT key, value FROM settings WHERE " SD_USABLE_ROW " ORDER BY key"},
        {&set,
         "INSERT INTO settings (key, value) VALUES (?1, ?2)"
         " ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        // One statement each: the read and the write of the stored value cannot be split by
        // another writer.
        {&add,
         "INSERT INTO settings (key, value) VALUES (?1, ?2)"
         " ON CONFLICT (key) DO UPDATE SET value = max(-2147483648, min(2147483647,"
         " (CASE WHEN " SD_USABLE_VALUE " THEN value ELSE 0 END) + excluded.value))"},
        {&raise,
         "INSERT INTO settings (key, value) VALUES (?1, ?2)"
         " ON CONFLICT (key) DO UPDATE SET value = excluded.value"
         " WHERE NOT (" SD_USABLE_VALUE " AND value >= excluded.value)"},
        {&del, "DELETE FROM settings WHERE key = ?1"},
    };
    for (const auto& [stmt, sql] : statements) {
      sqlite3_stmt* raw = nullptr;
      // The persistent flag tells sqlite that the statement will be kept and reused for a long
      // time.
      const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
      *stmt = Statement(raw);
      // Stops at the first failure and leaves the remaining statements empty. Calls that need one
      // of those then get SQLITE_MISUSE from the null test before use.
      if (rc != SQLITE_OK) {
        *error = one_line(sqlite3_errmsg(db));
        return false;
      }
    }
    return true;
  }

  // --- reads

  // Steps a keyed read once; the statement is reset before it returns, so a recovery may
  // follow.
  int read_once(Statement Impl::*which, std::string_view key, int* value) {
    // The member is looked up on each call instead of passing a handle, because recover replaces
    // the statements and the second attempt must use the new one.
    sqlite3_stmt* s = (this->*which).get();
    if (!s) return SQLITE_MISUSE;
    ResetOnExit reset(s);
    int rc = bind_key(s, key);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s);
    // `value` is written only when a row was found; a missing or unusable key ends with
    // SQLITE_DONE and leaves it as it was.
    if (rc == SQLITE_ROW) *value = sqlite3_column_int(s, 0);
    return rc;
  }

  // True when the key holds a usable value, which goes to `value`.
  bool read(Statement Impl::*which, std::string_view key, int* value) {
    int rc = read_once(which, key, value);
    // The message becomes a std::string for the call, so it outlives the connection that recover
    // closes. There is one retry at most, on the fresh store.
    if (is_damage(rc) && recover(sqlite3_errmsg(db))) rc = read_once(which, key, value);
    return rc == SQLITE_ROW;
  }

  int read_all_once(Rows* out) {
    sqlite3_stmt* s = all.get();
    if (!s) return SQLITE_MISUSE;
    ResetOnExit reset(s);
    // Cleared at the start so that a second attempt after a recovery does not mix its rows with
    // those of the broken first one.
    out->clear();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) out->emplace(column_string(s, 0), sqlite3_column_int(s, 1));
    return rc;
  }

  // --- writes

  struct Outcome {
    int rc = SQLITE_OK;
    std::string message;
  };

  int step_change(const Change& c) {
    sqlite3_stmt* s = nullptr;
    switch (c.op) {
      case Change::Op::set: s = set.get(); break;
      case Change::Op::add: s = add.get(); break;
      case Change::Op::raise: s = raise.get(); break;
      case Change::Op::remove: s = del.get(); break;
    }
    if (!s) return SQLITE_MISUSE;
    ResetOnExit reset(s);
    int rc = bind_key(s, c.key);
    // The DELETE has just one parameter, so binding a second would fail with SQLITE_RANGE.
    if (rc == SQLITE_OK && c.op != Change::Op::remove) rc = sqlite3_bind_int(s, 2, c.value);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // The kept changes, then `changes`, in one transaction.
  Outcome run_transaction(const std::vector<Change>& changes) {
    if (!db) return {SQLITE_MISUSE, "the store is closed"};
    // A single change is already atomic as its own statement, so BEGIN and COMMIT are sent only
    // for two or more. One kept add plus one new set makes two.
    const bool several = kept.size() + changes.size() > 1;
    const auto failed = [&](int rc) {
      // The message is copied before ROLLBACK can overwrite it.
      Outcome o{rc, sqlite3_errmsg(db)};
      if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return o;
    };
    if (several) {
      // IMMEDIATE takes the write lock up front, so any wait for another writer happens here and
      // not halfway through the changes.
      if (const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return failed(rc);
    }
    // Kept changes are older and go first, so a new set or remove of the same key has the last
    // word.
    for (const std::vector<Change>* list : {static_cast<const std::vector<Change>*>(&kept), &changes})
      for (const Change& c : *list)
        if (const int rc = step_change(c); rc != SQLITE_OK) return failed(rc);
    if (several) {
      if (const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK) return failed(rc);
    }
    // Reached only when everything was saved. After a failure the kept list stays whole for the
    // next attempt, and nothing from it has been applied.
    kept.clear();
    return {};
  }

  void keep(const std::vector<Change>& changes) {
    for (const Change& c : changes) {
      // Holds one entry per operation and key, so repeated failures on the same key do not make
      // the list grow.
      auto same = std::find_if(kept.begin(), kept.end(), [&](const Change& k) { return k.op == c.op && k.key == c.key; });
      if (same == kept.end()) {
        kept.push_back(c);
      } else if (c.op == Change::Op::add) {
        // Added in 64 bits because the int sum could overflow: 2147483000 plus 1000 is kept as
        // 2147483647.
        const long long sum = static_cast<long long>(same->value) + c.value;
        same->value = static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                             std::numeric_limits<int>::max()));
      } else {
        // Only adds and raises are kept, so this branch handles a raise, where the larger of the
        // two targets covers both.
        same->value = std::max(same->value, c.value);
      }
    }
  }

  bool write(const std::vector<Change>& changes, bool keep_on_failure) {
    Outcome o = run_transaction(changes);
    // Repeating the changes cannot count them twice, since the failed transaction left nothing
    // behind. The second run works on the salvaged rows.
    if (is_damage(o.rc) && recover(o.message)) o = run_transaction(changes);
    if (o.rc == SQLITE_OK) {
      last_error.clear();
      return true;
    }
    std::string keys;
    for (const Change& c : changes) keys += (keys.empty() ? "" : ", ") + quoted_key(c.key);
    const char* verb = changes.size() == 1 && changes.front().op == Change::Op::remove ? "remove " : "save ";
    last_error = one_line("cannot " + std::string(verb) + keys + " in settings store " + where() + ": " + o.message, kWhole);
    // Done after the last attempt, because run_transaction already puts `kept` in front of
    // `changes`; adding them earlier would apply them twice.
    if (keep_on_failure) keep(changes);
    return false;
  }

  // --- damage found while running

  // Moves the damaged file aside and goes on with a fresh store holding what could be read.
  // False when no fresh store could be had; the damaged file then stays in use.
  bool recover(const std::string& reason) {
    // An in-memory store has no path and no file to move aside. A null db means an earlier
    // recovery could not start a fresh store.
    if (path.empty() || !db) return false;
    // The order is fixed: salvage needs the open connection, the statements must be gone before it
    // closes, and the file must be closed before it is moved.
    const Rows rows = salvage(db);
    for (Statement* s : {&get, &has, &all, &set, &add, &raise, &del}) *s = Statement();
    close_untouched(db);
    db = nullptr;
    std::string aside, error;
    if (!store_files::move_aside(path, &aside, &error)) {
      warn(one_line("settings store " + path + " is damaged (" + one_line(reason) + ") and " + error, kWhole));
      reconnect_in_place();
      return false;
    }
    std::string insert_error;
    Connection c = fresh_store(path, rows, &insert_error);
    // When no fresh store can be made, db stays null and the statements empty. Reads then find
    // nothing and writes report that the store is closed.
    if (c.db) {
      db = c.db;
      // The new file is known to be sound, so closing may fold the WAL into it again.
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
      std::string prepare_error;
      if (!prepare(&prepare_error)) c.error = prepare_error;
    }
    warn(one_line("settings store " + path + " was damaged (" + one_line(reason) + "); moved it to " + aside + " and " +
                      (c.error.empty() ? kept_text(rows.size(), insert_error) : "cannot start a fresh one: " + c.error),
                  kWhole));
    return c.error.empty();
  }

  // Keeps the damaged file in use after it could not be moved. connect leaves checkpoint on close
  // switched off, so closing does not write the WAL into it. Statements that cannot be prepared
  // stay empty and their calls fail.
  void reconnect_in_place() {
    Connection c = connect(path);
    db = c.db;
    std::string ignored;
    if (db) prepare(&ignored);
  }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
SettingsStore::~SettingsStore() = default;

// Damage that was repaired is no error: the store is returned and `warning` tells what happened.
// On failure the result is null and `error` has the reason. Both pointers may be null.
std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& path, std::string* warning, std::string* error) {
  std::string warn_text;
  const auto fail = [&](std::string text) -> std::unique_ptr<SettingsStore> {
    if (warning) *warning = warn_text;
    if (error) *error = one_line(text, kWhole);
    return nullptr;
  };

  if (path.empty()) return fail("cannot open settings store: no path given");
  fs::path dir = fs::path(path).parent_path();
  if (dir.empty()) dir = ".";
  if (std::string problem = store_files::folder_problem(dir.string()); !problem.empty())
    return fail("cannot use data folder " + dir.string() + " for settings store: " + problem);

  std::error_code ec;
  const auto st = fs::status(path, ec);
  // A missing file is fine, as connect creates it.
  if (fs::exists(st)) {
    if (!fs::is_regular_file(st)) return fail("cannot open settings store " + path + ": it is not a regular file");
    // sqlite falls back to a read-only open for a write-protected file, and the trouble would then
    // show up only at the first write.
    if (::access(path.c_str(), R_OK | W_OK) != 0)
      return fail("cannot open settings store " + path + ": " + errno_text(errno));
  }

  auto impl = std::make_unique<Impl>();
  impl->path = path;
  std::string lock_error;
  bool held_elsewhere = false;
  // Taken before the database is opened, because checking, salvaging and moving the file must not
  // overlap with another holder of the lock.
  if (!impl->lock.take(path + ".lock", &lock_error, &held_elsewhere))
    return fail("cannot open settings store " + path + ": " + lock_error);

  Connection c = connect(path);
  if (!c.db) return fail("cannot open settings store " + path + ": " + c.error);
  Check check;
  // Each check runs only while the verdict is still ok, so setup, which writes, is not reached for
  // a file that failed an earlier one.
  if (std::string problem = store_files::header_problem(path); !problem.empty()) check = {Verdict::damaged, problem};
  if (check.verdict == Verdict::ok) check = check_existing(c.db);
  if (check.verdict == Verdict::ok) check = setup(c.db, true);
  if (check.verdict == Verdict::failed) {
    close_untouched(c.db);
    return fail("cannot open settings store " + path + ": " + check.reason);
  }
  if (check.verdict == Verdict::damaged) {
    const Rows rows = salvage(c.db);
    close_untouched(c.db);
    std::string aside, move_error;
    if (!store_files::move_aside(path, &aside, &move_error))
      return fail("settings store " + path + " is damaged (" + check.reason + ") and " + move_error);
    std::string insert_error;
    c = fresh_store(path, rows, &insert_error);
    if (!c.db) return fail("cannot open settings store " + path + ": " + c.error);
    warn_text = one_line("settings store " + path + " was damaged (" + check.reason + "); moved it to " + aside +
                             " and " + kept_text(rows.size(), insert_error),
                         kWhole);
  }
  impl->db = c.db;
  // The file is now either checked or newly made, so the ban on checkpoints at close that connect
  // set can be lifted.
  sqlite3_db_config(impl->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  std::string prepare_error;
  if (!impl->prepare(&prepare_error)) return fail("cannot open settings store " + path + ": " + prepare_error);
  // No sink can be set yet, so these lines wait in the Impl and do not go into `warning`.
  for (std::string& line : unusable_rows(impl->db, path)) impl->warn(std::move(line));

  if (warning) *warning = warn_text;
  if (error) error->clear();
  return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

std::unique_ptr<SettingsStore> SettingsStore::in_memory() {
  auto impl = std::make_unique<Impl>();
  Connection c = connect(":memory:");
  if (!c.db) return nullptr;
  // Handed over before setup, so that the Impl closes the connection if a later step fails.
  impl->db = c.db;
  std::string error;
  if (setup(impl->db, false).verdict != Verdict::ok || !impl->prepare(&error)) return nullptr;
  return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

// A missing key and an unusable value both give 0, the same as a stored 0; has_key tells them
// apart. Changes that failed to save and are being kept do not show here until they are written.
int SettingsStore::get_int(std::string_view key) const {
  int value = 0;
  return impl_->read(&Impl::get, key, &value) ? value : 0;
}

bool SettingsStore::has_key(std::string_view key) const {
  int ignored = 0;
  return impl_->read(&Impl::has, key, &ignored);
}

std::map<std::string, int> SettingsStore::all() const {
  Rows out;
  int rc = impl_->read_all_once(&out);
  // If reading still fails, the caller gets the rows read up to that point.
  if (is_damage(rc) && impl_->recover(sqlite3_errmsg(impl_->db))) rc = impl_->read_all_once(&out);
  return out;
}

// Not kept on failure: the old value stays, and the caller may simply try again.
bool SettingsStore::set_int(std::string_view key, int value) {
  return impl_->write({{Change::Op::set, std::string(key), value}}, false);
}

// Removing an absent key succeeds, since a DELETE that matches no row is no error.
bool SettingsStore::remove(std::string_view key) {
  return impl_->write({{Change::Op::remove, std::string(key), 0}}, false);
}

// On false the amount is held and goes in with the next write, so a caller that repeats the call
// would count it twice.
bool SettingsStore::add_int(std::string_view key, int amount) {
  return impl_->write({{Change::Op::add, std::string(key), amount}}, true);
}

bool SettingsStore::raise_int(std::string_view key, int value) {
  return impl_->write({{Change::Op::raise, std::string(key), value}}, true);
}

// All amounts share one transaction, and on failure none is applied or kept, so the caller may
// repeat the whole call. A key listed twice gets both amounts.
bool SettingsStore::add_all_or_none(std::initializer_list<std::pair<std::string_view, int>> amounts) {
  std::vector<Change> changes;
  for (const auto& [key, amount] : amounts) changes.push_back({Change::Op::add, std::string(key), amount});
  return impl_->write(changes, false);
}

void SettingsStore::set_warning_sink(std::function<void(const std::string&)> sink) {
  impl_->sink = std::move(sink);
  if (!impl_->sink) return;
  // The queue is emptied before delivery, so each waiting line goes out once. An empty sink
  // returns above and leaves the queue for a later one.
  for (const std::string& line : std::exchange(impl_->unsent, {})) impl_->sink(line);
}

const std::string& SettingsStore::path() const { return impl_->path; }
// Describes the latest write: a successful one clears it, and reads leave it alone.
const std::string& SettingsStore::last_error() const { return impl_->last_error; }

// The flag wins over XDG_DATA_HOME, which wins over HOME; a flag of /data gives /data/settings.db.
// An empty result means failure, with the reason in `error` if the caller passed one.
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
  if (std::string problem = store_files::folder_problem(dir.string()); !problem.empty()) {
    if (error) *error = one_line("cannot use data folder " + dir.string() + ": " + problem, kWhole);
    return {};
  }
  if (error) error->clear();
  return (dir / "settings.db").string();
}

#undef SD_USABLE_ROW
#undef SD_USABLE_VALUE

}  // namespace sd
