// Feeds arbitrary bytes to the status service's request head reader: a head is measured and
// read, or refused with a message, never a crash or a read past the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/status/HttpHead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t length = lurk::HttpHeadLength(input);
  if (length > input.size()) __builtin_trap();
  lurk::HttpHead head;
  std::string error;
  bool tooLarge = false;
  bool parsed = lurk::ParseHttpHead(input.substr(0, length ? length : input.size()), 64, head, error, tooLarge);
  if (parsed == !error.empty() || (parsed && (head.path.empty() || head.path[0] != '/'))) __builtin_trap();
  return 0;
}
