/*
 * Keeps the save as typed key/value pairs, held whole in memory and mirrored to one SQLite table.
 * Opening checks the file, loads the readable rows into values_ and tries to move the others out;
 * from then on getters read memory alone. Setters go through Put, which changes memory and queues
 * the entry in pending_; CommitPending writes the queue in one transaction, at once or when the
 * outermost batch ends, and keeps it if that fails. Deletions skip the queue. Type tags must agree
 * between Write, LoadAll and ProbeWrites.
 */
#include "engine/save/SaveStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include "engine/base/LocalTime.h"
#include "engine/base/Log.h"
#include "engine/save/RecordReader.h"
#include "engine/save/SaveRefContext.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Stored type tags are the positions in SaveStore::Value plus one: append, never reorder.
constexpr const char* kTypeNames[] = {"boolean", "integer", "float", "string", "record"};

// Finalizes its statement on every way out of a scope, which has to happen before the connection
// closes. rc_ holds the prepare result until the first Step replaces it, so ok() answers for the
// prepare only: after a Step that returned a row it is false.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK; }
  int rc() const { return rc_; }
  int Step() { return rc_ = sqlite3_step(s_); }
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_ = nullptr;
  int rc_;
};

// Extended result codes keep the primary code in the low byte: 779, a corrupt index, gives 779 &
// 0xff = 11, which is SQLITE_CORRUPT.
bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}
bool IsBusy(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string Timestamp() {
  return LocalTimeText("%Y%m%d-%H%M%S");
}

// Renames a damaged database (and the journal that belongs to it) out of the way so a
// fresh save can start without replaying the old journal into it.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& error) {
  std::string base = file.string() + ".corrupt-" + Timestamp();
  aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
  fs::rename(file, aside, ec);
  if (ec) {
    error = "cannot move the damaged save " + file.string() + " aside: " + ec.message();
    return false;
  }
  // The journals take the database's new name plus their own suffix, the pairing SQLite looks for
  // when the moved file is opened. One that cannot be renamed is deleted, because left in place it
  // would be taken for the fresh save's journal.
  for (const char* suffix : {"-wal", "-journal"}) {
    fs::path side = file.string() + suffix;
    if (!fs::exists(side, ec)) continue;
    fs::rename(side, aside.string() + suffix, ec);
    if (ec) fs::remove(side, ec);
  }
  fs::remove(file.string() + "-shm", ec);
  return true;
}

// The file a save path names, following symbolic links (relative ones from the link's own
// directory), so that the file written and the file moved aside are one and the same.
fs::path ResolveLinks(fs::path path) {
  std::error_code ec;
  // The limit of forty hops ends a ring of links. A link to a file that does not exist yet ends
  // the loop at that target, and SQLite then creates the database there.
  for (int hops = 0; hops < 40 && fs::is_symlink(path, ec); ++hops) {
    fs::path target = fs::read_symlink(path, ec);
    if (ec) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path.lexically_normal();
}

// Creates a real file, since permission bits alone do not show a read-only mount. SQLite needs the
// same right for the journal it puts beside the database. With O_EXCL a file already there is
// neither opened nor unlinked.
bool WritableDirectory(const fs::path& dir, std::string& error) {
  fs::path probe = dir / (".write-test-" + std::to_string(::getpid()));
  int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
  if (fd < 0) {
    error = "save directory " + dir.string() + " is not writable: " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace

SaveStore::~SaveStore() {
  Close();
}

namespace {
struct MainStore {
  SaveStore store;
  bool opened = false;  // opened, or tried to
};
MainStore& MainState() {
  static MainStore state;
  return state;
}
}  // namespace

// Opens the default directory at first use. After a failed open it still hands out the store,
// which then works from memory alone.
SaveStore& SaveStore::Main() {
  MainStore& state = MainState();
  if (!state.opened) {
    // Set before Open, so that a failure is not tried again at every call.
    state.opened = true;
    std::string error;
    if (!state.store.Open({}, &error)) {
      Log::Error("save: " + error + "; progress of this session will not be kept");
      // Set after Open, because Open starts with Close, which clears problem_.
      state.store.problem_ = error;
    }
  }
  return state.store;
}

const std::string& SaveStore::MainProblem() {
  static const std::string none;
  MainStore& state = MainState();
  return state.opened ? state.store.problem_ : none;
}

// Counts as opened even when Open fails, so a later Main() does not turn to the default directory
// instead.
bool SaveStore::OpenMain(const fs::path& directory, std::string* error) {
  MainStore& state = MainState();
  state.opened = true;
  return state.store.Open(directory, error);
}

// Clearing the flag lets the next Main() open the default directory again.
void SaveStore::CloseMain() {
  MainStore& state = MainState();
  state.store.Close();
  state.opened = false;
}

fs::path SaveStore::DefaultDirectory() {
  // Relative values are to be ignored, as the base directory rules say.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
    return fs::path(xdg) / "meadow-market";
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    return fs::path(home) / ".local" / "share" / "meadow-market";
  return {};
}

// Leaves the store either open or empty with no file: every failure goes through `fail`, which
// also drops what OpenFile had set up. Values kept for the session are lost as well, since Close
// runs first.
bool SaveStore::Open(const fs::path& directory, std::string* error, Sync sync) {
  Close();
  std::string message;
  auto fail = [&](std::string text) {
    CloseDatabase();
    file_.clear();
    values_.clear();
    if (error)
      *error = std::move(text);
    else
      Log::Error("save: " + text);
    return false;
  };

  fs::path dir = directory.empty() ? DefaultDirectory() : directory;
  if (dir.empty()) return fail("no save directory: neither XDG_DATA_HOME nor HOME is set");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail("cannot create save directory " + dir.string() + ": " + ec.message());
  if (!WritableDirectory(dir, message)) return fail(message);

  file_ = ResolveLinks(dir / kFileName);
  // When the save is a link, SQLite puts its journal beside the target, so that directory has to
  // accept new files too.
  if (file_.parent_path() != dir.lexically_normal() && !WritableDirectory(file_.parent_path(), message))
    return fail(message);
  OpenResult result = OpenFile(sync, message);
  // Only damage earns a second try, and just one. Failed covers a file that is busy, read-only or
  // from a newer version, which must stay where it is. The connection closes before the rename so
  // that no open handle goes on using the moved file.
  if (result == OpenResult::Damaged) {
    CloseDatabase();
    fs::path aside;
    std::string moveError;
    if (!MoveAside(file_, aside, moveError)) return fail(message + "; " + moveError);
    Log::Error("save: " + file_.string() + " is damaged (" + message + "); moved it to " +
               aside.string() + " and starting a fresh save");
    result = OpenFile(sync, message);
  }
  if (result != OpenResult::Ok) return fail(message);
  warnedClosed_ = false;
  return true;
}

// The checks come before the schema script, so that a broken or newer file is recognised before
// its tables are touched. On failure db_ and the statements may be left open; Open closes them.
SaveStore::OpenResult SaveStore::OpenFile(Sync sync, std::string& error) {
  const std::string where = file_.string();
  int rc =
      sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = "cannot open " + where + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  // Sorts a result code into the outcomes Open acts on. Busy stays Failed, so a file another copy
  // is using is not moved aside. Call it before anything else uses db_, as sqlite3_errmsg tells of
  // the latest call.
  auto problem = [&](int code, const std::string& what) {
    if (IsBusy(code)) {
      error = where + " is in use by another running copy of the game";
      return OpenResult::Failed;
    }
    error = what + ": " + sqlite3_errmsg(db_);
    return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
  };

  // One game at a time: an exclusive lock, held until Close, keeps a second copy from
  // overwriting this one's progress.
  if (int c = sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr))
    return problem(c, "cannot lock " + where);
  // Runs a pragma that answers one row; false with `failure` set when it cannot.
  OpenResult failure = OpenResult::Failed;
  auto ask = [&](const char* sql, const char* what, std::string& answer) {
    Statement s(db_, sql);
    if (!s.ok() || s.Step() != SQLITE_ROW) {
      failure = problem(s.rc(), what + where);
      return false;
    }
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    answer = text ? text : "";
    return true;
  };
  std::string answer;
  // The first read of the file: a file that is not a database shows here.
  if (!ask("PRAGMA journal_mode=WAL", "cannot read ", answer)) return failure;
  if (answer != "wal") {
    error = "cannot switch " + where + " to a write-ahead journal";
    return OpenResult::Failed;
  }
  const char* syncSql =
      sync == Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
  if (int c = sqlite3_exec(db_, syncSql, nullptr, nullptr, nullptr))
    return problem(c, "cannot configure " + where);
#ifdef __EMSCRIPTEN__
  // The page copies the file while the game runs; only a checkpoint of our own, taken just
  // before a copy, may change the database file under it.
  sqlite3_exec(db_, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
#endif
  if (!ask("PRAGMA integrity_check(1)", "cannot check ", answer)) return failure;
  if (answer != "ok") {
    error = "integrity check failed: " + answer;
    return OpenResult::Damaged;
  }
  if (!ask("PRAGMA user_version", "cannot read ", answer)) return failure;
  // A new file answers 0 and gets 1 from the script below. With kSchemaVersion at 1, a file marked
  // 2 is refused.
  const int version = std::atoi(answer.c_str());
  if (version > kSchemaVersion) {
    // Kept as it is: an older build must not rewrite what a newer one saved.
    error = where + " was saved by a newer version of the game (save format " +
            std::to_string(version) + ", this build reads up to " + std::to_string(kSchemaVersion) +
            "); update the game to continue this save";
    return OpenResult::Failed;
  }
  if (sqlite3_db_readonly(db_, "main") == 1) {
    error = where + " is read-only";
    return OpenResult::Failed;
  }
  // Migrations from older formats go here, one step per version, inside this transaction.
  const char* schema =
      "BEGIN IMMEDIATE;"
      "CREATE TABLE IF NOT EXISTS entries("
      "  key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
      "PRAGMA user_version=1;"
      "COMMIT;";
  static_assert(kSchemaVersion == 1, "update the schema script");
  if (int c = sqlite3_exec(db_, schema, nullptr, nullptr, nullptr)) {
    // The message is taken before the ROLLBACK, which would replace it. The rollback is needed
    // because sqlite3_exec stops at the failing statement and can leave the transaction open.
    OpenResult r = problem(c, "cannot write " + where);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return r;
  }
  // CREATE TABLE IF NOT EXISTS accepts whatever table is already called entries; preparing the
  // statements shows whether it has the expected columns.
  if (int c = sqlite3_prepare_v2(
          db_, "INSERT OR REPLACE INTO entries(key, type, value) VALUES(?1, ?2, ?3)", -1, &put_,
          nullptr))
    return problem(c, "unexpected table layout in " + where);
  if (int c = sqlite3_prepare_v2(db_, "DELETE FROM entries WHERE key = ?1", -1, &delete_, nullptr))
    return problem(c, "unexpected table layout in " + where);
  // The probes use put_, so they come after the prepares, and SetAside needs the keys LoadAll
  // rejected. SetAside cannot fail the open: rows it leaves behind are just absent from values_.
  if (!ProbeWrites(error)) return OpenResult::Failed;
  std::vector<std::string> unreadable;
  if (!LoadAll(unreadable, error)) return OpenResult::Failed;
  SetAside(unreadable);
  return OpenResult::Ok;
}

bool SaveStore::ProbeWrites(std::string& error) {
  // A file whose triggers or constraints reject or silently drop writes would lose every
  // bit of progress while the game plays on: each stored type is written and read back.
  const Value probes[] = {Value(true), Value(7), Value(0.5f), Value(std::in_place_index<3>, "probe"),
                          Value(std::in_place_index<4>, nlohmann::json{{"probe", 1}})};
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = "cannot write " + file_.string() + ": " + sqlite3_errmsg(db_);
    return false;
  }
  Statement read(db_, "SELECT type, value FROM entries WHERE key = ?1");
  bool ok = read.ok();
  if (!ok) error = "cannot read " + file_.string() + ": " + sqlite3_errmsg(db_);
  for (size_t i = 0; ok && i < std::size(probes); ++i) {
    const std::string key = "$write-probe-" + std::to_string(i);
    std::string why;
    // Goes through the same Write as real values, so Run's test for dropped rows applies here too.
    // A real key with the probe's name is replaced only until the rollback.
    if (!Write(key, probes[i], why)) {
      error = file_.string() + " does not keep what is written to it (" + why + ")";
      ok = false;
      break;
    }
    sqlite3_stmt* s = read.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const Value& v = probes[i];
    bool same = read.Step() == SQLITE_ROW &&
                sqlite3_column_int(s, 0) == static_cast<int>(v.index()) + 1;
    if (same) {
      auto text = [&] {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                           sqlite3_column_bytes(s, 1));
      };
      switch (v.index()) {
        case 0: same = sqlite3_column_int(s, 1) == 1; break;
        case 1: same = sqlite3_column_int(s, 1) == 7; break;
        case 2: same = sqlite3_column_double(s, 1) == 0.5; break;
        case 3: same = text() == "probe"; break;
        default: same = text() == std::get<4>(v).dump();
      }
    }
    // Frees the statement for the next round; the key it is bound to dies with this iteration.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (!same) {
      error = file_.string() + " does not keep what is written to it (a value written reads back "
              "changed or missing; a trigger or rule in the file alters writes)";
      ok = false;
    }
  }
  // Undone either way: the probes never stay in the save.
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return ok;
}

// Fills values_ and collects the keys of rows whose tag and stored form do not fit together. A bad
// row costs only its own key; the load as a whole fails only when the query does.
bool SaveStore::LoadAll(std::vector<std::string>& unreadable, std::string& error) {
  values_.clear();
  warned_.clear();
  Statement all(db_, "SELECT key, type, value FROM entries");
  if (!all.ok()) {
    error = "cannot read " + file_.string() + ": " + sqlite3_errmsg(db_);
    return false;
  }
  sqlite3_stmt* s = all.get();
  while (all.Step() == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                    sqlite3_column_bytes(s, 0));
    int type = sqlite3_column_int(s, 1);
    // Asked before the value is read, because a conversion can make the reported type meaningless.
    int storage = sqlite3_column_type(s, 2);
    sqlite3_int64 i = sqlite3_column_int64(s, 2);
    std::string text;
    if (storage == SQLITE_TEXT)
      text.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                  sqlite3_column_bytes(s, 2));
    bool good = true;
    switch (type) {
      case 1:
        good = storage == SQLITE_INTEGER && (i == 0 || i == 1);
        if (good) values_.emplace(key, Entry{Value(std::in_place_index<0>, i != 0)});
        break;
      case 2:
        // A stored 3000000000 is past the range of a 32-bit int and is set aside rather than
        // wrapped to a negative number.
        good = storage == SQLITE_INTEGER && i >= std::numeric_limits<int>::min() &&
               i <= std::numeric_limits<int>::max();
        if (good) values_.emplace(key, Entry{Value(std::in_place_index<1>, static_cast<int>(i))});
        break;
      case 3:
        // SQLite keeps a NaN as NULL; a double past a float's range (a tampered file)
        // becomes an infinity on purpose rather than through an undefined conversion, and
        // the reader of the key clamps it.
        good = storage == SQLITE_FLOAT || storage == SQLITE_INTEGER || storage == SQLITE_NULL;
        if (good) {
          const double d = sqlite3_column_double(s, 2);
          constexpr double kMax = std::numeric_limits<float>::max();
          const float f = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                          : d > kMax             ? std::numeric_limits<float>::infinity()
                          : d < -kMax            ? -std::numeric_limits<float>::infinity()
                                                 : static_cast<float>(d);
          values_.emplace(key, Entry{Value(std::in_place_index<2>, f)});
        }
        break;
      case 4:
        good = storage == SQLITE_TEXT;
        if (good) values_.emplace(key, Entry{Value(std::in_place_index<3>, std::move(text))});
        break;
      case 5: {
        Json record;
        std::string why;
        good = storage == SQLITE_TEXT && RecordReader::Parse(text, record, why);
        if (good) values_.emplace(key, Entry{Value(std::in_place_index<4>, std::move(record))});
        break;
      }
      // Takes every tag outside 1 to 5. A new alternative in Value needs a case of its own here,
      // or its rows are set aside at the next start.
      default:
        good = false;
    }
    if (!good) unreadable.push_back(std::move(key));
  }
  // The loop also ends on a read error; without this test a half-read save would pass for a
  // complete one.
  if (all.rc() != SQLITE_DONE) {
    error = "cannot read " + file_.string() + ": " + sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

void SaveStore::SetAside(const std::vector<std::string>& keys) {
  if (keys.empty()) return;
  // Like a damaged file: the rows go, exactly as stored, to a database beside the save, so
  // they stop being read at every start yet nothing of them is lost.
  std::string base = file_.string() + ".unreadable-" + Timestamp();
  std::string aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
  auto exec = [&](const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  };
  // Runs a statement once for the file name or for each key.
  auto each = [&](const char* sql, const std::vector<std::string>& values) {
    Statement s(db_, sql);
    if (!s.ok()) return false;
    for (const std::string& v : values) {
      sqlite3_bind_text(s.get(), 1, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
      if (s.Step() != SQLITE_DONE) return false;
      sqlite3_reset(s.get());
    }
    return true;
  };
  bool attached = each("ATTACH DATABASE ?1 AS aside", {aside});
  // Copied and committed before the rows leave the save: a kill in between keeps both.
  bool copied = attached &&
                exec("CREATE TABLE aside.entries(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                     "NULL, value) WITHOUT ROWID") &&
                exec("BEGIN IMMEDIATE") &&
                each("INSERT INTO aside.entries SELECT * FROM main.entries WHERE key = ?1", keys) &&
                exec("COMMIT");
  // If this step fails after the copy, the rows are in both files, and the next start copies them
  // again under a new name unless the keys were rewritten by then.
  bool removed = copied && exec("BEGIN IMMEDIATE") &&
                 each("DELETE FROM main.entries WHERE key = ?1", keys) && exec("COMMIT");
  std::string failure = removed ? "" : sqlite3_errmsg(db_);
  if (!removed) exec("ROLLBACK");
  // Comes after COMMIT or ROLLBACK, because SQLite does not detach a database inside a
  // transaction.
  if (attached) exec("DETACH DATABASE aside");
  for (const std::string& key : keys)
    Log::Warning(Str("save: ", file_.string(), ": key \"", key, "\" holds unreadable data",
                     removed ? "; moved it to " + aside : "; it is ignored until written again"));
  if (!removed)
    Log::Error(Str("save: cannot set unreadable data aside in ", aside, ": ", failure));
}

// Also cleans up after a half-finished open, as finalizing a null statement does nothing. The
// statements go first because sqlite3_close refuses a connection that still has some.
void SaveStore::CloseDatabase() {
  sqlite3_finalize(put_);
  sqlite3_finalize(delete_);
  put_ = delete_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// pending_ points into values_, so the two are always emptied together. batchDepth_ is left alone:
// a batch that is open carries on over a Close and a new Open.
void SaveStore::Close() {
  // What the last frame wrote goes to the file before it closes.
  if (db_) CommitPending();
  CloseDatabase();
  file_.clear();
  values_.clear();
  pending_.clear();
  warned_.clear();
  problem_.clear();
}

// Memory changes first, so getters see the new value whether or not the file takes it. False means
// that no file is open or that an immediate commit failed; inside a batch, true only means that
// the value is queued.
bool SaveStore::Put(std::string_view key, Value value) {
  Unwarn(key);
  auto it = values_.find(key);
  if (it == values_.end())
    it = values_.emplace(std::string(key), Entry{std::move(value)}).first;
  else
    it->second.value = std::move(value);
  if (!db_) {
    if (!warnedClosed_)
      Log::Warning(Str("save: no save file is open; \"", key, "\" is kept for this session only"));
    warnedClosed_ = true;
    return false;
  }
  // The flag keeps an entry in the queue only once: a key set to 1, 2 and 3 within a batch costs
  // one row, holding 3. The queue stores pointers into values_, so the map must keep its elements
  // in place while others are inserted.
  if (!it->second.pending) {
    it->second.pending = true;
    pending_.push_back(&*it);
  }
  return batchDepth_ > 0 || CommitPending();
}

bool SaveStore::Write(const std::string& key, const Value& v, std::string& error) {
  // Declared outside the switch because SQLITE_STATIC makes SQLite keep a bare pointer: the text
  // has to live until Run has stepped the statement and cleared its bindings.
  std::string record;
  sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(put_, 2, static_cast<int>(v.index()) + 1);
  switch (v.index()) {
    case 0:
      sqlite3_bind_int(put_, 3, std::get<0>(v) ? 1 : 0);
      break;
    case 1:
      sqlite3_bind_int(put_, 3, std::get<1>(v));
      break;
    case 2:
      sqlite3_bind_double(put_, 3, std::get<2>(v));
      break;
    case 3: {
      const std::string& s = std::get<3>(v);
      sqlite3_bind_text(put_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      break;
    }
    default:
      // Invalid UTF-8 in a record is replaced; the default handler would throw.
      record = std::get<4>(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      sqlite3_bind_text(put_, 3, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
  }
  return Run(put_, key, error);
}

// Only the outermost batch commits: at depth 2 the first call lowers it to 1 and returns true with
// nothing written, and the second writes. Called with no batch open, it simply commits.
bool SaveStore::CommitBatch() {
  if (batchDepth_ > 0) --batchDepth_;
  return batchDepth_ > 0 || CommitPending();
}

// Writes the queue even in the middle of a batch and leaves the depth as it is, so values set
// before and after the call land in separate transactions.
bool SaveStore::Flush() {
  return CommitPending();
}

// Moves the write-ahead journal into the database file and empties it. Values still in pending_
// are not part of that; they need a Flush first.
bool SaveStore::Checkpoint() {
  return db_ && sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr,
                             nullptr) == SQLITE_OK;
}

void SaveStore::Fail(std::string problem) {
  // Reported once when saving starts to fail, not at every frame that tries again.
  if (problem_.empty())
    Log::Error("save: " + problem +
               "; progress is kept in memory and writing it is tried again");
  problem_ = std::move(problem);
}

// The queue and its flags are cleared only once COMMIT has succeeded. Any failure leaves both as
// they were, and the next call writes the whole set again with the values the entries hold by
// then.
bool SaveStore::CommitPending() {
  if (pending_.empty()) return true;
  if (!db_) return false;
  const char* failedKey = nullptr;
  std::string error;
  // One transaction: the values of one batch land together or not at all.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
  } else {
    for (Map::value_type* entry : pending_)
      if (!Write(entry->first, entry->second.value, error)) {
        failedKey = entry->first.c_str();
        break;
      }
    if (!failedKey && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      error = sqlite3_errmsg(db_);
    if (!error.empty()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  if (!error.empty()) {
    std::string what;
    if (failedKey) {
      what = Str("\"", failedKey, "\"");
    } else {
      // No single key is to blame when BEGIN or COMMIT fails, so the first three are named: five
      // pending keys give "a", "b", "c" and 2 more.
      for (size_t i = 0; i < pending_.size() && i < 3; ++i)
        what += Str(i ? ", \"" : "\"", pending_[i]->first, "\"");
      if (pending_.size() > 3) what += Str(" and ", pending_.size() - 3, " more");
    }
    Fail(Str("cannot write ", what, " to ", file_.string(), ": ", error));
    return false;
  }
  for (Map::value_type* entry : pending_) entry->second.pending = false;
  pending_.clear();
  if (!problem_.empty()) {
    Log::Info("save: " + file_.string() + " is written again; nothing was lost");
    problem_.clear();
  }
  return true;
}

// Resets and unbinds on failure too, because the bindings point at the caller's memory, which may
// be gone by the next use. Only put_ has to change a row: deleting a key the file does not hold is
// a success.
bool SaveStore::Run(sqlite3_stmt* statement, std::string_view key, std::string& error) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  // A write that changed no row was dropped by a trigger of the file.
  if (statement == put_ && sqlite3_changes(db_) < 1) {
    error = Str("the file dropped the write of \"", key,
                "\" (a trigger or rule in it rejects changes)");
    return false;
  }
  return true;
}

void SaveStore::Unwarn(std::string_view key) {
  // Looked up first: no key string is built for the usual write of a key never warned of.
  if (auto it = warned_.find(key); it != warned_.end()) warned_.erase(it);
}

// Returns a pointer into values_, good only until the entry changes. Nothing is converted: after
// SetInt with 3, GetFloat finds an integer and returns its fallback. A missing key is silent; a
// wrong type is warned of once, until the key is written or deleted or the store is closed.
template <class T>
const T* SaveStore::Find(std::string_view key, const char* wanted) const {
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  if (auto* v = std::get_if<T>(&it->second.value)) return v;
  if (warned_.insert(std::string(key)).second)
    Log::Warning(Str("save: key \"", key, "\" holds a ", kTypeNames[it->second.value.index()], ", not a ",
                     wanted, "; using the default"));
  return nullptr;
}

bool SaveStore::SetBool(std::string_view key, bool value) {
  return Put(key, Value(value));
}
bool SaveStore::SetInt(std::string_view key, int value) {
  return Put(key, Value(value));
}
bool SaveStore::SetFloat(std::string_view key, float value) {
  return Put(key, Value(value));
}
bool SaveStore::SetString(std::string_view key, std::string_view value) {
  // Names the alternative by position: a string_view does not convert implicitly to std::string,
  // and the text must not end up as a record.
  return Put(key, Value(std::in_place_index<3>, value));
}

bool SaveStore::GetBool(std::string_view key, bool fallback) const {
  auto* v = Find<bool>(key, "boolean");
  return v ? *v : fallback;
}
int SaveStore::GetInt(std::string_view key, int fallback) const {
  auto* v = Find<int>(key, "integer");
  return v ? *v : fallback;
}
float SaveStore::GetFloat(std::string_view key, float fallback) const {
  auto* v = Find<float>(key, "float");
  return v ? *v : fallback;
}
std::string SaveStore::GetString(std::string_view key, std::string_view fallback) const {
  auto* v = Find<std::string>(key, "string");
  return v ? *v : std::string(fallback);
}

bool SaveStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

// Deletes the row at once with a statement of its own, so the result speaks of the file: false
// when none is open, though the value is gone from memory, and true even if the file had no such
// row.
bool SaveStore::DeleteKey(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) {
    // The queue's pointer has to go before the map element does, or CommitPending would follow it
    // to freed memory.
    if (it->second.pending) std::erase(pending_, &*it);
    values_.erase(it);
  }
  Unwarn(key);
  if (!db_) return false;
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  std::string error;
  if (Run(delete_, key, error)) return true;
  Log::Error(Str("save: cannot delete \"", key, "\" in ", file_.string(), ": ", error));
  return false;
}

namespace {
World* WorldOf(const Component& component) {
  return component.gameObject() ? &component.gameObject()->world() : World::Current();
}
}  // namespace

// Serializes the whole component, then keeps the named fields, or all of them when `fields` is
// empty. One unknown name refuses the record and leaves the stored one as it was, whereas a
// reference that cannot be kept only causes a warning.
bool SaveStore::SaveRecord(std::string_view key, Component& component,
                           const std::vector<std::string>& fields) {
  SaveRefContext context(WorldOf(component));
  Json all = Json::object();
  // No path: paths only name fields in read problems, and building them costs.
  Archive writer(Archive::Mode::Write, all, context);
  component.Serialize(writer);
  for (const std::string& problem : context.errors)
    Log::Warning("save: record \"" + std::string(key) + "\": " + problem);
  Json record = Json::object();
  std::string missing;
  if (fields.empty()) record = std::move(all);
  // Each value is moved out of `all` and leaves null behind, so a name may be listed only once.
  for (const std::string& name : fields) {
    auto it = all.find(name);
    if (it == all.end())
      missing += (missing.empty() ? "" : ", ") + name;
    else
      record[name] = std::move(*it);
  }
  if (!missing.empty()) {
    Log::Error(Str("save: cannot save record \"", key, "\": ", component.TypeName(),
                   " has no field ", missing));
    return false;
  }
  return Put(key, Value(std::in_place_index<4>, std::move(record)));
}

// False means that the key is missing or holds another type, and the component is untouched. True
// says only that a record was found and handed to RecordReader.
bool SaveStore::LoadRecord(std::string_view key, Component& component) const {
  const Json* stored = Find<Json>(key, "record");
  if (!stored) return false;
  RecordReader::Apply(*stored, key, component);
  return true;
}

}  // namespace engine
