#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/terrain/HeightField.h"
#include "engine/terrain/TerrainGenerator.h"
#include "engine/terrain/TerrainMeshData.h"

namespace lurk {
namespace {

HeightField Field(int cellsX, int cellsZ, glm::vec2 size, std::vector<std::string> layers = {"dirt", "grass"}) {
  HeightField f;
  std::string error;
  EXPECT_TRUE(f.Reset(cellsX, cellsZ, size, std::move(layers), error)) << error;
  return f;
}

TEST(HeightField, HeightIsBilinearAndClampedAtTheEdges) {
  // Two 2 m cells along X, one along Z; corners (x, z): heights 0, 2, 4 near, 1, 3, 9 far.
  HeightField f = Field(2, 1, {4, 2});
  const float near[] = {0, 2, 4}, far[] = {1, 3, 9};
  for (int x = 0; x <= 2; ++x) f.SetCornerHeight(x, 0, near[x]), f.SetCornerHeight(x, 1, far[x]);
  struct Case { float x, z, height; };
  const Case cases[] = {
      {0, 0, 0},    {2, 0, 2},   {4, 2, 9},      {1, 0, 1},     // corners and an edge midpoint
      {1, 1, 1.5f}, {3, 1, 4.5f}, {3, 0.5f, 3.75f},              // cell interiors
      {-5, 0, 0},   {9, 2, 9},   {4, -3, 4},     {2, 7, 3},     // outside: the nearest edge
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(f.HeightAt(c.x, c.z), c.height) << c.x << ", " << c.z;
}

TEST(HeightField, NormalsFollowTheSlopeAndBlendBetweenCorners) {
  // A plane rising 0.5 m per metre along X and 0.25 along Z: every normal is the plane's.
  HeightField plane = Field(4, 4, {8, 8});
  for (int z = 0; z <= 4; ++z)
    for (int x = 0; x <= 4; ++x) plane.SetCornerHeight(x, z, 1.0f * x + 0.5f * z);
  const glm::vec3 expected = glm::normalize(glm::vec3(-0.5f, 1, -0.25f));
  for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(3.3f, 1.7f), glm::vec2(8, 8), glm::vec2(-2, 11)}) {
    glm::vec3 n = plane.NormalAt(p.x, p.y);
    EXPECT_NEAR(glm::length(n - expected), 0, 1e-5f) << p.x << ", " << p.y;
  }
  // One raised corner: halfway between it and a flat corner the normal is their normalised mean.
  HeightField bump = Field(2, 2, {2, 2});
  bump.SetCornerHeight(1, 1, 1);
  glm::vec3 a = bump.NormalAt(0, 1), b = bump.NormalAt(1, 1), half = bump.NormalAt(0.5f, 1);
  EXPECT_NEAR(glm::length(half - glm::normalize(a + b)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(half), 1, 1e-6f);
}

TEST(HeightField, DominantLayerAtCellBoundaries) {
  // Four 1 m cells along X: dirt, grass, half gravel over dirt (a tie), mud.
  HeightField f = Field(4, 1, {4, 1}, {"dirt", "grass", "gravel", "mud"});
  f.Paint(1, 0, 1, 1);
  f.Paint(2, 0, 2, 0.5f);
  f.Paint(3, 0, 3, 0.75f);
  struct Case { float x; int layer; };
  const Case cases[] = {
      {-1, 0}, {0, 0}, {0.999f, 0},  // before and in the first cell
      {1, 1},  {1.5f, 1},            // a line between cells belongs to the +X cell
      {2, 0},  {2.9f, 0},            // a tie goes to the first layer
      {3, 3},  {4, 3},   {7, 3},     // the far edge and beyond read the last cell
  };
  for (const Case& c : cases) EXPECT_EQ(f.DominantLayerAt(c.x, 0.5f), c.layer) << c.x;
  EXPECT_EQ(f.DominantLayerNameAt(1, 1), "grass");  // on the far Z edge
}

TEST(HeightField, UnusableGridsAreRefusedAndLeaveTheFieldAlone) {
  HeightField f = Field(2, 2, {2, 2});
  struct Case { int cx, cz; glm::vec2 size; std::vector<std::string> layers; };
  const Case cases[] = {
      {0, 2, {2, 2}, {"a"}},    {2, HeightField::MAX_CELLS + 1, {2, 2}, {"a"}},
      {2, 2, {0, 2}, {"a"}},    {2, 2, {2, NAN}, {"a"}},
      {2, 2, {2, 2}, {}},       {2, 2, {2, 2}, {"a", "a"}},  {2, 2, {2, 2}, {""}},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(f.Reset(c.cx, c.cz, c.size, c.layers, error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(f.cellsX(), 2);
  EXPECT_EQ(f.layers().size(), 2u);
}

TEST(TerrainGenerator, SameSeedSameGroundWithADirtPathAcrossGrass) {
  TerrainRecipe recipe;
  recipe.cellsX = recipe.cellsZ = 48;
  recipe.size = {96, 96};
  HeightField a, b, c;
  std::string error;
  ASSERT_TRUE(GenerateTerrain(recipe, a, error)) << error;
  ASSERT_TRUE(GenerateTerrain(recipe, b, error)) << error;
  recipe.seed = 2;
  ASSERT_TRUE(GenerateTerrain(recipe, c, error)) << error;
  EXPECT_EQ(a.heights(), b.heights());
  EXPECT_NE(a.heights(), c.heights());

  const int dirt = a.FindLayer("dirt"), grass = a.FindLayer("grass");
  int grassCells = 0;
  for (int z = 0; z < a.cellsZ(); ++z) {
    int dirtInRow = 0;
    for (int x = 0; x < a.cellsX(); ++x) {
      glm::vec2 p = a.CellCentre(x, z);
      dirtInRow += a.DominantLayerAt(p.x, p.y) == dirt;
      grassCells += a.DominantLayerAt(p.x, p.y) == grass;
    }
    EXPECT_GE(dirtInRow, 1) << "row " << z;  // the path crosses the whole field
    EXPECT_LE(dirtInRow, 4) << "row " << z;  // and stays a path
  }
  EXPECT_GT(grassCells, a.cellsX() * a.cellsZ() / 2);
  float lowest = 1e9f, highest = -1e9f;
  for (float h : a.heights()) lowest = std::min(lowest, h), highest = std::max(highest, h);
  EXPECT_GE(lowest, -0.2f);
  EXPECT_LE(highest, recipe.hillHeight);
  EXPECT_GT(highest - lowest, recipe.hillHeight * 0.3f);  // hills, not a plain

  recipe.pathLayer = "tarmac";
  EXPECT_FALSE(GenerateTerrain(recipe, c, error));
  EXPECT_NE(error.find("tarmac"), std::string::npos);
}

TEST(TerrainMesh, LayerPartsTileTheWholeField) {
  TerrainRecipe recipe;
  recipe.cellsX = 20;
  recipe.cellsZ = 10;
  recipe.size = {40, 20};
  HeightField f;
  std::string error;
  ASSERT_TRUE(GenerateTerrain(recipe, f, error)) << error;
  TerrainMeshData whole = BuildTerrainMesh(f);
  EXPECT_EQ(whole.positions.size(), 21u * 11u);
  EXPECT_EQ(whole.indices.size(), 20u * 10u * 6u);
  size_t parts = 0;
  for (int layer = 0; layer < static_cast<int>(f.layers().size()); ++layer) {
    TerrainMeshData part = BuildTerrainMesh(f, layer);
    parts += part.indices.size();
    for (std::uint32_t i : part.indices) ASSERT_LT(i, part.positions.size());
    for (size_t v = 0; v < part.positions.size(); ++v)
      EXPECT_FLOAT_EQ(part.positions[v].y, f.HeightAt(part.positions[v].x, part.positions[v].z));
  }
  EXPECT_EQ(parts, whole.indices.size());
  // Pieces of 7 x 4 cells (the last ones cut short by the field's edge) hold every cell of a
  // layer once, and nothing outside their rectangle.
  size_t pieces = 0;
  for (int layer = 0; layer < static_cast<int>(f.layers().size()); ++layer) {
    for (int z0 = 0; z0 < 10; z0 += 4) {
      for (int x0 = 0; x0 < 20; x0 += 7) {
        TerrainMeshData piece = BuildTerrainMesh(f, layer, 4.0f, {x0, z0, x0 + 7, z0 + 4});
        pieces += piece.indices.size();
        for (const glm::vec3& p : piece.positions) {
          ASSERT_GE(p.x, x0 * 2.0f - 1e-4f);
          ASSERT_LE(p.x, (x0 + 7) * 2.0f + 1e-4f);
          ASSERT_GE(p.z, z0 * 2.0f - 1e-4f);
          ASSERT_LE(p.z, (z0 + 4) * 2.0f + 1e-4f);
        }
      }
    }
  }
  EXPECT_EQ(pieces, whole.indices.size());
  // Front faces point up, wound as the renderer's primitives are (see the plane).
  for (size_t i = 0; i < whole.indices.size(); i += 3) {
    const glm::vec3 a = whole.positions[whole.indices[i]], b = whole.positions[whole.indices[i + 1]],
                    c = whole.positions[whole.indices[i + 2]];
    ASSERT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << i / 3;
  }
}

}  // namespace
}  // namespace lurk
