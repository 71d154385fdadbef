/*
 * Finds the end of an HTTP request head in received bytes and parses the head into method, path,
 * version and the few facts about connection and body that it keeps. HttpHeadLength() comes first
 * and gives the length to cut off, or 0 while the empty line has not arrived; ParseHttpHead() then
 * works on that piece. Neither keeps state between calls. Header names and connection words are
 * compared without regard to ASCII case, and headers other than the three it knows are only
 * checked for form.
 */
#include "services/status/HttpHead.h"

namespace lurk {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsToken(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    // Where char is signed, bytes from 128 up are negative and fall under the first test; where it
    // is unsigned, the second catches them. Since a space is refused, so are "Host :" and a header
    // line that begins with a blank.
    if (c <= ' ' || c >= 127 || c == ':' || c == '(' || c == ')' || c == ',' || c == '/' || c == '"') return false;
  }
  return true;
}

// Whether a comma-separated header value holds `word`.
bool ListHolds(std::string_view value, std::string_view word) {
  while (!value.empty()) {
    size_t comma = value.find(',');
    // Without a comma, substr takes the whole rest, so the last word is compared before the loop
    // ends.
    if (SameWord(Trim(value.substr(0, comma)), word)) return true;
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

size_t HttpHeadLength(std::string_view input) {
  // Lines may end in "\r\n" or a bare "\n".
  for (size_t at = input.find('\n'); at != std::string_view::npos; at = input.find('\n', at + 1)) {
    size_t next = at + 1;
    // The length includes the empty line: for "GET / HTTP/1.1\n\n" the first newline is at 14 and
    // the result is 16.
    if (next < input.size() && input[next] == '\n') return next + 1;
    if (next + 1 < input.size() && input[next] == '\r' && input[next + 1] == '\n') return next + 2;
  }
  return 0;
}

bool ParseHttpHead(std::string_view head, size_t maxHeaders, HttpHead& out, std::string& error, bool& tooLarge) {
  out = HttpHead{};
  tooLarge = false;
  // Takes one line off the front of `head`, without its line ending. Once `head` is used up it
  // returns an empty line, so the header loop ends even if the closing empty line is absent.
  auto nextLine = [&head]() {
    size_t end = head.find('\n');
    std::string_view line = head.substr(0, end);
    head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  };
  std::string_view requestLine = nextLine();
  size_t firstSpace = requestLine.find(' ');
  size_t secondSpace = requestLine.find(' ', firstSpace + 1);
  if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos ||
      requestLine.find(' ', secondSpace + 1) != std::string_view::npos) {
    error = "a request line that is not METHOD TARGET VERSION";
    return false;
  }
  std::string_view method = requestLine.substr(0, firstSpace);
  std::string_view target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  std::string_view version = requestLine.substr(secondSpace + 1);
  if (!IsToken(method) || target.empty() || target[0] != '/') {
    error = "a bad method or target";
    return false;
  }
  for (char c : target) {
    if (c <= ' ' || c >= 127) {
      error = "a target with control characters";
      return false;
    }
  }
  if (version == "HTTP/1.1") {
    out.minorVersion = 1;
  } else if (version == "HTTP/1.0") {
    out.minorVersion = 0;
  } else {
    error = "not HTTP/1.0 or HTTP/1.1";
    return false;
  }
  out.method = std::string(method);
  // The query is dropped: "/status?x=1" gives "/status".
  out.path = std::string(target.substr(0, target.find('?')));
  out.keepAlive = out.minorVersion == 1;
  size_t headers = 0;
  while (true) {
    std::string_view line = nextLine();
    if (line.empty()) break;
    // With a limit of 2 the third line fails. Only this error sets `tooLarge`, so the caller can
    // tell it from a malformed head.
    if (++headers > maxHeaders) {
      error = "more than " + std::to_string(maxHeaders) + " header lines";
      tooLarge = true;
      return false;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) {
      error = "a header line without a name";
      return false;
    }
    std::string_view name = line.substr(0, colon);
    std::string_view value = Trim(line.substr(colon + 1));
    if (SameWord(name, "Connection")) {
      if (ListHolds(value, "close")) out.keepAlive = false;
      if (ListHolds(value, "keep-alive")) out.keepAlive = true;
    } else if (SameWord(name, "Content-Length")) {
      // The body is not read here, only announced; every value other than exactly "0" counts as
      // one.
      if (value != "0") out.hasBody = true;
    } else if (SameWord(name, "Transfer-Encoding")) {
      out.hasBody = true;
    }
  }
  return true;
}

}  // namespace lurk
