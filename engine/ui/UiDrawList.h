#pragma once
// What the UI hands the renderer each frame: textured, tinted quads in screen pixels, drawn
// in order (back to front) after the 3D scene and its post-processing.
#include <cstdint>
#include <vector>

namespace lurk {

// A texture owned by the UI (the glyph atlas, generated images). The renderer uploads it
// again whenever `version` changes.
struct UiTexture {
  int width = 0;
  int height = 0;
  int channels = 4;  // 1 = coverage (glyphs: colour comes from the quad), 4 = RGBA
  std::vector<std::uint8_t> pixels;
  std::uint32_t version = 0;
};

struct UiQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, origin top-left, y down
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  float r = 1, g = 1, b = 1, a = 1;     // straight alpha
  const UiTexture* texture = nullptr;   // null: a plain colour
};

struct UiDrawList {
  int screenWidth = 0;
  int screenHeight = 0;
  std::vector<UiQuad> quads;
  void Clear() { quads.clear(); }
};

}  // namespace lurk
