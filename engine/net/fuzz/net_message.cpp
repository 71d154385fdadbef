// Feeds arbitrary packets to the layer's message decoder and the relay's datagram decoder.
// Whatever decodes must encode back to the very same bytes, since both formats are strict.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/net/NetMessage.h"
#include "engine/wire/RelayProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  if (auto m = lurk::DecodeNetMessage(bytes)) {
    std::vector<uint8_t> again;
    lurk::EncodeNetMessage(*m, again);
    if (again != std::vector<uint8_t>(bytes.begin(), bytes.end())) std::abort();
  }
  if (auto r = lurk::DecodeRelayMessage(bytes)) {
    std::vector<uint8_t> again;
    lurk::EncodeRelayMessage(*r, again);
    if (again != std::vector<uint8_t>(bytes.begin(), bytes.end())) std::abort();
  }
  return 0;
}
