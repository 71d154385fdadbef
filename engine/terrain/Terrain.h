#pragma once
// Outdoor ground in a scene: a height field placed at the object (its minimum corner at the
// object's position), drawn as one child mesh per ground type and solid to the physics world
// through a MeshCollider on a child; the children take the object's layer and tag. Footsteps ask which ground type dominates under a point.
//
//   { "name": "Ground", "tag": "Terrain", "position": [-64, 0, -64],
//     "components": [ { "type": "Terrain", "file": "farm" } ] }            // a file, or:
//     "components": [ { "type": "Terrain", "seed": 7, "cellsX": 128, "cellsZ": 128, "size": [128, 128],
//                       "hillHeight": 4, "hillScale": 40, "pathWidth": 3 } ]
//
// "file" names <content>/terrain/<name>.json (or is a path ending in .json); it is read when the
// scene loads, so a bad terrain file refuses the scene. Without a file the ground is generated
// from the seed with the layers dirt, grass, gravel, mud, wood (layer 1, grass, is the ground
// footsteps treat as not dirt). A ground type is drawn with the texture registered under its
// name when there is one, else in a plain colour of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/terrain/HeightField.h"

namespace lurk {

class Terrain : public Behaviour {
 public:
  // Scene fields.
  std::shared_ptr<const HeightField> file;  // read from "file"; null: generate from the recipe
  // The recipe used without a file (TerrainGenerator.h).
  std::uint32_t seed = 1;
  int cellsX = 128, cellsZ = 128;  // 1 m cells: a path reads as a path
  glm::vec2 size{128, 128};
  float hillHeight = 4, hillScale = 40, pathWidth = 3;
  float textureTile = 4;  // metres of ground per texture repeat

  const HeightField* field() const { return _field.get(); }
  // Why the ground could not be built, or "".
  const std::string& problem() const { return _problem; }

  // World-space queries; a point outside the footprint reads the nearest edge.
  float SampleHeight(const glm::vec3& worldPosition) const;  // world Y of the ground under the point
  glm::vec3 SampleNormal(const glm::vec3& worldPosition) const;
  int DominantLayerAt(const glm::vec3& worldPosition) const;  // -1 without a field
  std::string DominantLayerNameAt(const glm::vec3& worldPosition) const;  // "" without a field
  bool Covers(const glm::vec3& worldPosition) const;  // the point is over the footprint

  // The active terrain under a point (the first enabled one that covers it), or null.
  static Terrain* At(const glm::vec3& worldPosition);
  // The dominant ground type of the terrain under a point: its index, or -1 off every terrain.
  static int DominantLayerIndex(const glm::vec3& worldPosition);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static std::string FileFor(const std::string& name);

 private:
  void Build();
  GameObject* Part(const std::string& name);  // a child with this object's layer and tag
  glm::vec3 Local(const glm::vec3& worldPosition) const;

  std::shared_ptr<const HeightField> _field;
  std::string _problem;
};

}  // namespace lurk
