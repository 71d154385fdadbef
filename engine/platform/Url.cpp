/*
 * Splits an address into scheme, host, port and target, refusing it at the first part that does
 * not fit. The character check runs over the whole text first, so the later steps deal with
 * printable ASCII only. The authority ends at the first slash, question mark or hash, and a
 * bracketed IPv6 host takes its own branch because its colons would otherwise look like the start
 * of a port. Scheme and host are lowered, while the target keeps its case.
 */
#include "engine/platform/Url.h"

#include <cctype>
#include <charconv>

#include "engine/core/Ascii.h"

namespace lurk {
namespace {

// Printable ASCII only: a space, a control character or a raw byte above 127 in an address
// is never something the game meant to send or hand to another program.
bool IsPrintableAscii(std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f) return false;
  }
  return true;
}

// IPv4 addresses pass as well, being digits and dots. 253 is the longest a DNS name can be in text
// form.
bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  for (char c : host) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  }
  return host.front() != '-' && host.front() != '.';
}

// Looks at the characters and asks for at least one colon; it does not count the groups. Dots are
// allowed for forms that end in an IPv4 address, such as ::ffff:1.2.3.4.
bool IsIpv6(std::string_view host) {
  if (host.size() < 2) return false;
  for (char c : host) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
  }
  return host.find(':') != std::string_view::npos;
}

}  // namespace

std::optional<Url> ParseUrl(std::string_view text) {
  if (!IsPrintableAscii(text)) return std::nullopt;
  std::size_t schemeEnd = text.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  Url url;
  url.scheme = AsciiLower(text.substr(0, schemeEnd));
  if (url.scheme == "http") {
    url.port = 80;
  } else if (url.scheme == "https") {
    url.port = 443;
  } else {
    return std::nullopt;
  }
  std::string_view rest = text.substr(schemeEnd + 3);
  std::size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view target =
      authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  // The fragment is meant for the browser and is not sent to a server, so "/a?b#c" becomes "/a?b".
  target = target.substr(0, target.find('#'));

  // A user name before the host hides where a link really leads; nothing the game opens or
  // fetches has one.
  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  std::string_view host = authority;
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(1, close - 1);
    // Only a port may follow the bracket: "[::1]:8080" leaves ":8080" here, while "[::1]x" is
    // refused.
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      port = after.substr(1);
      if (port.empty()) return std::nullopt;
    }
    if (!IsIpv6(host)) return std::nullopt;
  } else {
    std::size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      // A colon with nothing after it is refused rather than read as the default port.
      if (port.empty()) return std::nullopt;
    }
    if (!IsHostName(host)) return std::nullopt;
  }
  if (!port.empty()) {
    int value = 0;
    auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The end check catches trailing characters: "80x" stops after 80. "65536" and "-1" fail the
    // range, and a number too big for int sets the error.
    if (error != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
      return std::nullopt;
    }
    url.port = value;
  }
  url.host = AsciiLower(host);
  url.target = std::string(target);
  // A request line needs a path, so "?q=1" becomes "/?q=1" and an empty target becomes "/".
  if (url.target.empty() || url.target.front() == '?') url.target.insert(url.target.begin(), '/');
  return url;
}

}  // namespace lurk
