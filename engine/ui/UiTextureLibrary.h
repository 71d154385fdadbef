#pragma once
// Named textures images can show (Image::sprite). The UI owns them; the renderer uploads each
// one when first drawn and again when its version changes.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/UiDrawList.h"

namespace lurk {

class UiTextureLibrary {
 public:
  // Replaces a texture of the same name (a new version, so the renderer uploads it again).
  // False (nothing stored) when the size and the pixel count disagree.
  bool Add(const std::string& name, UiTexture texture);
  const UiTexture* Find(std::string_view name) const;
  void Remove(const std::string& name);

 private:
  std::map<std::string, std::unique_ptr<UiTexture>, std::less<>> _textures;
};

}  // namespace lurk
