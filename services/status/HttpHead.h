#pragma once
// The head of an HTTP/1.x request, as far as the status service needs it. Strict: a head
// that is not well formed, or holds more header lines than allowed, is refused whole.
#include <cstddef>
#include <string>
#include <string_view>

namespace lurk {

struct HttpHead {
  std::string method;
  std::string path;  // the target without its query
  int minorVersion = 1;  // HTTP/1.0 or HTTP/1.1
  bool keepAlive = true;
  bool hasBody = false;  // a Content-Length other than 0, or a Transfer-Encoding
};

// The length of the head at the start of `input` (through its blank line), or 0 when the
// blank line has not arrived yet.
size_t HttpHeadLength(std::string_view input);

// Reads a complete head (as HttpHeadLength measured it). False with a message when it is not
// a request this server can read; `tooLarge` is then set when only the header count was wrong.
bool ParseHttpHead(std::string_view head, size_t maxHeaders, HttpHead& out, std::string& error, bool& tooLarge);

}  // namespace lurk
