/*
 * Builds small WAV files in memory with Wav and its two byte writers, then checks what ParseWav
 * makes of them. Good files must give the same float samples whatever their encoding, and broken
 * ones must give no clip and a message with the reason. The last test goes through the disk with
 * ReadWavFile.
 */
#include "engine/audio/WavReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace lurk {
namespace {

// WAV numbers are little-endian, so the lowest byte goes first: 16 becomes 16, 0, 0, 0. Shifting
// gives this order whatever the host's own byte order.
void Put32(std::vector<unsigned char>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& b, std::uint16_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}

// A WAV file with the given format and raw sample bytes (and an odd-sized chunk before the
// data, which files may carry).
std::vector<unsigned char> Wav(std::uint16_t format, int channels, int rate, int bits,
                               const std::vector<unsigned char>& data) {
  std::vector<unsigned char> b;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size is left at 0, and the tests still expect such files to be read, so the reader
  // may not rely on this field.
  Put32(b, 0);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // Size of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
  Put32(b, 16);
  Put16(b, format);
  Put16(b, static_cast<std::uint16_t>(channels));
  Put32(b, static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
  Put32(b, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Put16(b, static_cast<std::uint16_t>(channels * bits / 8));
  Put16(b, static_cast<std::uint16_t>(bits));
  b.insert(b.end(), {'L', 'I', 'S', 'T'});
  // The chunk declares 3 bytes but takes up 4, as RIFF pads chunks to an even length. A reader
  // that does not skip the padding looks for the next chunk one byte too early and misses the
  // data.
  Put32(b, 3);
  b.insert(b.end(), {'a', 'b', 'c', 0});
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(WavReader, ReadsEverySupportedSampleFormat) {
  std::vector<unsigned char> f32;
  for (float v : {0.5f, -0.25f}) {
    unsigned char raw[4];
    std::memcpy(raw, &v, 4);
    f32.insert(f32.end(), raw, raw + 4);
  }
  struct Case {
    std::uint16_t format;
    int bits;
    std::vector<unsigned char> data;
  };
  // Each row encodes 0.5 and -0.25. Eight-bit samples are unsigned around 128: (192 - 128) / 128 =
  // 0.5 and (96 - 128) / 128 = -0.25. The wider integers are signed and little-endian: 0x4000 is
  // 16384 / 32768 = 0.5, and 0xE000 is -8192 / 32768 = -0.25.
  const Case cases[] = {
      {1, 8, {192, 96}},
      {1, 16, {0x00, 0x40, 0x00, 0xE0}},
      {1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xE0}},
      {1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xE0}},
      {3, 32, f32},
  };
  for (const Case& c : cases) {
    std::string error;
    auto clip = ParseWav(Wav(c.format, 1, 8000, c.bits, c.data), "x", error);
    ASSERT_TRUE(clip) << c.bits << ": " << error;
    ASSERT_EQ(clip->samples(), 2) << c.bits;
    EXPECT_NEAR(clip->data()[0], 0.5f, 1e-6f) << c.bits;
    EXPECT_NEAR(clip->data()[1], -0.25f, 1e-6f) << c.bits;
    EXPECT_EQ(clip->frequency(), 8000);
  }
  std::string error;
  // Eight bytes at 4 bytes per frame make 2 frames: samples() counts per channel, and the length
  // follows from that count, not from the 4 stored values.
  auto stereo = ParseWav(Wav(1, 2, 44100, 16, {0, 0, 0, 0, 0, 0, 0, 0}), "s", error);
  ASSERT_TRUE(stereo) << error;
  EXPECT_EQ(stereo->channels(), 2);
  EXPECT_EQ(stereo->samples(), 2);
  EXPECT_NEAR(stereo->length(), 2.0f / 44100, 1e-9f);
}

TEST(WavReader, BrokenFilesAreRefusedWithTheReason) {
  std::vector<unsigned char> truncated = Wav(1, 1, 8000, 16, {1, 2, 3, 4});
  // The chunk still declares 4 bytes while only 2 are left.
  truncated.resize(truncated.size() - 2);
  std::vector<unsigned char> noData = Wav(1, 1, 8000, 16, {});
  // With no samples, the last 8 bytes are just the data chunk's name and size, so cutting them
  // removes the chunk entirely.
  noData.resize(noData.size() - 8);
  struct Case {
    std::vector<unsigned char> bytes;
    const char* error;
  };
  const Case cases[] = {
      {{'R', 'I', 'F', 'F'}, "not a RIFF/WAVE file"},
      {truncated, "the 'data' chunk runs past the end of the file"},
      {noData, "no data chunk"},
      {Wav(2, 1, 8000, 4, {0}), "unsupported sample format (2, 4 bits)"},
      {Wav(3, 1, 8000, 64, {0}), "unsupported sample format (3, 64 bits)"},
      {Wav(1, 6, 8000, 16, {0}), "audio clips have 1 or 2 channels, not 6"},
      {Wav(1, 0, 8000, 16, {0}), "the file declares no channels"},
      {Wav(1, 1, 0, 16, {0, 0}), "sample rate 0 Hz is out of range"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseWav(c.bytes, "x", error)) << c.error;
    // Searching backwards from position 0 can match only at the start, so the message must begin
    // with the reason but may go on after it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(WavReader, ReadsAFileNamedAfterItAndReportsAMissingOne) {
  const std::string path = testing::TempDir() + "/door_slam.wav";
  {
    const auto bytes = Wav(1, 1, 8000, 16, {0, 0x40});
    // The stream is closed at the end of this block, which writes out its buffer before the file
    // is read back.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::string error;
  auto clip = ReadWavFile(path, error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name(), "door_slam");
  // With the file gone, the same path now serves as the missing one.
  std::remove(path.c_str());
  EXPECT_FALSE(ReadWavFile(path, error));
  EXPECT_EQ(error, path + ": cannot open");
}

}  // namespace
}  // namespace lurk
