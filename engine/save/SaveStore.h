#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Component;

// The player's progress: typed values and component records under text keys, in one
// SQLite database (WAL journal). A write reaches the file at once in a transaction of its
// own, or, inside a batch (a frame of the game, see SaveFrameSystem), with every other
// write of the batch in one transaction when the batch ends, so that values that belong
// together (the wallet and what it paid for) land together or not at all. Reads come from
// a copy held in memory. A write that fails stays pending and is tried again at the next
// commit; problem() tells why progress is not reaching the file. Main thread only.
class SaveStore {
 public:
  // How hard a commit waits for the disk. Normal survives the game being killed at any
  // moment; Full also survives the machine losing power, at the cost of a flush per write.
  enum class Sync { Normal, Full };

  static constexpr const char* kFileName = "save.db";
  static constexpr int kSchemaVersion = 1;

  SaveStore() = default;
  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  // The process-wide store of the game. Opens the default directory on first use when the
  // app has not opened it; if that fails the store keeps values for this session only.
  static SaveStore& Main();
  // Opens the process-wide store in `directory` (empty: the default one).
  static bool OpenMain(const std::filesystem::path& directory, std::string* error = nullptr);
  // Closes the process-wide store; the next Main() opens the default location again.
  static void CloseMain();
  // Why the process-wide store is not keeping progress (it could not be opened, or writes
  // fail); empty when it is fine or was never used. Never opens it.
  static const std::string& MainProblem();

  // $XDG_DATA_HOME/meadow-market, else ~/.local/share/meadow-market; empty when neither
  // variable is usable.
  static std::filesystem::path DefaultDirectory();

  // Opens (creating as needed) the save in `directory` (empty: the default one). A save
  // that is a symbolic link is used through its target: the target is written and, when
  // damaged, moved aside. A damaged file is moved aside and a fresh save started. False
  // with a message naming the path when the directory cannot be used, the save is in use
  // by another running game, it was written by a newer version of the game (the file is
  // then left untouched), or it does not keep what is written to it (a probe written and
  // read back at every open).
  bool Open(const std::filesystem::path& directory, std::string* error = nullptr,
            Sync sync = Sync::Normal);
  void Close();
  bool isOpen() const { return db_ != nullptr; }
  // The database file (a link's target); empty when not open.
  const std::filesystem::path& file() const { return file_; }

  // Writes between BeginBatch and the matching CommitBatch are kept in memory and reach
  // the file together at the commit (batches nest; the outermost commits). False when the
  // commit failed: the writes stay pending and the next commit tries them again.
  void BeginBatch() { ++batchDepth_; }
  bool CommitBatch();
  // Writes every pending value now; false when that failed (they stay pending).
  bool Flush();
  // Moves the write-ahead journal into the database file, so the file alone holds every
  // committed write (before the file is copied elsewhere); false when that failed.
  bool Checkpoint();
  bool hasPending() const { return !pending_.empty(); }
  // Why progress is not reaching the file right now (no file open, or the last attempt to
  // write failed); empty while every write lands.
  const std::string& problem() const { return problem_; }

  // Setters return false when the value could not be written to the file (it is still kept
  // in memory, and pending); inside a batch they return true and the commit tells. Getters return
  // `fallback` for a missing key, and for a key stored as another type (with a warning).
  bool SetBool(std::string_view key, bool value);
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  bool GetBool(std::string_view key, bool fallback = false) const;
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  bool HasKey(std::string_view key) const;
  bool DeleteKey(std::string_view key);

  // Stores the named fields of the component (as its Serialize writes them; an empty list
  // means all of them) as one record. References keep the identity of their targets.
  // False when a name is not a field of the component, or the write failed.
  bool SaveRecord(std::string_view key, Component& component,
                  const std::vector<std::string>& fields);
  // Loads a record into an existing component: stored fields replace the component's,
  // others keep their values; unknown or mistyped stored fields are skipped, references
  // to objects no longer in the scene load empty (both with warnings). False when the key
  // is missing or holds no record.
  bool LoadRecord(std::string_view key, Component& component) const;

 private:
  using Value = std::variant<bool, int, float, std::string, nlohmann::json>;
  struct Entry {
    Value value;
    bool pending = false;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, Entry, Hash, std::equal_to<>>;

  enum class OpenResult { Ok, Damaged, Failed };
  OpenResult OpenFile(Sync sync, std::string& error);
  // Reads every row; the keys of rows that cannot be read go to `unreadable`.
  bool LoadAll(std::vector<std::string>& unreadable, std::string& error);
  // Moves rows that cannot be read out of the save into a database beside it.
  void SetAside(const std::vector<std::string>& keys);
  // Writes a probe of every stored type and reads it back, in a transaction undone after.
  bool ProbeWrites(std::string& error);
  bool Put(std::string_view key, Value value);
  // Binds and steps the write of one entry; false with `error` set.
  bool Write(const std::string& key, const Value& value, std::string& error);
  // Writes every pending entry in one transaction.
  bool CommitPending();
  void Fail(std::string problem);
  // Steps a bound write statement and readies it for the next use; false with `error` set
  // when it failed or changed nothing (a trigger of the file dropping the write).
  bool Run(sqlite3_stmt* statement, std::string_view key, std::string& error);
  template <class T>
  const T* Find(std::string_view key, const char* wanted) const;
  void Unwarn(std::string_view key);
  void CloseDatabase();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  std::filesystem::path file_;
  Map values_;
  // Entries written in memory but not yet in the file (map nodes never move).
  std::vector<Map::value_type*> pending_;
  int batchDepth_ = 0;
  std::string problem_;
  // Keys already warned about (a type mismatch read every frame warns once).
  mutable std::unordered_set<std::string, Hash, std::equal_to<>> warned_;
  bool warnedClosed_ = false;
};

}  // namespace engine
