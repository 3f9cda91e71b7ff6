/*
 * Runs SaveStore against real files in temporary directories and checks values, file locations,
 * damaged or refused saves, a full disk and a linked save. The SaveValues fixture opens a store in
 * its own directory, and its Reopen closes and opens that store again, so a check made afterwards
 * sees what reached the file and not what memory still held. Tests that need a file in a special
 * state let one store create save.db and close, change the file with RawSql or WriteFile, and then
 * open a store on the result. Log messages are counted through a LogCapture that is created before
 * the call expected to log.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>

#include "engine/save/SaveStore.h"
#include "tests/engine/save/DiskFull.h"
#include "tests/engine/save/LogCapture.h"
#include "tests/engine/save/TempDir.h"

using engine::LogLevel;
using engine::SaveStore;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
  // A file that cannot be opened reads as an empty string here, with no failure reported.
  std::ifstream in(p, std::ios::binary);
  // The second, value-initialised iterator marks the end of the stream, so the bytes are copied as
  // they are, including NULs and line ends.
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of this statement, so the bytes are in
  // the file when the function returns.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Matches by prefix because the tests do not know the rest of the name. The directory order is
// unspecified, so callers look at the count or at a single entry.
std::vector<fs::path> CorruptCopies(const fs::path& dir) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with("save.db.corrupt-")) out.push_back(e.path());
  return out;
}

// Runs SQL on a save file behind the store's back.
void RawSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves this helper but not the test that called it; the test runs on with the
  // file unchanged.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << message;
  // The message stays null when the SQL succeeds, and sqlite3_free accepts null.
  sqlite3_free(message);
  // When the last connection to a database with a write-ahead log closes, SQLite copies the log
  // into the main file. Tests that read the file's bytes next therefore find the change there.
  sqlite3_close(db);
}

class SaveValues : public ::testing::Test {
 protected:
  // A fatal failure here makes googletest skip the test body, so the tests can take an open store
  // for granted.
  void SetUp() override { ASSERT_TRUE(store.Open(dir.path(), &error)) << error; }
  void Reopen() {
    store.Close();
    ASSERT_TRUE(store.Open(dir.path(), &error)) << error;
  }

  // Declared before the store so that it is destroyed after it: the store closes its file while
  // the directory still exists.
  test::TempDir dir;
  SaveStore store;
  std::string error;
};

}  // namespace

TEST_F(SaveValues, EveryTypeRoundTripsThroughTheFile) {
  // The length is passed because a string built from the literal alone would stop at the NUL and
  // hold just "a".
  const std::string nul("a\0b", 3);
  // Pasted into SQL text, this key would end the statement and drop the table; it comes back
  // intact if keys are handled as plain data.
  const std::string hostileKey = "k'); DROP TABLE entries; --";
  auto write = [&] {
    EXPECT_TRUE(store.SetBool("flag", true));
    EXPECT_TRUE(store.SetBool("off", false));
    EXPECT_TRUE(store.SetInt("min", std::numeric_limits<int>::min()));
    EXPECT_TRUE(store.SetInt("max", std::numeric_limits<int>::max()));
    // 0.1 has no exact binary form, so the exact comparison in check fails if the value takes a
    // detour through rounded text.
    EXPECT_TRUE(store.SetFloat("money", 0.1f));
    EXPECT_TRUE(store.SetFloat("inf", std::numeric_limits<float>::infinity()));
    // SQLite turns a NaN bound as a double into NULL, so this value needs care on its way to the
    // file and back.
    EXPECT_TRUE(store.SetFloat("nan", std::nanf("")));
    EXPECT_TRUE(store.SetString("name", "Röschen \xF0\x9F\x8C\xB9"));
    EXPECT_TRUE(store.SetString("nul", nul));
    // The bytes FF and FE cannot occur in UTF-8, so this fails if strings are validated or
    // converted on the way.
    EXPECT_TRUE(store.SetString("not utf-8", "\xff\xfe"));
    EXPECT_TRUE(store.SetString(hostileKey, "still a value"));
    EXPECT_TRUE(store.SetString("", "empty key"));
  };
  // The defaults passed to the getters differ from the stored values, so a getter that falls back
  // to its default is caught.
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(store.GetBool("flag", false));
    EXPECT_FALSE(store.GetBool("off", true));
    EXPECT_EQ(store.GetInt("min", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(store.GetInt("max", 0), std::numeric_limits<int>::max());
    EXPECT_EQ(store.GetFloat("money", 0), 0.1f);
    EXPECT_EQ(store.GetFloat("inf", 0), std::numeric_limits<float>::infinity());
    // NaN compares unequal even to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 0)));
    EXPECT_EQ(store.GetString("name"), "Röschen \xF0\x9F\x8C\xB9");
    EXPECT_EQ(store.GetString("nul"), nul);
    EXPECT_EQ(store.GetString("not utf-8"), "\xff\xfe");
    EXPECT_EQ(store.GetString(hostileKey), "still a value");
    EXPECT_EQ(store.GetString(""), "empty key");
  };
  write();
  // The same checks run twice: first on the store that took the writes, then on values loaded from
  // the file.
  check("cached");
  Reopen();
  check("after reopening");
}

TEST_F(SaveValues, MissingKeysGiveTheDefaultAndDeletesPersist) {
  EXPECT_FALSE(store.HasKey("SOUND_SAVEKEY"));
  EXPECT_TRUE(store.GetBool("SOUND_SAVEKEY", true));
  EXPECT_EQ(store.GetInt("TELEPORT_SAVEKEY", 4), 4);
  EXPECT_EQ(store.GetFloat("MONEY_SAVEKEY", 1.5f), 1.5f);
  EXPECT_EQ(store.GetString("missing", "none"), "none");

  store.SetInt("gone", 3);
  store.SetInt("kept", 4);
  EXPECT_TRUE(store.DeleteKey("gone"));
  // Deleting a key that does not exist counts as success.
  EXPECT_TRUE(store.DeleteKey("never there"));
  Reopen();
  EXPECT_FALSE(store.HasKey("gone"));
  // The default of -1 differs from both the deleted 3 and a plain zero, so neither can pass for
  // it.
  EXPECT_EQ(store.GetInt("gone", -1), -1);
  EXPECT_TRUE(store.HasKey("kept"));
}

TEST_F(SaveValues, ReadingAsAnotherTypeGivesTheDefaultAndWarnsOnce) {
  test::LogCapture log;
  store.SetInt("MONEY_SAVEKEY", 12);
  EXPECT_EQ(store.GetFloat("MONEY_SAVEKEY", 2.5f), 2.5f);
  EXPECT_EQ(store.GetFloat("MONEY_SAVEKEY", 2.5f), 2.5f);
  EXPECT_FALSE(store.GetBool("MONEY_SAVEKEY", false));
  // Three mismatched reads, two as float and one as bool, give one warning for the key, and it
  // names the type that is stored.
  EXPECT_EQ(log.Count(LogLevel::Warning, "MONEY_SAVEKEY", "integer"), 1) << log.All();
  EXPECT_EQ(store.GetInt("MONEY_SAVEKEY", 0), 12) << "the stored value is untouched";

  // Writing another type replaces the value, also in the file.
  store.SetFloat("MONEY_SAVEKEY", 7.25f);
  Reopen();
  EXPECT_EQ(store.GetFloat("MONEY_SAVEKEY", 0), 7.25f);
  // The integer read now falls back to its default, which shows that the old 12 was replaced and
  // not kept beside the float.
  EXPECT_EQ(store.GetInt("MONEY_SAVEKEY", -1), -1);
}

TEST_F(SaveValues, UnreadableRowsAreSetAsideWithAWarningAndTheRestLoads) {
  store.SetInt("good", 5);
  // Closed first, so that the raw rows are written while no store has the file open and are met by
  // the next Open.
  store.Close();
  std::string deep;
  // Each level adds five characters in front and one brace behind, so the text is 5 * 100000 + 1 +
  // 100000 = 600001 characters long. A parser that recurses once per level could run out of stack
  // on it.
  for (int i = 0; i < 100000; ++i) deep += "{\"a\":";
  deep += "1" + std::string(100000, '}');
  // Maps a key to the SQL for its type and value columns. Type 2 is an integer, so 'seven' has the
  // wrong form and 9999999999 is above the 32-bit limit of 2147483647. 1e999 is beyond the largest
  // double, about 1.8e308.
  const std::map<std::string, std::string> rows = {
      {"text as int", "2, 'seven'"},
      {"huge int", "2, 9999999999"},
      {"bad record", "5, '{not json'"},
      {"overflowing record", "5, '{\"price\": 1e999}'"},
      {"deep record", "5, '" + deep + "'"},
      {"unknown type", "42, 1"}};
  std::string sql;
  for (auto& [key, values] : rows)
    sql += "INSERT INTO entries VALUES('" + key + "', " + values + ");";
  RawSql(dir / "save.db", sql.c_str());
  {
    test::LogCapture log;
    ASSERT_TRUE(store.Open(dir.path(), &error)) << error;
    EXPECT_EQ(store.GetInt("good", 0), 5);
    for (auto& [key, _] : rows) {
      EXPECT_FALSE(store.HasKey(key)) << key;
      // One warning per bad row, naming its key and saying that it was moved.
      EXPECT_EQ(log.Count(LogLevel::Warning, key, "unreadable", "moved it to"), 1) << log.All();
    }
  }
  // Kept exactly as stored beside the save, and no longer read at every start.
  std::vector<fs::path> aside;
  for (auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().starts_with("save.db.unreadable-")) aside.push_back(e.path());
  // The six rows share a single file; they do not get one each.
  ASSERT_EQ(aside.size(), 1u);
  sqlite3* db = nullptr;
  // The file set aside is itself an SQLite database with an entries table, so the rows can still
  // be queried.
  ASSERT_EQ(sqlite3_open(aside[0].c_str(), &db), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, length(value) FROM entries", -1, &q, nullptr),
            SQLITE_OK);
  std::map<std::string, int> kept;
  while (sqlite3_step(q) == SQLITE_ROW)
    kept[reinterpret_cast<const char*>(sqlite3_column_text(q, 0))] = sqlite3_column_int(q, 1);
  sqlite3_finalize(q);
  sqlite3_close(db);
  EXPECT_EQ(kept.size(), rows.size());
  // The full 600001 characters must be there, so a shortened copy of the value fails.
  EXPECT_EQ(kept["deep record"], static_cast<int>(deep.size()));
  // A fresh capture, so the count below covers this second opening alone. A warning here would
  // mean that the bad rows were still in save.db.
  test::LogCapture log;
  Reopen();
  EXPECT_EQ(log.Count(LogLevel::Warning, "unreadable"), 0) << log.All();
  EXPECT_EQ(store.GetInt("good", 0), 5);
}

TEST(SaveLocation, DefaultDirectoryFollowsXdgDataHomeThenHome) {
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    // Copied into a string because a later setenv or unsetenv may invalidate the pointer that
    // getenv returned.
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto set = [](const char* name, const char* value) {
    // Null removes the variable, which is a different state from setting it to an empty string.
    value ? setenv(name, value, 1) : unsetenv(name);
  };
  auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  // A null variable means unset. The relative XDG_DATA_HOME is passed over in favour of HOME, and
  // with neither variable set the result is an empty path.
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/data", "/home/p", "/data/meadow-market"},
      {nullptr, "/home/p", "/home/p/.local/share/meadow-market"},
      {"relative/dir", "/home/p", "/home/p/.local/share/meadow-market"},
      {nullptr, nullptr, ""},
  };
  for (auto& c : cases) {
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    // EXPECT and not ASSERT: a mismatch must not leave the test before the two lines after the
    // loop restore the environment.
    EXPECT_EQ(SaveStore::DefaultDirectory(), fs::path(c.expected))
        << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
  }
  set("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
  set("HOME", home ? home->c_str() : nullptr);
}

TEST(SaveLocation, MainStoreOpensTheDefaultDirectoryOnFirstUse) {
  test::TempDir dir;
  // A child process, so the process-wide store of this test binary stays untouched.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Changes the environment of the child alone; the parent keeps its own.
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    SaveStore::CloseMain();  // earlier tests of this binary may have opened it elsewhere
    bool ok = SaveStore::Main().SetInt("TELEPORT_SAVEKEY", 2);
    // _exit runs no destructors, so the child does not delete the directory that the parent is
    // about to read. It also skips any closing of the main store, so the value must already be in
    // the file.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // WIFEXITED comes first because the exit status has no meaning if a signal ended the child.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  SaveStore store;
  ASSERT_TRUE(store.Open(dir / "meadow-market"));
  EXPECT_EQ(store.GetInt("TELEPORT_SAVEKEY", 0), 2);
}

TEST(SaveLocation, ASecondGameOnTheSameSaveIsRefused) {
  test::TempDir dir;
  SaveStore first, second;
  ASSERT_TRUE(first.Open(dir.path()));
  std::string error;
  // Both stores live in one process, so the refusal has to work between two stores of the same
  // process too.
  EXPECT_FALSE(second.Open(dir.path(), &error));
  EXPECT_NE(error.find("in use"), std::string::npos) << error;
  EXPECT_TRUE(first.SetInt("still", 1)) << "the first keeps working";
  EXPECT_FALSE(second.SetInt("lost", 1)) << "a store that failed to open reports unsaved writes";
}

// Damaged files: the store starts fresh and keeps the old file beside it.
TEST(SaveDamage, DamagedFileIsMovedAsideAndAFreshSaveStarts) {
  // The lambdas capture nothing, which is what lets them convert to the plain function pointer.
  struct Case {
    const char* name;
    void (*damage)(const fs::path& file);
  } cases[] = {
      {"garbage", [](const fs::path& f) { WriteFile(f, std::string(8192, 'x')); }},
      {"text file", [](const fs::path& f) { WriteFile(f, "money=100\nsound=on\n"); }},
      {"truncated",
       [](const fs::path& f) {
         std::string bytes = ReadFile(f);
         WriteFile(f, bytes.substr(0, bytes.size() / 2));
       }},
      {"overwritten page",
       [](const fs::path& f) {
         std::string bytes = ReadFile(f);
         // Overwrites bytes 4112 to 8191 and leaves the size and the first 4096 bytes, with the
         // database header, as they were. A check of the header alone would miss this damage.
         for (size_t i = 4096 + 16; i < 4096 * 2 && i < bytes.size(); ++i) bytes[i] = '\xA5';
         WriteFile(f, bytes);
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    {
      SaveStore store;
      ASSERT_TRUE(store.Open(dir.path()));
      // 400 values of 100 bytes make at least 40000 bytes, so the file reaches well past the
      // region that the last case overwrites.
      for (int i = 0; i < 400; ++i)
        store.SetString("key " + std::to_string(i), std::string(100, 'a' + i % 26));
    }
    fs::path file = dir / "save.db";
    c.damage(file);
    // Read before Open, which moves the file away and puts a new one in its place.
    std::string damaged = ReadFile(file);

    test::LogCapture log;
    SaveStore store;
    std::string error;
    ASSERT_TRUE(store.Open(dir.path(), &error)) << error;
    auto copies = CorruptCopies(dir.path());
    ASSERT_EQ(copies.size(), 1u) << log.All();
    EXPECT_EQ(ReadFile(copies[0]), damaged) << "the damaged file is kept as it was";
    EXPECT_EQ(log.Count(LogLevel::Error, file.string(), "damaged", copies[0].string()), 1)
        << log.All();
    EXPECT_FALSE(store.HasKey("key 1"));
    EXPECT_TRUE(store.SetInt("fresh", 1));
    store.Close();
    ASSERT_TRUE(store.Open(dir.path()));
    EXPECT_EQ(store.GetInt("fresh", 0), 1);
    // Still one copy: the second Open must not take the new file for a damaged one.
    EXPECT_EQ(CorruptCopies(dir.path()).size(), 1u) << "the fresh save is sound";
  }
}

TEST(SaveDamage, SaveOfANewerVersionIsRefusedAndKept) {
  test::TempDir dir;
  fs::path file = dir / "save.db";
  {
    SaveStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    store.SetInt("MONEY", 5);
  }
  // user_version is a number in the database header that SQLite leaves to the application.
  RawSql(file, "PRAGMA user_version=2");
  // Taken after the version change, so the comparison below shows whether the refused Open itself
  // altered the file.
  std::string before = ReadFile(file);
  SaveStore store;
  std::string error;
  EXPECT_FALSE(store.Open(dir.path(), &error));
  EXPECT_NE(error.find("newer version"), std::string::npos) << error;
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_FALSE(store.isOpen());
  EXPECT_EQ(ReadFile(file), before);
  // A newer save is not damage, so it stays in place under its own name and is not set aside.
  EXPECT_TRUE(CorruptCopies(dir.path()).empty());
}

TEST(SaveDamage, UnusableDirectoryGivesOneClearError) {
  test::TempDir dir;
  WriteFile(dir / "plain-file", "x");
  struct Case {
    const char* name;
    fs::path directory;
    const char* expected;
    bool needsNonRoot;
  } cases[] = {
      {"below a file", dir / "plain-file" / "saves", "cannot create", false},
      {"a file itself", dir / "plain-file", "cannot create", false},
      {"read-only", dir / "locked", "not writable", true},
  };
  // Created first and then limited to mode 0500, which allows listing and entering but not
  // creating files.
  fs::create_directory(dir / "locked");
  ::chmod((dir / "locked").c_str(), 0500);
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && geteuid() == 0) continue;  // root writes anywhere
    SaveStore store;
    std::string error;
    EXPECT_FALSE(store.Open(c.directory, &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // The message must name the directory as well as the reason.
    EXPECT_NE(error.find(c.directory.string()), std::string::npos) << error;
  }
}

// Files whose schema takes writes and then loses or refuses them: the player would play on
// while nothing is kept, so the start-up check refuses them.
TEST(SaveRefusal, AFileThatDoesNotKeepWritesFailsTheStartUpCheck) {
  // RAISE(IGNORE) lets the INSERT succeed without storing a row, so a check of return codes alone
  // would miss it. The last schema turns down type 3 alone, so a check that tries a single other
  // type would pass it.
  const char* const schemas[] = {
      // Silently dropped.
      "CREATE TRIGGER drop_all BEFORE INSERT ON entries BEGIN SELECT RAISE(IGNORE); END;",
      // Taken, then deleted.
      "CREATE TRIGGER undo AFTER INSERT ON entries BEGIN "
      "DELETE FROM entries WHERE key = NEW.key; END;",
      // Refused with an error.
      "CREATE TRIGGER refuse BEFORE INSERT ON entries BEGIN SELECT RAISE(ABORT, 'no'); END;",
      // A constraint that rejects one stored type (floats).
      "DROP TABLE entries; CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, "
      "type INTEGER NOT NULL CHECK(type <> 3), value) WITHOUT ROWID;",
  };
  for (const char* sql : schemas) {
    SCOPED_TRACE(sql);
    test::TempDir dir;
    {
      // A first store creates the entries table that the triggers attach to.
      SaveStore store;
      ASSERT_TRUE(store.Open(dir.path()));
      store.SetInt("kept", 4);
    }
    RawSql(dir / "save.db", sql);
    SaveStore store;
    std::string error;
    EXPECT_FALSE(store.Open(dir.path(), &error));
    EXPECT_NE(error.find((dir / "save.db").string()), std::string::npos) << error;
    EXPECT_NE(error.find("does not keep"), std::string::npos) << error;
  }
}

// A write that the file turns down at play time (a trigger on one key) is reported, kept
// in memory, and never counted as saved.
TEST(SaveRefusal, AWriteDroppedByTheFileIsReportedAsFailed) {
  // With IGNORE the statement succeeds but writes nothing; with ABORT it returns an error.
  // SetFloat must report both as failed.
  for (const char* action : {"RAISE(IGNORE)", "RAISE(ABORT, 'no money')"}) {
    SCOPED_TRACE(action);
    test::TempDir dir;
    {
      SaveStore store;
      ASSERT_TRUE(store.Open(dir.path()));
    }
    RawSql(dir / "save.db",
           (std::string("CREATE TRIGGER t BEFORE INSERT ON entries WHEN NEW.key = "
                        "'MONEY_SAVEKEY' BEGIN SELECT ") +
            action + "; END;")
               .c_str());
    SaveStore store;
    // Succeeds because the trigger fires for one key alone, which leaves the writes of the
    // start-up check untouched.
    ASSERT_TRUE(store.Open(dir.path()));
    test::LogCapture log;
    EXPECT_FALSE(store.SetFloat("MONEY_SAVEKEY", 5));
    EXPECT_FLOAT_EQ(store.GetFloat("MONEY_SAVEKEY", 0), 5);
    EXPECT_EQ(log.Count(LogLevel::Error, "MONEY_SAVEKEY", (dir / "save.db").string()), 1)
        << log.All();
  }
}

// A full disk: the write fails, the value waits in memory, and it reaches the file as soon
// as there is room again (here: when the store closes), so nothing is lost.
TEST_F(SaveValues, AWriteThatFailsOnAFullDiskLandsOnceThereIsRoom) {
  ASSERT_TRUE(store.SetFloat("MONEY_SAVEKEY", 1));
  {
    test::LogCapture log;
    // Declared after the log, so it is destroyed first; the disk has room again from the end of
    // this block.
    test::DiskFull full;
    EXPECT_FALSE(store.SetFloat("MONEY_SAVEKEY", 42));
    EXPECT_FALSE(store.SetInt("CURRENT_TUTORIAL_SAVEKEY", 3));
    EXPECT_EQ(log.Count(LogLevel::Error, "save.db"), 1) << "one report, not one per write\n"
                                                         << log.All();
  }
  EXPECT_FLOAT_EQ(store.GetFloat("MONEY_SAVEKEY"), 42);
  Reopen();
  // The file held 1 before the disk filled up, so a lost write would show as 1 here.
  EXPECT_FLOAT_EQ(store.GetFloat("MONEY_SAVEKEY"), 42);
  EXPECT_EQ(store.GetInt("CURRENT_TUTORIAL_SAVEKEY"), 3);
}

// A save that is a link to a file elsewhere (a synced folder, say) is used through its
// target: writes and the moving aside of a damaged file both act on the target.
TEST(SaveLink, ALinkedSaveIsWrittenAndSetAsideAtItsTarget) {
  test::TempDir dir, elsewhere;
  const fs::path target = elsewhere / "real.db";
  // The target does not exist yet, so the first Open meets a dangling link and has to create the
  // file at its far end.
  fs::create_symlink(target, dir / "save.db");
  {
    SaveStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    store.SetInt("kept", 7);
  }
  EXPECT_TRUE(fs::is_symlink(dir / "save.db"));
  EXPECT_TRUE(fs::is_regular_file(target));

  WriteFile(target, std::string(4096, 'x'));  // the target is damaged
  test::LogCapture log;
  SaveStore store;
  std::string error;
  ASSERT_TRUE(store.Open(dir.path(), &error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "save.db")) << "the link stays as the player made it";
  EXPECT_EQ(fs::read_symlink(dir / "save.db"), target);
  int aside = 0;
  // The copy is looked for beside the target and carries the target's name, real.db, not that of
  // the link.
  for (auto& e : fs::directory_iterator(elsewhere.path()))
    if (e.path().filename().string().starts_with("real.db.corrupt-")) {
      ++aside;
      EXPECT_EQ(ReadFile(e.path()), std::string(4096, 'x')) << "the damaged bytes are kept";
    }
  EXPECT_EQ(aside, 1);
  EXPECT_TRUE(CorruptCopies(dir.path()).empty());
  store.SetInt("fresh", 1);
  // Checked while the store is open, because SQLite normally deletes the log when the last
  // connection closes.
  EXPECT_TRUE(fs::exists(target.string() + "-wal")) << "the journal belongs beside the target";
  EXPECT_FALSE(fs::exists(dir / "save.db-wal"));
  store.Close();
  ASSERT_TRUE(store.Open(dir.path(), &error)) << error;
  EXPECT_EQ(store.GetInt("fresh"), 1);
}
