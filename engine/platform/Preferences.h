#pragma once
// The player's stored choices: whole numbers and texts by key, kept in one JSON file,
// prefs.json, that is rewritten atomically at every change (a crash or a full disk leaves
// either the old file or the new one, never a mix).
//
// Numbers and texts live side by side: SetInt("k") and SetString("k") keep two values, and
// GetInt("k") never reads the text (nor GetString the number), the way a player expects a
// number they set to stay a number. HasKey and DeleteKey look at both.
//
// A file that cannot be read as preferences (bad JSON, a value of the wrong type) is moved
// aside as prefs.json.corrupt-<UTC time>, reported once on stderr, and the defaults apply.
// Failures to write are reported on stderr once until a write succeeds again; the values stay
// in memory for the rest of the run either way.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "engine/platform/Environment.h"

namespace lurk {

class Preferences {
 public:
  static constexpr const char* FILE_NAME = "prefs.json";
  // A temporary file of a save older than this was left by an instance that was killed.
  static constexpr std::chrono::minutes STALE_TEMPORARY_AGE{1};

  // $XDG_CONFIG_HOME/lurk, else $HOME/.config/lurk; empty when neither variable helps.
  static std::filesystem::path DefaultDirectory(
      const EnvironmentLookup& environment = SystemEnvironment);

  // Reads the directory's prefs.json (creating the directory when missing). An empty path
  // keeps the values in memory only: nothing is read or written.
  explicit Preferences(std::filesystem::path directory);

  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  bool HasKey(const std::string& key) const;

  // Each change is written at once; false when it could not be (the change still holds in
  // memory) or was refused (a key or text that is not valid UTF-8).
  bool SetInt(const std::string& key, std::int32_t value);
  bool SetString(const std::string& key, const std::string& value);
  bool DeleteKey(const std::string& key);
  bool DeleteAll();

  const std::filesystem::path& filePath() const { return _file; }
  const std::filesystem::path& directory() const { return _directory; }
  // Every value, by key (a recorded run keeps the preferences it started with).
  const std::map<std::string, std::int32_t>& ints() const { return _ints; }
  const std::map<std::string, std::string>& strings() const { return _strings; }

  // Reads prefs.json's text into the two maps: empty when it is sound, else what is wrong
  // (the maps may then hold part of it, which Load throws away).
  static std::string ParseText(const std::string& text, std::map<std::string, std::int32_t>& ints,
                               std::map<std::string, std::string>& strings);

 private:
  void Load();
  void MoveAside(const std::string& problem);
  void RemoveStaleTemporaries();
  bool Save();
  void ReportWriteFailure(const std::string& problem);

  std::filesystem::path _directory;
  std::filesystem::path _file;
  std::map<std::string, std::int32_t> _ints;
  std::map<std::string, std::string> _strings;
  bool _writeFailing = false;
};

}  // namespace lurk
