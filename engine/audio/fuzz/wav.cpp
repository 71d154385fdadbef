// libFuzzer target: any bytes given as a WAV file are read into a clip or refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/WavReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<unsigned char> bytes(data, data + size);
  std::string error;
  auto clip = lurk::ParseWav(bytes, "fuzz", error);
  if (clip && clip->samples() * clip->channels() != static_cast<int>(clip->data().size())) {
    __builtin_trap();
  }
  return 0;
}
