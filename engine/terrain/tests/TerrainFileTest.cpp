/*
 * Checks the terrain text parser through the fields it fills and the errors it reports. One test
 * reads heights and paint strokes back through queries, one compares a recipe in a file with a
 * direct call to the generator, and one feeds in broken texts and expects a located message and an
 * unchanged field.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/terrain/TerrainFile.h"
#include "engine/terrain/TerrainGenerator.h"

namespace lurk {
namespace {

TEST(TerrainFile, HeightsAndPaintStrokes) {
  // Cells are 2 m wide, and 4 x 2 of them need 5 x 3 corner heights, listed along X one Z row
  // after another.
  const std::string text = R"({
    "cells": [4, 2], "size": [8, 4], "layers": ["dirt", "grass", "gravel", "mud"], "base": "grass",
    "heights": [0, 0, 0, 0, 0,  1, 1, 1, 1, 1,  2, 2, 2, 2, 4],
    "paint": [ { "layer": "gravel", "rect": [0, 0, 2, 2] },
               { "layer": "mud", "circle": [7, 3, 0.8], "weight": 0.6 },
               { "layer": "dirt", "line": [[2, 3], [6, 3]], "width": 0.5 } ] })";
  HeightField f;
  std::string error;
  ASSERT_TRUE(ParseTerrain(text, "t.json", f, error)) << error;
  EXPECT_FLOAT_EQ(f.HeightAt(8, 4), 4);
  // The centre of the last cell blends corners 1, 1, 2 and 4, so the height is 8 / 4 = 2.
  EXPECT_FLOAT_EQ(f.HeightAt(7, 3), 2);
  struct Case { float x, z; const char* layer; };
  // Paint is held per cell: (5, 3.5) reads the cell centred on (5, 3), which the line crosses. The
  // mud at weight 0.6 outweighs the 0.4 of grass left beneath it.
  const Case cases[] = {{1, 1, "gravel"}, {3, 1, "grass"}, {7, 3, "mud"}, {3, 3, "dirt"}, {5, 3.5f, "dirt"}, {7, 1, "grass"}};
  for (const Case& c : cases) EXPECT_EQ(f.DominantLayerNameAt(c.x, c.z), c.layer) << c.x << ", " << c.z;
}

TEST(TerrainFile, RecipeGivesTheGeneratedGround) {
  HeightField fromFile, generated;
  std::string error;
  ASSERT_TRUE(ParseTerrain(R"({ "cells": [16, 16], "size": [32, 32], "layers": ["dirt", "grass", "mud"],
      "base": "grass", "heights": { "seed": 9, "hillHeight": 3, "pathWidth": 2 } })",
                           "r.json", fromFile, error))
      << error;
  // Only the keys given in the text are set here, plus the grid and layers. The rest, such as
  // hillScale, stay at the recipe's defaults, so the parser must keep those defaults too.
  TerrainRecipe recipe;
  recipe.seed = 9;
  recipe.cellsX = recipe.cellsZ = 16;
  recipe.size = {32, 32};
  recipe.layers = {"dirt", "grass", "mud"};
  recipe.hillHeight = 3;
  recipe.pathWidth = 2;
  ASSERT_TRUE(GenerateTerrain(recipe, generated, error)) << error;
  // Exact equality is fair because the same inputs must run through the same arithmetic.
  EXPECT_EQ(fromFile.heights(), generated.heights());
  // The 2 m step takes one sample from each of the 16 cells in the row.
  for (float x = 0.5f; x < 32; x += 2) EXPECT_EQ(fromFile.DominantLayerAt(x, 7), generated.DominantLayerAt(x, 7));
}

TEST(TerrainFile, BadFilesAreRefusedWithTheirPlace) {
  const std::string head = R"({ "cells": [1, 1], "size": [2, 2], "layers": ["dirt", "grass"], )";
  // `where` must open the error, as file, line and sometimes column, while `message` may stand
  // anywhere in it. Columns count from 1 and point at the offending value: 13 is the first number
  // in "cells", and 52 is the second "a" in "layers".
  struct Case { std::string text; const char* where; const char* message; };
  const Case cases[] = {
      {R"({ "cells": [1, 1], )", "bad.json:1:", ""},
      {head + R"("heights": [0, 0, 0, 0], "colour": 1 })", "bad.json:1:", "unknown key \"colour\""},
      {head + R"("heights": [0, 0, 0] })", "bad.json:1:", "4 numbers"},
      {head + R"("heights": [0, 0, "x", 0] })", "bad.json:1:", "finite number"},
      {head + "\n\"heights\": [0, 0, 0, 0],\n \"paint\": [ { \"layer\": \"tarmac\", \"rect\": [0, 0, 1, 1] } ] }",
       "bad.json:3:", "unknown ground layer \"tarmac\""},
      {head + R"("heights": [0, 0, 0, 0], "paint": [ { "layer": "dirt", "rect": [0, 0, 1] } ] })", "bad.json:1:", "4 numbers"},
      {head + R"("heights": [0, 0, 0, 0], "paint": [ { "layer": "dirt", "rect": [0, 0, 1, 1], "circle": [0, 0, 1] } ] })",
       "bad.json:1:", "exactly one"},
      {head + R"("heights": [0, 0, 0, 0], "paint": [ { "layer": "dirt", "circle": [0, 0, 1], "weight": 2 } ] })",
       "bad.json:1:", "between 0 and 1"},
      {head + R"("heights": { "seed": -1 } })", "bad.json:1:", "seed"},
      {R"({ "cells": [0, 1], "size": [2, 2], "layers": ["a"], "heights": [] })", "bad.json:1:13:", "whole number"},
      {R"({ "cells": [5000, 5000], "size": [2, 2], "layers": ["a"], "heights": [] })", "bad.json:1:13:", "whole number"},
      {R"({ "cells": [1, 1], "size": [2, 2], "layers": ["a", "a"], "heights": [0, 0, 0, 0] })", "bad.json:1:52:",
       "named twice"},
      {R"({ "cells": [1, 1], "size": [2, -2], "layers": ["a"], "heights": [0, 0, 0, 0] })", "bad.json:1:28:", "positive"},
      {R"({ "cells": [1, 1], "size": [2, 2], "heights": [0, 0, 0, 0] })", "bad.json:1:1:", "\"layers\""},
  };
  for (const Case& c : cases) {
    HeightField f;
    std::string error;
    EXPECT_FALSE(ParseTerrain(c.text, "bad.json", f, error)) << c.text;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // A new field has no cells, so a count of 0 shows that nothing was stored before the refusal.
    EXPECT_EQ(f.cellsX(), 0) << "a refused file leaves the field untouched";
  }
}

}  // namespace
}  // namespace lurk
