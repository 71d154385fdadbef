// lurk-assets: writes every generated sound as a WAV file and every texture as a PNG, to
// listen to and look at.
#include <cstdio>
#include <filesystem>
#include <string>

#include <stb/stb_image_write.h>

#include "tools/assets/SoundSynth.h"
#include "tools/assets/TextureSynth.h"

// Returns 2 for wrong arguments, 1 at the first file that cannot be written, keeping those already
// written, and 0 at the end.
int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--out") {
    std::fprintf(stderr, "usage: lurk-assets --out DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[2];
  // With an error code the call does not throw; a directory that cannot be made shows up as a
  // failed write below.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const std::string& name : lurk::SoundSynth::AssetNames()) {
    lurk::PcmClip clip;
    lurk::SoundSynth::Generate(name, clip);
    std::string error;
    if (!lurk::WriteWav(clip, (dir / (name + ".wav")).string(), error)) {
      std::fprintf(stderr, "lurk-assets: %s\n", error.c_str());
      return 1;
    }
  }
  for (const std::string& name : lurk::TextureSynth::Names()) {
    lurk::TextureSynth::Rgba8 t;
    lurk::TextureSynth::Generate(name, 256, 0, t);
    const std::string path = (dir / (name + ".png")).string();
    // Zero means failure. The last argument is the bytes in a row, four per pixel, without
    // padding.
    if (!stbi_write_png(path.c_str(), t.width, t.height, 4, t.pixels.data(), t.width * 4)) {
      std::fprintf(stderr, "lurk-assets: %s: cannot write\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
