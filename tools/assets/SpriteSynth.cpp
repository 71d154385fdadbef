#include "tools/assets/SpriteSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace lurk::SpriteSynth {

namespace {

struct Rgba {
  float r, g, b, a;
};

// `shade(u, v)` over the unit square, u right and v down.
TextureSynth::Rgba8 Paint(int size, const std::function<Rgba(float, float)>& shade) {
  TextureSynth::Rgba8 out;
  out.width = out.height = size;
  out.pixels.resize(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const Rgba c = shade((x + 0.5f) / size, (y + 0.5f) / size);
      std::uint8_t* p = &out.pixels[(static_cast<size_t>(y) * size + x) * 4];
      const float channels[4] = {c.r, c.g, c.b, c.a};
      for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(std::clamp(channels[k], 0.0f, 1.0f) * 255 + 0.5f);
    }
  return out;
}

float SmoothStep(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Smooth value noise on a `cells` grid, in 0..1.
float Noise(float u, float v, int cells, std::uint32_t seed) {
  auto hash = [seed](int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
  };
  const float x = u * cells, y = v * cells;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = SmoothStep(0, 1, x - x0), fy = SmoothStep(0, 1, y - y0);
  const float top = hash(x0, y0) + (hash(x0 + 1, y0) - hash(x0, y0)) * fx;
  const float bottom = hash(x0, y0 + 1) + (hash(x0 + 1, y0 + 1) - hash(x0, y0 + 1)) * fx;
  return top + (bottom - top) * fy;
}

// Distance from (u, v) to the segment a-b.
float Segment(float u, float v, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(u - ax - t * dx, v - ay - t * dy);
}

// A white chevron pointing down (or up) in a thin ring.
Rgba Arrow(float u, float v, bool down) {
  const float y = down ? v : 1 - v;
  const float ring = std::fabs(std::hypot(u - 0.5f, v - 0.5f) - 0.44f);
  const float chevron = std::min(Segment(u, y, 0.3f, 0.4f, 0.5f, 0.62f), Segment(u, y, 0.5f, 0.62f, 0.7f, 0.4f));
  const float a = std::max(1 - SmoothStep(0.015f, 0.03f, ring), 1 - SmoothStep(0.045f, 0.06f, chevron));
  return {1, 1, 1, a};
}

}  // namespace

std::vector<std::string> Names() { return {"blood_overlay", "crouch_down", "crouch_up"}; }

bool Generate(const std::string& name, TextureSynth::Rgba8& out) {
  if (name == "blood_overlay") {
    out = Paint(256, [](float u, float v) {
      // Strongest in the corners, ragged towards the middle, with darker clots.
      const float edge = std::max(std::fabs(u - 0.5f), std::fabs(v - 0.5f)) * 2;
      const float round = std::hypot(u - 0.5f, v - 0.5f) * 1.6f;
      const float ragged = Noise(u, v, 6, 11) * 0.35f + Noise(u, v, 20, 12) * 0.15f;
      const float a = SmoothStep(0.55f, 1.0f, std::max(edge * 0.8f, round) + ragged - 0.2f);
      const float clot = Noise(u, v, 14, 13);
      const float dark = 0.35f + 0.3f * (1 - clot);
      return Rgba{dark, 0.02f, 0.02f, a};
    });
    return true;
  }
  if (name == "crouch_down" || name == "crouch_up") {
    const bool down = name == "crouch_down";
    out = Paint(64, [down](float u, float v) { return Arrow(u, v, down); });
    return true;
  }
  return false;
}

}  // namespace lurk::SpriteSynth
