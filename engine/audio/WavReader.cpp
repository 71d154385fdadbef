/*
 * Parses a RIFF/WAVE byte image into a clip of float samples. ParseWav walks the chunks, remembers
 * the format and where the data lies, and converts only after the walk, so the two chunks may come
 * in either order. The format is checked before any sample is decoded, since Sample relies on a
 * supported bit depth. ReadWavFile loads the bytes, derives the clip's name and puts the path in
 * front of any error.
 */
#include "engine/audio/WavReader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace lurk {
namespace {

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_FLOAT = 3;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters.
std::uint32_t U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t U16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

float Sample(const unsigned char* p, int bits, bool isFloat) {
  if (isFloat) {
    const std::uint32_t raw = U32(p);
    float f = 0;
    std::memcpy(&f, &raw, sizeof f);
    return f;
  }
  switch (bits) {
    case 8:
      // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1.0 and 192 gives 0.5.
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<std::int16_t>(U16(p)) / 32768.0f;
    case 24: {
      std::int32_t v = static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16);
      // Extends the sign from bit 23: 0x800000 becomes -8388608, which scales to -1.0.
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    default:
      return static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.0f;
  }
}

}  // namespace

std::shared_ptr<AudioClip> ParseWav(const std::vector<unsigned char>& bytes, std::string name,
                                    std::string& error) {
  const std::size_t size = bytes.size();
  const unsigned char* b = bytes.data();
  if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  bool haveFormat = false;
  std::uint16_t format = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  const unsigned char* data = nullptr;
  std::size_t dataSize = 0;
  std::size_t pos = 12;
  while (pos + 8 <= size) {
    const unsigned char* chunk = b + pos;
    const std::size_t chunkSize = U32(chunk + 4);
    // Compared by subtraction, which cannot wrap because the loop condition guarantees pos + 8 <=
    // size. Everything read from a chunk below relies on this check.
    if (chunkSize > size - pos - 8) {
      error = "the '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
              "' chunk runs past the end of the file";
      return nullptr;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16) {
        error = "the format chunk is too short";
        return nullptr;
      }
      format = U16(chunk + 8);
      channels = U16(chunk + 10);
      rate = static_cast<int>(U32(chunk + 12));
      bits = U16(chunk + 22);
      // An extensible header keeps the real format code in its sub-format, so the code is replaced
      // here and the checks below treat both header kinds alike.
      if (format == FORMAT_EXTENSIBLE) {
        if (chunkSize < 40) {
          error = "the extensible format chunk is too short";
          return nullptr;
        }
        format = U16(chunk + 32);  // first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = chunkSize;
    }
    // Chunks are padded to an even length that their size leaves out: a size of 5 moves on by 8 +
    // 5 + 1 = 14 bytes.
    pos += 8 + chunkSize + (chunkSize & 1);
  }
  if (!haveFormat) {
    error = "no format chunk";
    return nullptr;
  }
  if (!data) {
    error = "no data chunk";
    return nullptr;
  }
  const bool isFloat = format == FORMAT_FLOAT;
  if (!(format == FORMAT_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) &&
      !(isFloat && bits == 32)) {
    error = "unsupported sample format (" + std::to_string(format) + ", " +
            std::to_string(bits) + " bits); use PCM 8/16/24/32 bit or 32-bit float";
    return nullptr;
  }
  if (channels < 1) {
    error = "the file declares no channels";
    return nullptr;
  }
  const std::size_t bytesPerSample = static_cast<std::size_t>(bits / 8);
  const std::size_t frameBytes = bytesPerSample * static_cast<std::size_t>(channels);
  // Dividing first drops an incomplete last frame: 10 bytes of 16-bit stereo hold 2 whole frames,
  // so 4 samples.
  const std::size_t count = dataSize / frameBytes * static_cast<std::size_t>(channels);
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = Sample(data + i * bytesPerSample, bits, isFloat);
  }
  return AudioClip::FromFloats(std::move(name), channels, rate, std::move(samples), error);
}

std::shared_ptr<AudioClip> ReadWavFile(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot open";
    return nullptr;
  }
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
  std::string name = path;
  const std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  // A leading dot does not count as an extension, so ".wav" keeps its name, while "hit.loud.wav"
  // becomes "hit.loud".
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  std::string reason;
  auto clip = ParseWav(bytes, std::move(name), reason);
  if (!clip) error = path + ": " + reason;
  return clip;
}

}  // namespace lurk
