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
// SQLite database (WAL journal). Every write is its own transaction and reaches the file
// at once; reads come from a copy held in memory. Main thread only.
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

  // $XDG_DATA_HOME/meadow-market, else ~/.local/share/meadow-market; empty when neither
  // variable is usable.
  static std::filesystem::path DefaultDirectory();

  // Opens (creating as needed) the save in `directory` (empty: the default one). A damaged
  // file is moved aside and a fresh save started. False with a message naming the path when
  // the directory cannot be used, the save is in use by another running game, or it was
  // written by a newer version of the game (the file is then left untouched).
  bool Open(const std::filesystem::path& directory, std::string* error = nullptr,
            Sync sync = Sync::Normal);
  void Close();
  bool isOpen() const { return db_ != nullptr; }
  // The database file; empty when not open.
  const std::filesystem::path& file() const { return file_; }

  // Setters return false when the value could not be written to the file (it is still kept
  // in memory for this session). Getters return `fallback` for a missing key, and for a
  // key stored as another type (with a warning).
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

  enum class OpenResult { Ok, Damaged, Failed };
  OpenResult OpenFile(Sync sync, std::string& error);
  bool LoadAll(std::string& error);
  bool Put(std::string_view key, Value value);
  // Steps a bound write statement (one transaction) and readies it for the next use.
  bool Run(sqlite3_stmt* statement, const char* action, std::string_view key);
  template <class T>
  const T* Find(std::string_view key, const char* wanted) const;
  void CloseDatabase();

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  std::filesystem::path file_;
  std::unordered_map<std::string, Value, Hash, std::equal_to<>> values_;
  // Keys already warned about (a type mismatch read every frame warns once).
  mutable std::unordered_set<std::string, Hash, std::equal_to<>> warned_;
  bool warnedClosed_ = false;
};

}  // namespace engine
