#pragma once
// The preference store: the player's options as ints, floats and strings by
// key, kept in one small text file, "preferences.toml", in the user's config
// folder: $KNOTWORK_CONFIG_DIR if set (tests), else $XDG_CONFIG_HOME/knotwork,
// else ~/.config/knotwork.
//
// Writes change memory only; Flush() writes the file, replacing it
// atomically: a temporary file beside it, then a rename, so a crash
// mid-write leaves the old file whole. The engine flushes within a second of
// a change, at every scene change and on an orderly exit, so a killed
// session loses at most its last second of changes.
//
// A damaged file keeps every value that can still be read (the whole table
// when it parses, else every line that is a value of its own); the file is
// renamed with a ".damaged" suffix (".1.damaged" and on when an earlier one
// is still there) and one error line says what was kept and whether the
// move worked. The game never fails over its preferences.
//
// A key holds one type at a time; reading it as another type gives the
// default, as does reading a missing key.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace knotwork::engine {

class PreferenceStore {
 public:
  // Loads from the default location.
  PreferenceStore();
  // Loads from an explicit file (tests, tools).
  explicit PreferenceStore(std::filesystem::path file);

  static std::filesystem::path DefaultFolder();

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, std::string value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes the file now if anything changed since it was last written.
  // False (with an error line) when the file cannot be written; the values
  // stay in memory and the next flush tries again.
  bool Flush();
  using Value = std::variant<int, float, std::string>;
  bool Modified() const { return modified_; }
  const std::filesystem::path& File() const { return file_; }

 private:
  void Load();
  std::filesystem::path file_;
  std::map<std::string, Value> values_;
  bool modified_ = false;
  bool flushFailing_ = false;
};

}  // namespace knotwork::engine
