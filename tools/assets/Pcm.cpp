/*
 * Writes a clip as a WAV file: a 44-byte header whose sizes are worked out from the sample count,
 * then the samples as 16-bit integers. Both helpers send the low byte first, as the format
 * requires, whatever the machine's own byte order.
 */
#include "tools/assets/Pcm.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace lurk {

namespace {
void Put32(std::ofstream& out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
  out.write(b, 4);
}
void Put16(std::ofstream& out, std::uint16_t v) {
  const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
  out.write(b, 2);
}
}  // namespace

bool WriteWav(const PcmClip& clip, const std::string& path, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = path + ": cannot write";
    return false;
  }
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
  out.write("RIFF", 4);
  // The 36 counts the header bytes that follow this field: 4 + 24 + 8.
  Put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(clip.channels));
  Put32(out, static_cast<std::uint32_t>(clip.sampleRate));
  Put32(out, static_cast<std::uint32_t>(clip.sampleRate * clip.channels * 2));
  Put16(out, static_cast<std::uint16_t>(clip.channels * 2));
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, dataBytes);
  for (float s : clip.samples) {
    // NaN and infinities become silence; clamp alone would let NaN through to the integer
    // conversion.
    const float c = std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f);
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
  }
  if (!out) {
    error = path + ": write failed";
    return false;
  }
  return true;
}

}  // namespace lurk
