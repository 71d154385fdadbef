/*
 * Keeps two maps in memory and mirrors them to one JSON file. The constructor loads the file once;
 * after that the getters read only the maps, and each accepted change goes through Save, which
 * writes both maps out whole. The state of the two paths steers everything: an empty _directory
 * means memory only, while an empty _file with a directory set means that a broken file could not
 * be moved and must not be overwritten. Nothing is locked, so one object must not be used from
 * several threads at once.
 */
#include "engine/platform/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <iterator>
#include <vector>

#include "engine/core/Utf8Check.h"

namespace lurk {
namespace {

using Json = nlohmann::json;

std::string SystemError(int error) { return std::strerror(error); }

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest already names
// the line and column.
std::string ParseProblem(const Json::exception& error) {
  std::string message = error.what();
  std::size_t bracket = message.find("] ");
  return bracket == std::string::npos ? message : message.substr(bracket + 2);
}

}  // namespace

// Stops at the first problem and returns its text. Either section may be missing, but any other
// top-level name is refused, since the next Save writes just these two and would drop it.
std::string Preferences::ParseText(const std::string& text, std::map<std::string, std::int32_t>& ints,
                                   std::map<std::string, std::string>& strings) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& error) {  // a syntax error, or a number too large for a double
    return ParseProblem(error);
  }
  if (!root.is_object()) return "the file is not a JSON object";
  for (const auto& [section, values] : root.items()) {
    if (section != "ints" && section != "strings") return "unknown entry \"" + section + "\"";
    if (!values.is_object()) return "\"" + section + "\" is not an object";
  }
  if (root.contains("ints")) {
    for (const auto& [key, value] : root["ints"].items()) {
      // The parser stores whole numbers without a minus sign as unsigned, so each kind is compared
      // in its own type. 3000000000 is unsigned and above 2147483647, so it is refused; -5 takes
      // the signed branch and fits; 5.0 is a floating-point value and fails the first test.
      bool fits = value.is_number_integer() &&
                  (value.is_number_unsigned()
                       ? value.get<std::uint64_t>() <=
                             static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                       : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                             value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
      if (!fits) return "ints \"" + key + "\" is not a 32-bit integer";
      ints[key] = static_cast<std::int32_t>(value.get<std::int64_t>());
    }
  }
  if (root.contains("strings")) {
    for (const auto& [key, value] : root["strings"].items()) {
      if (!value.is_string()) return "strings \"" + key + "\" is not a string";
      strings[key] = value.get<std::string>();
    }
  }
  return "";
}

namespace {

// Gives sixteen characters for a four-digit year, with no colon or slash, so the result can go
// into a file name.
std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

// write may take only part of the text, so the loop goes on from the count reached so far; a
// signal that interrupts it before anything is written just repeats the call.
bool WriteAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::filesystem::path Preferences::DefaultDirectory(const EnvironmentLookup& environment) {
  // The XDG rules ignore a relative XDG_CONFIG_HOME.
  const char* config = environment("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::filesystem::path(config) / "lurk";
  const char* home = environment("HOME");
  if (home != nullptr && home[0] != '\0') {
    return std::filesystem::path(home) / ".config" / "lurk";
  }
  // The constructor takes this empty path as memory only.
  return {};
}

// The early return leaves both paths empty, which Save counts as success, so callers need not
// treat a memory-only object differently.
Preferences::Preferences(std::filesystem::path directory) : _directory(std::move(directory)) {
  if (_directory.empty()) return;
  _file = _directory / FILE_NAME;
  Load();
}

std::int32_t Preferences::GetInt(const std::string& key, std::int32_t defaultValue) const {
  auto found = _ints.find(key);
  return found == _ints.end() ? defaultValue : found->second;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
  auto found = _strings.find(key);
  return found == _strings.end() ? defaultValue : found->second;
}

bool Preferences::HasKey(const std::string& key) const {
  return _ints.count(key) != 0 || _strings.count(key) != 0;
}

bool Preferences::SetInt(const std::string& key, std::int32_t value) {
  // Checked before the map changes: the JSON writer throws on invalid UTF-8, so one bad key let in
  // here would make every later Save throw.
  if (!IsValidUtf8(key)) {
    std::cerr << "lurk: preference key refused: not valid UTF-8\n";
    return false;
  }
  // Stored before saving, so the new value stays readable when the write fails.
  _ints[key] = value;
  return Save();
}

bool Preferences::SetString(const std::string& key, const std::string& value) {
  if (!IsValidUtf8(key) || !IsValidUtf8(value)) {
    std::cerr << "lurk: preference refused: key or text is not valid UTF-8\n";
    return false;
  }
  _strings[key] = value;
  return Save();
}

bool Preferences::DeleteKey(const std::string& key) {
  _ints.erase(key);
  _strings.erase(key);
  return Save();
}

// The file is not removed; it is rewritten with two empty sections.
bool Preferences::DeleteAll() {
  _ints.clear();
  _strings.clear();
  return Save();
}

void Preferences::Load() {
  std::error_code error;
  std::filesystem::create_directories(_directory, error);
  if (error) {
    // _file stays set here, so a later Save tries to create the directory again.
    ReportWriteFailure("cannot create " + _directory.string() + ": " + error.message());
    return;
  }
  RemoveStaleTemporaries();
  std::filesystem::file_status status = std::filesystem::status(_file, error);
  // Tested before the error code, because the library may set that code for a missing file too. A
  // first run ends here with both maps empty.
  if (status.type() == std::filesystem::file_type::not_found) return;
  if (error) {
    MoveAside(error.message());
    return;
  }
  if (status.type() != std::filesystem::file_type::regular) {
    MoveAside("not a regular file");
    return;
  }
  std::ifstream in(_file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    MoveAside("cannot be read");
    return;
  }
  // An empty file is a syntax error to the parser, so it is moved aside like any other broken one.
  std::string problem = ParseText(text, _ints, _strings);
  if (!problem.empty()) MoveAside(problem);
}

void Preferences::RemoveStaleTemporaries() {
  // A save killed between writing its temporary file and renaming it leaves the file behind.
  // Only old ones go: another instance sharing the folder may be saving right now.
  const std::string prefix = std::string(FILE_NAME) + ".tmp-";
  const auto now = std::filesystem::file_time_type::clock::now();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(_directory, error)) {
    const std::string name = entry.path().filename().string();
    std::error_code statError;
    // rfind with position 0 only matches at the start, so this is a prefix test. It keeps
    // prefs.json itself and the .corrupt- copies out of the clean-up.
    if (name.rfind(prefix, 0) != 0 || !entry.is_regular_file(statError)) continue;
    auto written = entry.last_write_time(statError);
    // A file written 30 seconds ago stays and one written 90 seconds ago goes. If the time cannot
    // be read, the file is left alone.
    if (!statError && now - written > STALE_TEMPORARY_AGE) std::filesystem::remove(entry.path(), statError);
  }
}

// Empties both maps first, so that a half-read file never mixes with the defaults, then renames
// the file to a name not yet taken.
void Preferences::MoveAside(const std::string& problem) {
  _ints.clear();
  _strings.clear();
  std::filesystem::path aside = _file;
  aside += ".corrupt-" + UtcStamp();
  std::filesystem::path candidate = aside;
  // rename would silently replace an earlier copy, so a second failure within the same second gets
  // the suffix -2, the next one -3. symlink_status does not follow links, so a dangling link also
  // counts as a taken name.
  for (int n = 2; std::filesystem::symlink_status(candidate).type() !=
                  std::filesystem::file_type::not_found;
       ++n) {
    candidate = aside;
    candidate += "-" + std::to_string(n);
  }
  std::error_code error;
  std::filesystem::rename(_file, candidate, error);
  if (error) {
    // The broken file stays where it is; writing over it would lose it, so nothing is written
    // this run.
    _file.clear();
    std::cerr << "lurk: preferences file " << (_directory / FILE_NAME).string() << ": "
              << problem << "; it could not be moved aside (" << error.message()
              << "), so defaults apply and changes are kept in memory only\n";
    return;
  }
  std::cerr << "lurk: preferences file " << (_directory / FILE_NAME).string() << ": " << problem
            << "; moved aside to " << candidate.string() << ", defaults apply\n";
}

// Writes a temporary file, flushes it to disk and only then renames it over the real one. Renaming
// before the flush could leave an empty or partial prefs.json after a power cut.
bool Preferences::Save() {
  if (_directory.empty()) return true;
  // MoveAside cleared the path because the broken file is still in place.
  if (_file.empty()) return false;
  Json root = {{"ints", Json::object()}, {"strings", Json::object()}};
  for (const auto& [key, value] : _ints) root["ints"][key] = value;
  for (const auto& [key, value] : _strings) root["strings"][key] = value;
  std::string text = root.dump(2) + "\n";

  std::error_code created;
  std::filesystem::create_directories(_directory, created);
  // The temporary file lives in the same directory because rename works only within one file
  // system. Its prefix must match the one RemoveStaleTemporaries looks for.
  std::string pattern = (_directory / (std::string(FILE_NAME) + ".tmp-XXXXXX")).string();
  // mkstemp writes the chosen name over the X characters, so it needs a writable, null-terminated
  // buffer, which later serves rename and unlink.
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    ReportWriteFailure("cannot create a file in " + _directory.string() + ": " +
                       SystemError(errno));
    return false;
  }
  bool written = WriteAll(fd, text) && fsync(fd) == 0;
  // Saved before close can overwrite errno; the value only matters when the write or the flush
  // failed.
  int writeError = errno;
  // Some file systems report a write error only at close. It is recorded only if nothing failed
  // earlier, so that the first cause is the one reported.
  if (close(fd) != 0 && written) {
    written = false;
    writeError = errno;
  }
  // A failed write skips the rename, so the old file stays untouched.
  if (!written || std::rename(temporary.data(), _file.c_str()) != 0) {
    if (written) writeError = errno;
    unlink(temporary.data());
    ReportWriteFailure("cannot write " + _file.string() + ": " + SystemError(writeError));
    return false;
  }
  // The rename itself reaches the disk only with the directory.
  int directory = open(_directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
  // Lets the next failure be reported again.
  _writeFailing = false;
  return true;
}

void Preferences::ReportWriteFailure(const std::string& problem) {
  if (_writeFailing) return;
  _writeFailing = true;
  std::cerr << "lurk: preferences not saved: " << problem << "\n";
}

}  // namespace lurk
