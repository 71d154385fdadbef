#pragma once
// Height fields as JSON files. Any fault refuses the whole file with "file:line:column: message".
//
//   { "cells": [64, 64], "size": [128, 128],                  // grid cells and metres (X, Z)
//     "layers": ["dirt", "grass", "gravel", "mud", "wood"],   // ground types; layer 1 is not dirt
//     "heights": [0, 0.1, ...],                               // (cellsX+1) * (cellsZ+1), rows along X
//     "base": "grass",                                        // the layer every cell starts as
//     "paint": [ { "layer": "gravel", "rect": [10, 10, 20, 30] },          // x0, z0, x1, z1
//                { "layer": "mud", "circle": [40, 40, 6], "weight": 0.7 }, // x, z, radius
//                { "layer": "dirt", "line": [[0, 5], [60, 20]], "width": 2 } ] }
//
// "heights" may instead be a recipe (TerrainGenerator.h): { "seed": 3, "hillHeight": 4,
// "hillScale": 40, "pathWidth": 3, "pathLayer": "dirt", "hollowLayer": "mud" }, painted with
// "base" first; "paint" then applies on top. A cell takes a paint when its centre lies in the
// shape. Positions are in the field's space (its minimum corner at 0, 0).
#include <string>

#include "engine/terrain/HeightField.h"

namespace lurk {

bool ParseTerrain(const std::string& text, const std::string& fileLabel, HeightField& out, std::string& error);
bool LoadTerrainFile(const std::string& path, HeightField& out, std::string& error);

}  // namespace lurk
