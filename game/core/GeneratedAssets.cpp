#include "game/core/GeneratedAssets.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/ui/UiTextureLibrary.h"
#include "tools/assets/SoundSynth.h"
#include "tools/assets/SpriteSynth.h"
#include "tools/assets/TextureSynth.h"

namespace lurk {

namespace {
constexpr int TEXTURE_SIZE = 256;

// Runs job(0) .. job(count - 1) on the machine's cores and returns when all are done. Each
// generator is a pure function of its name, so the results are the same as one after another;
// what the engine is told stays on this thread.
void GenerateInParallel(size_t count, const std::function<void(size_t)>& job) {
  const size_t workers = std::min<size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < count;) job(i);
  };
  std::vector<std::thread> threads;
  for (size_t w = 1; w < workers; ++w) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
}

}  // namespace

// Every start makes these (about 0.45 s of work one after another); made side by side they
// cost about as much as the longest of them.
void RegisterGeneratedAssets() {
  std::vector<std::string> textureNames, soundNames;
  for (const std::string& name : TextureSynth::Names())
    if (!RenderAssets::FindTexture(name)) textureNames.push_back(name);
  for (const std::string& name : SoundSynth::AssetNames())
    if (!AudioClip::Find(name)) soundNames.push_back(name);
  std::vector<TextureSynth::Rgba8> images(textureNames.size());
  std::vector<PcmClip> sounds(soundNames.size());
  GenerateInParallel(images.size() + sounds.size(), [&](size_t i) {
    if (i < images.size()) TextureSynth::Generate(textureNames[i], TEXTURE_SIZE, 0, images[i]);
    else SoundSynth::Generate(soundNames[i - images.size()], sounds[i - images.size()]);
  });
  for (size_t i = 0; i < images.size(); ++i) {
    const std::string& name = textureNames[i];
    TextureSynth::Rgba8& image = images[i];
    auto texture = std::make_shared<Texture>();
    texture->name = name;
    texture->width = image.width;
    texture->height = image.height;
    texture->channels = 4;
    texture->pixels = std::move(image.pixels);
    texture->filterMode = FilterMode::Trilinear;
    texture->wrapMode = TextureWrap::Repeat;
    RenderAssets::AddTexture(name, texture);
  }
  for (size_t i = 0; i < sounds.size(); ++i) {
    const std::string& name = soundNames[i];
    PcmClip& pcm = sounds[i];
    std::string error;
    if (auto clip = AudioClip::FromFloats(name, pcm.channels, pcm.sampleRate, std::move(pcm.samples), error))
      AudioClip::Register(clip);
    else
      Log::Error("generated sound " + name + ": " + error);
  }
}

void RegisterGeneratedSprites(UiTextureLibrary& library) {
  for (const std::string& name : SpriteSynth::Names()) {
    if (library.Find(name)) continue;
    TextureSynth::Rgba8 image;
    SpriteSynth::Generate(name, image);
    UiTexture texture;
    texture.width = image.width;
    texture.height = image.height;
    texture.pixels = std::move(image.pixels);
    library.Add(name, std::move(texture));
  }
}

}  // namespace lurk
