// Feeds arbitrary bytes to the status record reader and the address helpers it leads to.
// A record that reads must write and read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/wire/NetAddress.h"
#include "engine/wire/ServerInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  lurk::FirstDottedQuad(text);
  lurk::ServerInfo info;
  std::string error;
  if (!lurk::ServerInfo::CreateFromJSON(text, info, error)) return 0;
  lurk::UsableRelays(info.servers);
  info.MatchmakerHost();
  info.MatchmakerPort();
  info.Outdates("1.97");
  lurk::ServerInfo reread;
  if (!lurk::ServerInfo::CreateFromJSON(info.ToJSON(), reread, error) || !(reread == info)) std::abort();
  return 0;
}
