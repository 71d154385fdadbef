#pragma once
// Which parts of a building the camera can see from where it stands, worked out ahead by
// whoever knows the building (the level compiler): the building is cut into zones (its rooms,
// the doorways and open bits between them), each with the box its surfaces and furniture lie
// in, and each zone lists the zones seen from anywhere inside it. A frame drawn from inside a
// zone draws only what meets the boxes of the zones it sees, and only the lights reaching
// them; from anywhere else (outside, inside a wall) everything is drawn.
//
// Where the camera stands is looked up in a grid of cells per floor layer, in the space of the
// component's object (the level's root); the zone boxes are in world space.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/Bounds.h"

namespace lurk {

// Which zone holds a point: a grid of square cells per floor layer.
struct ZoneGrid {
  struct Layer {
    float yMin = 0, yMax = 0;  // heights the layer's cells hold
    std::vector<std::int32_t> cells;  // columns x rows, row-major; a zone index or -1
  };
  glm::vec3 origin{0.0f};  // corner of cell (0, 0) (y unused)
  float cell = 1.0f;
  int columns = 0, rows = 0;  // along x, along z
  std::vector<Layer> layers;

  // The cell holding (x, z) as its index in a layer, or -1 off the grid.
  int CellAt(float x, float z) const;
  // The zone holding a point, or -1.
  int ZoneAt(const glm::vec3& point) const;
};

class RoomVisibility : public Behaviour {
 public:
  ZoneGrid grid;  // in the space of the component's object
  std::vector<Bounds> zones;  // world space
  // zones.size() x zones.size() bits, row by row: bit b of row a means zone a sees zone b.
  std::vector<std::uint64_t> sees;

  // The first enabled one, or null.
  static RoomVisibility* Current();

  // The zone holding a world point, or -1.
  int ZoneAt(const glm::vec3& worldPoint) const;
  bool Sees(int from, int to) const;
  void SetSees(int from, int to);
  // Sizes `sees` for the zones: nothing seen yet.
  void ClearSees();

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::size_t RowWords() const { return (zones.size() + 63) / 64; }
};

}  // namespace lurk
