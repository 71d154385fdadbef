/*
 * Turns the status record from JSON text into a ServerInfo and back, and answers questions about
 * its lobby address and version. Reading goes through the size limit, then a SyntaxCheck pass,
 * then the real parse and the type checks of the known keys. The record is filled in a local
 * object and moved to the caller at the end, so a failure leaves the caller's record as it was and
 * sets only the error text. Port and version stay text in the record and become numbers only when
 * asked for.
 */
#include "engine/wire/ServerInfo.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace lurk {
namespace {

using Json = nlohmann::json;

constexpr size_t MAX_DEPTH = 32;

// A first pass that builds nothing and only keeps the parser's message (which names line and
// column) and refuses deep nesting, so the record is read without exceptions.
class SyntaxCheck : public nlohmann::json_sax<Json> {
 public:
  std::string error;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return Leave(); }
  bool start_array(std::size_t) override { return Enter(); }
  bool end_array() override { return Leave(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    error = ex.what();
    // The library's messages open with an exception id in square brackets; what follows the first
    // "] " is the readable part.
    size_t bracket = error.find("] ");
    if (bracket != std::string::npos) error = error.substr(bracket + 2);
    return false;
  }

 private:
  // Counts before it compares, so level 32 still passes and level 33 is refused. Returning false
  // makes sax_parse stop there and return false, with the reason left in error.
  bool Enter() {
    if (++_depth <= MAX_DEPTH) return true;
    error = "nesting deeper than " + std::to_string(MAX_DEPTH) + " levels";
    return false;
  }
  bool Leave() {
    --_depth;
    return true;
  }
  size_t _depth = 0;
};

// An absent or null key counts as success and leaves out untouched, so the default stays; only a
// value of another type fails.
bool ReadString(const Json& root, const char* key, std::string& out, std::string& error) {
  auto it = root.find(key);
  if (it == root.end() || it->is_null()) return true;
  if (!it->is_string()) {
    error = std::string("\"") + key + "\" must be a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// Joins the digits across the dots into one integer: "1.100" becomes 1100. Text with other
// characters, with no digits at all or too large for int64_t gives no value.
std::optional<int64_t> VersionNumber(std::string_view version) {
  std::string digits;
  for (char c : version) {
    if (c == '.') continue;
    if (c < '0' || c > '9') return std::nullopt;
    digits += c;
  }
  int64_t number = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

}  // namespace

bool ServerInfo::CreateFromJSON(std::string_view json, ServerInfo& out, std::string& error) {
  if (json.size() > SERVER_INFO_MAX_BYTES) {
    error = "status record larger than " + std::to_string(SERVER_INFO_MAX_BYTES) + " bytes";
    return false;
  }
  SyntaxCheck check;
  if (!Json::sax_parse(json.begin(), json.end(), &check)) {
    error = check.error.empty() ? "not valid JSON" : check.error;
    return false;
  }
  // Exceptions are off here, so a failure would come back as a discarded value. Building the tree
  // waits for the pass above because only that one limits the depth.
  Json root = Json::parse(json.begin(), json.end(), nullptr, false);
  if (root.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!root.is_object()) {
    error = "the status record must be a JSON object";
    return false;
  }
  ServerInfo info;
  if (auto it = root.find("servers"); it != root.end() && !it->is_null()) {
    if (!it->is_array()) {
      error = "\"servers\" must be an array of strings";
      return false;
    }
    for (const Json& server : *it) {
      if (!server.is_string()) {
        error = "\"servers\" must be an array of strings";
        return false;
      }
      info.servers.push_back(server.get<std::string>());
    }
  }
  if (auto it = root.find("maintenance"); it != root.end() && !it->is_null()) {
    if (!it->is_boolean()) {
      error = "\"maintenance\" must be true or false";
      return false;
    }
    info.maintenance = it->get<bool>();
  }
  if (!ReadString(root, "reflector", info.reflector, error) ||
      !ReadString(root, "matchmaker", info.matchmaker, error) ||
      !ReadString(root, "version", info.version, error) ||
      !ReadString(root, "youtube", info.youtube, error) ||
      !ReadString(root, "facebook", info.facebook, error) ||
      !ReadString(root, "twitter", info.twitter, error)) {
    return false;
  }
  out = std::move(info);
  return true;
}

std::string ServerInfo::ToJSON() const {
  Json root = {{"servers", servers},       {"reflector", reflector}, {"matchmaker", matchmaker},
               {"version", version},       {"maintenance", maintenance},
               {"youtube", youtube},       {"facebook", facebook},   {"twitter", twitter}};
  return root.dump(2);
}

std::string ServerInfo::MatchmakerHost() const { return matchmaker.substr(0, matchmaker.find(':')); }

std::optional<uint16_t> ServerInfo::MatchmakerPort() const {
  size_t colon = matchmaker.find(':');
  if (colon == std::string::npos || matchmaker.find(':', colon + 1) != std::string::npos) {
    return std::nullopt;
  }
  std::string_view port = std::string_view(matchmaker).substr(colon + 1);
  unsigned value = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // from_chars stops at the first character that is no digit, so end must reach the end of the
  // text: "7x" is refused. 70000 fits in value and is refused by the range check, before the cast
  // to 16 bits could cut it.
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value < 1 ||
      value > 65535) {
    return std::nullopt;
  }
  return static_cast<uint16_t>(value);
}

std::optional<bool> ServerInfo::Outdates(std::string_view buildVersion) const {
  auto build = VersionNumber(buildVersion);
  auto oldest = VersionNumber(version);
  if (!build || !oldest) return std::nullopt;
  // Strictly less, so a build equal to the oldest allowed version is not outdated.
  return *build < *oldest;
}

}  // namespace lurk
