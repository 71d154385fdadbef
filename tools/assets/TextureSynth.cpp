/*
 * Computes square surface textures from seeded noise. Generate checks the size, seeds two
 * TileNoise fields and chooses a shader that gives each point a colour and a height. Render then
 * runs the shader over the whole image and, in a second pass, turns height differences into light
 * and writes opaque bytes. The same name, size and seed give the same result, and a rejected
 * request leaves the output as it was.
 */
#include "tools/assets/TextureSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/assets/Pcm.h"

namespace lurk::TextureSynth {

namespace {

struct Rgb {
  float r, g, b;
  Rgb operator*(float k) const { return {r * k, g * k, b * k}; }
  Rgb operator+(const Rgb& o) const { return {r + o.r, g + o.g, b + o.b}; }
};
// t is not clamped, so callers clamp noise to 0..1 first to stay between the two colours.
Rgb Mix(const Rgb& a, const Rgb& b, float t) { return a * (1 - t) + b * t; }

// Periodic gradient noise on a lattice of `period` cells, so textures tile.
class TileNoise {
 public:
  // The seed fixes 256 gradient directions, which are the only state; sampling afterwards is const
  // and repeatable.
  explicit TileNoise(std::uint64_t seed) {
    SynthRandom r(seed);
    for (auto& a : _angles) a = r.Range(0, 6.2831853f);
  }
  float operator()(float x, float y, int period) const {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto grad = [&](int ix, int iy, float dx, float dy) {
      // Wraps the grid point into 0..period - 1. The second modulo is needed because % keeps the
      // sign of a negative number. With period 4, column 4 becomes column 0, so the right edge
      // uses the same gradients as the left.
      const int px = ((ix % period) + period) % period, py = ((iy % period) + period) % period;
      // The mask keeps the index within the 256 angles.
      const float a = _angles[static_cast<size_t>((px * 73 + py * 151) & 255)];
      return std::cos(a) * dx + std::sin(a) * dy;
    };
    // This curve has zero slope and zero curvature at both ends. Render lights the change in
    // height, so kinks at cell borders would show up as lines.
    auto fade = [](float t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    const float u = fade(fx), v = fade(fy);
    const float n0 = grad(x0, y0, fx, fy) * (1 - u) + grad(x0 + 1, y0, fx - 1, fy) * u;
    const float n1 = grad(x0, y0 + 1, fx, fy - 1) * (1 - u) + grad(x0 + 1, y0 + 1, fx - 1, fy - 1) * u;
    return n0 * (1 - v) + n1 * v;  // about [-0.7, 0.7]
  }
  // Fractal sum over octaves, in about [-1, 1]; x and y are in [0, 1).
  float Fbm(float x, float y, int basePeriod, int octaves) const {
    float sum = 0, amp = 1, norm = 0;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
      // Coordinates and period are scaled by the same number, so each octave completes a whole
      // number of cells and still wraps. A base of 4 with 5 octaves uses 4, 8, 16, 32 and 64 cells
      // at half the strength each time.
      sum += (*this)(x * period, y * period, period) * amp;
      norm += amp;
      amp *= 0.5f;
      period *= 2;
    }
    // Dividing by the summed amplitudes keeps the range independent of the octave count; 1.6 then
    // stretches it towards the range given above.
    return sum / norm * 1.6f;
  }

 private:
  float _angles[256];
};

using Shader = std::function<void(float u, float v, Rgb& colour, float& height)>;

// Two passes are needed, because lighting a pixel reads the heights of its left and upper
// neighbours, and these wrap round to the far edge.
void Render(int size, const Shader& shade, Rgba8& out) {
  out.width = out.height = size;
  // Filling with 255 also sets alpha to opaque; the loop below writes only the three colours.
  out.pixels.assign(static_cast<size_t>(size) * size * 4, 255);
  std::vector<Rgb> colour(static_cast<size_t>(size) * size);
  std::vector<float> height(colour.size());
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const size_t i = static_cast<size_t>(y) * size + x;
      shade((x + 0.5f) / size, (y + 0.5f) / size, colour[i], height[i]);
    }
  // Light from the upper left on the relief, wrapping at the edges like the texture does.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const size_t i = static_cast<size_t>(y) * size + x;
      // Adding size - 1 rather than subtracting 1 keeps the operand of % from going negative in
      // column 0.
      const size_t left = static_cast<size_t>(y) * size + (x + size - 1) % size;
      const size_t up = static_cast<size_t>((y + size - 1) % size) * size + x;
      const float slope = (height[i] - height[left]) + (height[i] - height[up]);
      // Ground that rises from the left or from above gets brighter. A slope of 0.02 gives 1.12,
      // while a drop of 0.1 gives 0.4 and is held at 0.6. Slopes are per pixel, so the same relief
      // looks softer at a larger size.
      const float light = std::clamp(1.0f + slope * 6.0f, 0.6f, 1.35f);
      const Rgb c = colour[i] * light;
      out.pixels[i * 4 + 0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
      out.pixels[i * 4 + 1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
      out.pixels[i * 4 + 2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
    }
}

}  // namespace

std::vector<std::string> Names() { return {"concrete", "tiles", "plaster", "wood", "metal", "rust", "dirt", "grass"}; }

bool Generate(const std::string& name, int size, std::uint64_t seed, Rgba8& out) {
  // A power of two shares no bits with the number below it: 64 & 63 is 0, but 96 & 95 is 64 and is
  // refused.
  if (size < 8 || size > 4096 || (size & (size - 1)) != 0) return false;
  // Two fields from one seed, so that details such as pits and stains do not follow the base
  // pattern.
  const TileNoise n(seed * 7919 + 17), m(seed * 104729 + 3);
  Shader shade;
  if (name == "concrete") {
    // The shaders capture both fields by reference, which holds only because Render runs before
    // Generate returns.
    shade = [&](float u, float v, Rgb& c, float& h) {
      const float base = n.Fbm(u, v, 4, 5), pits = m.Fbm(u, v, 32, 2);
      h = base * 0.05f - (pits > 0.55f ? 0.08f : 0);
      c = Mix({0.42f, 0.42f, 0.40f}, {0.30f, 0.30f, 0.29f}, std::clamp(0.5f + base * 0.6f, 0.0f, 1.0f));
      if (m.Fbm(u, v, 2, 3) > 0.35f) c = c * 0.8f;  // damp stains
    };
  } else if (name == "tiles") {
    shade = [&](float u, float v, Rgb& c, float& h) {
      const int tiles = 8;
      const float tu = u * tiles, tv = v * tiles;
      const float gu = tu - std::floor(tu), gv = tv - std::floor(tv);
      // Grout straddles the tile edges, so the texture's own edge lies inside a grout line.
      const bool grout = gu < 0.05f || gu > 0.95f || gv < 0.05f || gv > 0.95f;
      // One number per tile, so the brightness is constant within a tile and varies between 0.84
      // and 1 across tiles.
      const int id = static_cast<int>(std::floor(tu)) * 31 + static_cast<int>(std::floor(tv)) * 17;
      const float shadeVar = 0.92f + 0.08f * std::sin(static_cast<float>(id) * 12.9898f);
      const float dirt = std::clamp(n.Fbm(u, v, 4, 4) * 0.5f + 0.25f, 0.0f, 1.0f);
      h = grout ? -0.1f : 0.02f * m.Fbm(u, v, 16, 2);
      c = grout ? Rgb{0.25f, 0.26f, 0.24f} : Mix(Rgb{0.78f, 0.80f, 0.76f} * shadeVar, {0.45f, 0.44f, 0.36f}, dirt);
    };
  } else if (name == "plaster") {
    shade = [&](float u, float v, Rgb& c, float& h) {
      const float blot = n.Fbm(u, v, 2, 5);
      // Cracks follow the noise's zero lines, but only where a second field lets them.
      const float crack = n.Fbm(u, v, 1, 2) > 0.25f ? std::fabs(m(u * 6, v * 6, 6)) : 1.0f;
      h = blot * 0.03f - (crack < 0.015f ? 0.06f : 0);
      c = Mix({0.62f, 0.64f, 0.56f}, {0.42f, 0.43f, 0.36f}, std::clamp(0.5f + blot * 0.7f, 0.0f, 1.0f));
      if (crack < 0.015f) c = c * 0.6f;
    };
  } else if (name == "wood") {
    shade = [&](float u, float v, Rgb& c, float& h) {
      const int planks = 4;
      // 0 on a plank edge and 1 in the middle of a plank. Below 0.04 therefore means within 0.02
      // of a plank's width from the edge.
      const float pv = v * planks, gap = std::fabs(pv - std::floor(pv + 0.5f)) * 2;
      const int plank = static_cast<int>(std::floor(pv));
      // Across u the sine makes 20 whole waves, so it meets itself at the sides. Noise bends the
      // grain, and the plank number shifts it so that boards differ.
      const float grain = std::sin((u * 40 + n.Fbm(u, v, 2, 4) * 6 + plank * 3.7f) * 3.14159f);
      const float tone = 0.85f + 0.15f * std::sin(plank * 2.3f + 1);
      h = gap < 0.04f ? -0.1f : grain * 0.02f;
      c = Mix(Rgb{0.40f, 0.27f, 0.16f} * tone, Rgb{0.26f, 0.17f, 0.10f} * tone, 0.5f + 0.5f * grain);
      if (gap < 0.04f) c = c * 0.4f;
    };
  } else if (name == "metal") {
    shade = [&](float u, float v, Rgb& c, float& h) {
      // 4 cells across against 128 down draw the noise out into horizontal streaks. 128 is a
      // multiple of the period 4, so this term wraps vertically too.
      const float brushed = n(u * 4, v * 128, 4) * 0.5f + n.Fbm(u, v, 4, 3) * 0.3f;
      const float scratch = m.Fbm(u, v, 2, 2) > 0.3f ? std::fabs(m(u * 16, v * 4, 16)) : 1.0f;
      h = brushed * 0.01f;
      c = Rgb{0.50f, 0.52f, 0.55f} * (0.9f + brushed * 0.2f);
      if (scratch < 0.01f) c = c * 1.3f;
    };
  } else if (name == "rust") {
    shade = [&](float u, float v, Rgb& c, float& h) {
      const float f = n.Fbm(u, v, 4, 5), pit = m.Fbm(u, v, 16, 3);
      h = f * 0.05f - (pit > 0.5f ? 0.07f : 0);
      c = Mix({0.55f, 0.27f, 0.12f}, {0.30f, 0.14f, 0.07f}, std::clamp(0.5f + f * 0.8f, 0.0f, 1.0f));
      if (pit > 0.5f) c = c * 0.55f;
    };
  } else if (name == "dirt") {
    shade = [&](float u, float v, Rgb& c, float& h) {
      const float f = n.Fbm(u, v, 4, 5), pebble = m.Fbm(u, v, 32, 2);
      // Pebbles are raised where the pits of other surfaces are sunk, so they catch the light on
      // their upper left side.
      h = f * 0.04f + (pebble > 0.5f ? 0.06f : 0);
      c = Mix({0.36f, 0.27f, 0.18f}, {0.22f, 0.16f, 0.10f}, std::clamp(0.5f + f * 0.7f, 0.0f, 1.0f));
      if (pebble > 0.5f) c = Mix(c, {0.45f, 0.42f, 0.38f}, 0.6f);
    };
  } else if (name == "grass") {
    shade = [&](float u, float v, Rgb& c, float& h) {
      const float patch = n.Fbm(u, v, 2, 4), blades = m(u * 64, v * 16, 64);
      h = blades * 0.05f;
      c = Mix({0.20f, 0.32f, 0.12f}, {0.30f, 0.36f, 0.16f}, std::clamp(0.5f + patch * 0.7f, 0.0f, 1.0f));
      c = c * (0.85f + blades * 0.3f);
    };
  } else {
    // Leaves before Render, so `out` is not touched.
    return false;
  }
  Render(size, shade, out);
  return true;
}

}  // namespace lurk::TextureSynth
