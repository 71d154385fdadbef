#include "engine/ui/UiTextureLibrary.h"

namespace lurk {

bool UiTextureLibrary::Add(const std::string& name, UiTexture texture) {
  if (texture.width <= 0 || texture.height <= 0 ||
      (texture.channels != 1 && texture.channels != 4) ||
      texture.pixels.size() != static_cast<std::size_t>(texture.width) * texture.height * texture.channels) {
    return false;
  }
  auto& slot = _textures[name];
  if (slot) {
    // Keep the address stable (draw lists point at it) and bump the version past the old one.
    texture.version = slot->version + 1;
    *slot = std::move(texture);
  } else {
    slot = std::make_unique<UiTexture>(std::move(texture));
  }
  return true;
}

const UiTexture* UiTextureLibrary::Find(std::string_view name) const {
  auto it = _textures.find(name);
  return it == _textures.end() ? nullptr : it->second.get();
}

void UiTextureLibrary::Remove(const std::string& name) { _textures.erase(name); }

}  // namespace lurk
