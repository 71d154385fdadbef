#pragma once
// The game's surface textures, synthesised and tileable: "concrete", "tiles", "plaster",
// "wood", "metal", "rust", "dirt", "grass". Relief (pits, grout, grain) is baked into the
// colour as light from the upper left, so surfaces read without normal maps.
#include <cstdint>
#include <string>
#include <vector>

namespace lurk::TextureSynth {

struct Rgba8 {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // RGBA, rows from the top
};

std::vector<std::string> Names();
// False for an unknown name. `size` is the width and height in pixels (a power of two).
bool Generate(const std::string& name, int size, std::uint64_t seed, Rgba8& out);

}  // namespace lurk::TextureSynth
