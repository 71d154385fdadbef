/*
 * Builds a height field in a local object and moves it to `out` only at the end, so a refused
 * recipe leaves the caller's field as it was. Randomness comes from hashing the seed with whole
 * lattice coordinates, with no state kept between calls. Corner heights are set first, cells are
 * painted from them, and the path is pressed in last, so the search for hollows sees the hills
 * before the dent.
 */
#include "engine/terrain/TerrainGenerator.h"

#include <algorithm>
#include <cmath>

namespace lurk {

namespace {

constexpr float PI = 3.14159265358979f;

std::uint32_t Hash(std::uint32_t seed, int x, int z) {
  std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                    static_cast<std::uint32_t>(z) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// The low 24 bits fit a float exactly, so the result spans 0 to 1 with both ends included.
float Lattice(std::uint32_t seed, int x, int z) { return static_cast<float>(Hash(seed, x, z) & 0xFFFFFF) / 16777215.0f; }

// The slope is zero at 0 and 1, which keeps creases from showing along the lattice lines.
float Smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise in [0, 1] with one lattice step per unit.
float ValueNoise(std::uint32_t seed, float x, float z) {
  int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
  float fx = Smooth(x - static_cast<float>(ix)), fz = Smooth(z - static_cast<float>(iz));
  float a = Lattice(seed, ix, iz), b = Lattice(seed, ix + 1, iz);
  float c = Lattice(seed, ix, iz + 1), d = Lattice(seed, ix + 1, iz + 1);
  return (a + (b - a) * fx) * (1 - fz) + (c + (d - c) * fx) * fz;
}

int RequireLayer(const HeightField& field, const std::string& name, std::string& error) {
  int layer = field.FindLayer(name);
  if (layer < 0) error = "the recipe names ground layer \"" + name + "\" that is not in its layer list";
  return layer;
}

}  // namespace

bool GenerateTerrain(const TerrainRecipe& recipe, HeightField& out, std::string& error) {
  HeightField field;
  if (!field.Reset(recipe.cellsX, recipe.cellsZ, recipe.size, recipe.layers, error)) return false;
  int base = RequireLayer(field, recipe.baseLayer, error);
  // -1 stands for both "not wanted" and "not found", so the check below asks the recipe again to
  // tell them apart.
  int path = recipe.pathWidth > 0 ? RequireLayer(field, recipe.pathLayer, error) : -1;
  int hollow = recipe.hollowLayer.empty() ? -1 : RequireLayer(field, recipe.hollowLayer, error);
  if (base < 0 || (recipe.pathWidth > 0 && path < 0) || (!recipe.hollowLayer.empty() && hollow < 0)) return false;

  const glm::vec2 cell = field.cellSize();
  const float scale = std::max(recipe.hillScale, 1e-3f);
  for (int z = 0; z <= field.cellsZ(); ++z) {
    for (int x = 0; x <= field.cellsX(); ++x) {
      float px = static_cast<float>(x) * cell.x / scale, pz = static_cast<float>(z) * cell.y / scale;
      // The weights add up to 1, which keeps heights between 0 and hillHeight. Each octave has its
      // own seed, so the finer ones do not repeat the coarse pattern.
      float n = 0.6f * ValueNoise(recipe.seed, px, pz) + 0.3f * ValueNoise(recipe.seed + 1, px * 2.1f, pz * 2.1f) +
                0.1f * ValueNoise(recipe.seed + 2, px * 4.3f, pz * 4.3f);
      field.SetCornerHeight(x, z, n * recipe.hillHeight);
    }
  }

  // The path winds from the near edge to the far edge; its centre line at a given z.
  const float phase = Lattice(recipe.seed, 7, 11) * 2 * PI;
  // The centre line stays between 35% and 65% of the width.
  const float sway = recipe.size.x * 0.15f;
  auto pathCentre = [&](float z) {
    return recipe.size.x * 0.5f + sway * std::sin(z / recipe.size.y * 2.5f * PI + phase);
  };
  auto pathFalloff = [&](float x, float z) {
    // Horizontal distance to the centre line measured across it, soft over one metre.
    float d = std::fabs(x - pathCentre(z)) - recipe.pathWidth * 0.5f;
    // With a 3 m path the value is 1 up to 1.5 m from the centre line, 0.5 at 2 m and 0 from 2.5
    // m.
    return std::clamp(1.0f - d, 0.0f, 1.0f);
  };

  float lowest = field.CornerHeight(0, 0), highest = lowest;
  for (float h : field.heights()) lowest = std::min(lowest, h), highest = std::max(highest, h);
  // The lowest 18% of the actual height range counts as hollow: heights from 0.5 to 3.5 put the
  // line at 1.04.
  const float hollowLine = lowest + (highest - lowest) * 0.18f;

  for (int z = 0; z < field.cellsZ(); ++z) {
    for (int x = 0; x < field.cellsX(); ++x) {
      glm::vec2 c = field.CellCentre(x, z);
      // Order matters: mud goes over the base, and the path over both, so it stays visible through
      // a hollow.
      field.Paint(x, z, base, 1);
      if (hollow >= 0 && field.HeightAt(c.x, c.y) < hollowLine) field.Paint(x, z, hollow, 0.8f);
      if (path >= 0) field.Paint(x, z, path, pathFalloff(c.x, c.y));
    }
  }
  if (path >= 0) {
    for (int z = 0; z <= field.cellsZ(); ++z)
      for (int x = 0; x <= field.cellsX(); ++x) {
        float px = static_cast<float>(x) * cell.x, pz = static_cast<float>(z) * cell.y;
        // The dent uses the same falloff as the paint, so it is at most 0.12 m deep and fades out
        // with the dirt.
        field.SetCornerHeight(x, z, field.CornerHeight(x, z) - 0.12f * pathFalloff(px, pz));
      }
  }
  out = std::move(field);
  return true;
}

}  // namespace lurk
