#pragma once
// The status record the status service hands out: where the lobby, the relays and the
// public-address echo are, the oldest game version still allowed, and maintenance.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lurk {

struct ServerInfo {
  std::vector<std::string> servers;  // relays, each "host:port"
  std::string reflector;             // public-address echo, host and path without scheme
  std::string matchmaker;            // lobby, "host" or "host:port"
  std::string version;               // oldest version allowed, such as "1.97"
  bool maintenance = false;
  std::string youtube;
  std::string facebook;
  std::string twitter;

  bool operator==(const ServerInfo&) const = default;

  // Parses a JSON object; absent keys (and nulls) keep the empty values, unknown keys are
  // ignored, a known key of another type is an error. Errors name line and column.
  static bool CreateFromJSON(std::string_view json, ServerInfo& out, std::string& error);
  std::string ToJSON() const;

  // The lobby host: `matchmaker` up to its first ":".
  std::string MatchmakerHost() const;
  // The lobby port when `matchmaker` is exactly "host:port" with a valid port.
  std::optional<uint16_t> MatchmakerPort() const;

  // Whether `buildVersion` is older than `version`: both with their dots removed, compared as
  // integers ("1.97" is 197, "2.0" is 20). Empty when either is not digits and dots.
  std::optional<bool> Outdates(std::string_view buildVersion) const;
};

constexpr size_t SERVER_INFO_MAX_BYTES = 64 * 1024;

}  // namespace lurk
