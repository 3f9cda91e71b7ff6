/*
 * Kills a writing process at random moments and checks that the save file survives. In each round
 * a forked child counts up in the store and sends its values through a pipe; the parent kills it,
 * reads the pipe to its end, checks the database file and reopens the store. The value found is
 * carried into the next round, so all rounds share one growing count.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/save/SaveStore.h"
#include "tests/engine/save/TempDir.h"

using engine::SaveStore;

namespace {

std::string IntegrityCheck(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  // Without the create flag a missing file fails to open instead of appearing as a new, empty
  // database.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    else
      verdict = sqlite3_errmsg(db);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return verdict;
}

// The child: counts up from the stored value, reporting each value once it is committed.
[[noreturn]] void CountForever(const std::filesystem::path& dir, int report) {
  SaveStore store;
  if (!store.Open(dir)) _exit(2);
  for (int v = store.GetInt("counter", 0) + 1;; ++v) {
    if (!store.SetInt("counter", v)) _exit(3);
    // Reported after the commit, so a kill in between leaves the store one ahead: 42 stored, 41 in
    // the pipe.
    if (write(report, &v, sizeof v) != sizeof v) _exit(4);
  }
}

}  // namespace

TEST(SaveCrash, AKilledGameKeepsTheLastCommittedValueOrTheNext) {
  test::TempDir dir;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayUs(200, 15000);

  int stored = 0;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      CountForever(dir.path(), pipeFds[1]);
    }
    // The parent must drop its own write end, or the read loop below would block instead of
    // reaching the end of the pipe.
    close(pipeFds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status))
        << "the writer stopped by itself, code " << WEXITSTATUS(status);

    // Starts from the previous round's value, for a child killed before it reported anything.
    int committed = stored, v = 0;
    while (read(pipeFds[0], &v, sizeof v) == sizeof v) committed = v;
    close(pipeFds[0]);

    // Killed before it even created the file: nothing was committed, nothing to check.
    if (!std::filesystem::exists(dir / "save.db")) {
      ASSERT_EQ(committed, 0) << "a value was reported committed but no file exists";
      continue;
    }
    ASSERT_EQ(IntegrityCheck(dir / "save.db"), "ok");
    SaveStore store;
    std::string error;
    ASSERT_TRUE(store.Open(dir.path(), &error)) << error;
    stored = store.GetInt("counter", 0);
    EXPECT_TRUE(stored == committed || stored == committed + 1)
        << "stored " << stored << ", last committed " << committed;
  }
  EXPECT_GT(stored, 25) << "the writer should get some writes done between kills";
}
