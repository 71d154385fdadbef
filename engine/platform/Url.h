#pragma once
// Web addresses the game may fetch or open: http and https only.
#include <optional>
#include <string>
#include <string_view>

namespace lurk {

struct Url {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // a name, an IPv4 address or an IPv6 address without brackets
  int port = 0;        // the scheme's default when the address gives none
  std::string target;  // path and query, "/" at least; never the fragment
};

// Reads an absolute http:// or https:// address. Anything else (another scheme, no host, a
// bad port, user names, spaces or control characters) gives nothing.
std::optional<Url> ParseUrl(std::string_view text);

}  // namespace lurk
