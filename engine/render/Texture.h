#pragma once
// A texture's pixels (rows from the top of the image; v = 0 is its bottom edge, as mesh
// coordinates expect) and sampling state as plain data. The renderer uploads the pixels again
// when `version` changes and applies the sampling state every time it binds the texture.
#include <cstdint>
#include <string>
#include <vector>

namespace lurk {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrap { Repeat, Clamp };

std::uint64_t NewTextureId();

struct Texture {
  // Tells the renderer's cache a new texture from an old one freed at the same address.
  std::uint64_t id = NewTextureId();
  std::string name;
  int width = 0;
  int height = 0;
  int channels = 4;  // 1 (coverage / grey) or 4 (RGBA, straight alpha)
  std::vector<std::uint8_t> pixels;
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrap wrapMode = TextureWrap::Repeat;
  int anisoLevel = 1;  // 0: never anisotropic; 1: off unless forced; up to 16
  std::uint32_t version = 0;
  // A camera draws into it (no pixels here); materials can then show what it saw.
  bool renderTarget = false;

  static Texture RenderTarget(int width, int height) {
    Texture t;
    t.width = width;
    t.height = height;
    t.renderTarget = true;
    t.wrapMode = TextureWrap::Clamp;
    return t;
  }

  bool Valid() const {
    if (renderTarget) return width > 0 && height > 0;
    return width > 0 && height > 0 && (channels == 1 || channels == 4) &&
           pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                static_cast<std::size_t>(channels);
  }
};

}  // namespace lurk
