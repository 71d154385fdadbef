#pragma once
// Small readers for the address texts the status record and the echo services hand out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lurk {

struct HostPort {
  std::string host;
  uint16_t port = 0;
  bool operator==(const HostPort&) const = default;
};

// "host:port" with a non-empty host and a port in 1..65535; anything else is empty.
std::optional<HostPort> ParseHostPort(std::string_view text);

// The usable entries of a relay list, in order; entries without a valid port are left out.
std::vector<HostPort> UsableRelays(const std::vector<std::string>& entries);

// True for four dot-separated decimal groups of 1 to 3 digits, each at most 255.
bool IsDottedQuad(std::string_view text);

// The first IPv4 address written as a dotted quad inside free text (an echo service's reply,
// a transport's endpoint text). A run of digits and dots that is longer than a quad, or with
// a group above 255, is not an address. Empty when there is none.
std::string FirstDottedQuad(std::string_view text);

}  // namespace lurk
