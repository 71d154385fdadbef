// lurk-assets: writes every generated sound as a WAV file, to listen to and inspect.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/assets/SoundSynth.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--out") {
    std::fprintf(stderr, "usage: lurk-assets --out DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[2];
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
  return 0;
}
