#include "game/core/GeneratedAssets.h"

#include <memory>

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
}

void RegisterGeneratedAssets() {
  for (const std::string& name : TextureSynth::Names()) {
    if (RenderAssets::FindTexture(name)) continue;
    TextureSynth::Rgba8 image;
    TextureSynth::Generate(name, TEXTURE_SIZE, 0, image);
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
  for (const std::string& name : SoundSynth::AssetNames()) {
    if (AudioClip::Find(name)) continue;
    PcmClip pcm;
    SoundSynth::Generate(name, pcm);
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
