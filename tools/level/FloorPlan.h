#pragma once
// A building as readable text: a legend naming what each character means, then one grid per
// storey, one character per square metre-sized cell. Rows run north to south, columns west
// to east.
//
//   // The east wing.                         (lines starting with // are comments)
//   legend
//     # wall
//     . floor
//     d door door_single          (a door cell in a wall line, with the prefab to place)
//     D door door_big             (two D cells side by side are one double door)
//     o opening                   (a doorway without a door)
//     x boarded boards            (a doorway closed by a prefab, e.g. boards)
//     w window
//     ^ stairs north              (stairs climbing towards north/south/east/west)
//     _ hole                      (no floor: open to the storey below, above stairs)
//     H ladder ladder             (a floor cell with a ladder prefab)
//     m marker Morgue Drawer      (a floor cell holding the named marker of the sidecar)
//   end
//   storey 0 elevation 0 height 3.2
//   #####d#####
//   #....m....#
//   ###########
//
// A space is always outside (nothing). Errors name the file, line and column.
#include <map>
#include <string>
#include <vector>

namespace lurk {

// What a plan may hold: beyond these the navigation and physics builds fail inside their
// libraries, so a plan that asks for more is refused with its line.
inline constexpr int PLAN_MAX_STOREYS = 8;
inline constexpr int PLAN_MAX_CELLS_ACROSS = 1024;  // columns of a row, rows of a storey
inline constexpr float PLAN_MAX_ELEVATION = 1000;   // metres, above or below 0

enum class CellKind { Void, Wall, Floor, Door, Opening, Boarded, Window, Stairs, Hole, Ladder, Marker };

struct LegendEntry {
  char symbol = ' ';
  CellKind kind = CellKind::Void;
  std::string argument;  // prefab of doors, boards and ladders; direction of stairs; marker name
  int line = 0;
};

struct Storey {
  int index = 0;
  float elevation = 0;
  float height = 3;
  int line = 0;                    // line of the storey header
  std::vector<std::string> rows;   // the grid as written
  int firstRowLine = 0;            // file line of rows[0]
  int Width() const;
  char At(int column, int row) const;  // ' ' outside the grid
};

struct FloorPlan {
  std::string file;
  std::map<char, LegendEntry> legend;
  std::vector<Storey> storeys;
  const LegendEntry& Entry(char symbol) const;  // a void entry for unknown symbols
  CellKind Kind(const Storey& s, int column, int row) const { return Entry(s.At(column, row)).kind; }
};

bool ParseFloorPlan(const std::string& text, const std::string& file, FloorPlan& out, std::string& error);

}  // namespace lurk
