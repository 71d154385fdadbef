/*
 * Turns a floor plan and its JSON sidecar into level geometry: boxes for floors, walls and steps,
 * placements for prefabs and markers, and named rooms. CompileLevel clears the output and runs one
 * Compiler, which reads the sidecar before the plan because cell size, grounds and markers are
 * needed while storeys are built. Door settings and the reachability check come last, as they work
 * on the finished placements, stair runs and ladders. In world space x grows to the east, y is up,
 * and z falls as rows go south, so row numbers are negated throughout. The first error ends the
 * compile.
 */
#include "tools/level/LevelCompiler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <tuple>

#include <glm/geometric.hpp>

#include "engine/core/SceneLoader.h"

namespace lurk {

namespace {

constexpr float SLAB = 0.2f;         // floor and ceiling thickness
constexpr float SILL_HEIGHT = 0.9f;  // bottom of windows
constexpr float RISER = 0.18f;       // preferred step height

// These kinds get a floor slab, may lie on either side of a door, and can be entered by the
// reachability fill. Walls, windows, holes and void fall to the default. A new kind of cell that
// people can stand on has to be added here.
bool Passable(CellKind k) {
  switch (k) {
    case CellKind::Floor:
    case CellKind::Door:
    case CellKind::Opening:
    case CellKind::Boarded:
    case CellKind::Marker:
    case CellKind::Ladder:
    case CellKind::Stairs: return true;
    default: return false;
  }
}

bool HasFloor(CellKind k) { return Passable(k); }
bool WallLike(CellKind k) { return k == CellKind::Wall || k == CellKind::Window; }

// Column and row steps of a stairs direction (north is up the page, towards -row).
void Direction(const std::string& d, int& dc, int& dr) {
  // East gives (1, 0) and north gives (0, -1). Other texts would give (0, 0), but the plan parser
  // accepts just the four directions.
  dc = d == "east" ? 1 : d == "west" ? -1 : 0;
  dr = d == "north" ? -1 : d == "south" ? 1 : 0;
}

// One marker of the sidecar. The overrides stay null without a "set", line and column are kept for
// later errors, and uses counts the plan cells that refer to it.
struct MarkerEntry {
  std::string prefab;
  float y = 0;
  float yaw = 0;
  JsonValue overrides;
  bool start = false;
  bool spawn = false;
  int line = 0, column = 0;
  int uses = 0;
};

// Settings for a prefab drawn in the plan, stored under the generated name of its placement until
// that placement exists.
struct DoorEntry {
  std::string name;
  JsonValue overrides;
  int line = 0, column = 0;
};

// Compiles one level, once. It holds references to the source and the output, so both must outlive
// it, and its lists are filled by one step and read by later ones, which makes the order in Run
// matter.
class Compiler {
 public:
  Compiler(const LevelSource& src, LevelGeometry& out) : _src(src), _out(out) {}

  bool Run(std::string& error) {
    if (!ReadSidecar(error)) return false;
    if (!ParseFloorPlan(_src.planText, _src.planFile, _plan, error)) return false;
    for (const Storey& s : _plan.storeys)
      if (!CompileStorey(s, error)) return false;
    // This has to wait until all storeys are compiled, because Marker raises the counts. A sidecar
    // marker that no cell uses is treated as an error, so a misspelt name does not pass silently.
    for (const auto& [name, m] : _markers)
      if (m.uses == 0) return SidecarFail(error, m.line, m.column, "marker \"" + name + "\" is not in the plan's legend");
    return ApplyDoorEntries(error) && CheckReachable(error);
  }

 private:
  bool SidecarFail(std::string& error, int line, int column, const std::string& message) {
    error = SidecarPlace(line, column) + ": " + message;
    return false;
  }
  bool PlanFail(std::string& error, const Storey& s, int col, int row, const std::string& message) {
    error = PlanPlace(s, col, row) + ": " + message;
    return false;
  }
  std::string PlanPlace(const Storey& s, int col, int row) const {
    return _src.planFile + ":" + std::to_string(s.firstRowLine + row) + ":" + std::to_string(col + 1);
  }
  std::string SidecarPlace(int line, int column) const {
    return _src.sidecarFile + ":" + std::to_string(line) + ":" + std::to_string(column);
  }

  // The output changes only on success, so a default survives a wrong type.
  bool ReadNumber(const JsonValue& v, float& out, std::string& error, const std::string& what) {
    if (!v.IsNumber()) return SidecarFail(error, v.line, v.column, what + " must be a number");
    out = static_cast<float>(v.number);
    return true;
  }

  bool ReadSidecar(std::string& error) {
    JsonValue doc;
    JsonError je;
    if (!ParseJson(_src.sidecarText, doc, je)) return SidecarFail(error, je.line, je.column, je.message);
    if (!doc.IsObject()) return SidecarFail(error, doc.line, doc.column, "a level sidecar is a JSON object");
    // The order of the keys does not matter. A room without its own ground looks up the level's
    // ground when it is used, so "ground" may follow "rooms".
    for (const auto& [key, v] : doc.members) {
      // The plan's file name was already taken from the sidecar by ReadLevelSource, so it is just
      // accepted here.
      if (key == "plan" || key == "comment") continue;
      if (key == "cell") {
        if (!ReadNumber(v, _out.cell, error, "\"cell\"")) return false;
        if (_out.cell < 0.25f || _out.cell > 4) return SidecarFail(error, v.line, v.column, "\"cell\" is 0.25 to 4 m");
      } else if (key == "ground") {
        if (!v.IsString()) return SidecarFail(error, v.line, v.column, "\"ground\" must be a ground type name");
        _ground = v.string;
      } else if (key == "markers") {
        if (!v.IsObject()) return SidecarFail(error, v.line, v.column, "\"markers\" must be an object");
        for (const auto& [name, m] : v.members)
          if (!ReadMarker(name, m, error)) return false;
      } else if (key == "doors") {
        if (!v.IsObject()) return SidecarFail(error, v.line, v.column, "\"doors\" must be an object");
        for (const auto& [name, d] : v.members)
          if (!ReadDoor(name, d, error)) return false;
      } else if (key == "rooms") {
        if (!v.IsArray()) return SidecarFail(error, v.line, v.column, "\"rooms\" must be an array");
        for (const JsonValue& r : v.items)
          if (!ReadRoom(r, error)) return false;
      } else {
        return SidecarFail(error, v.line, v.column, "unknown key \"" + key + "\"");
      }
    }
    return true;
  }

  bool ReadMarker(const std::string& name, const JsonValue& v, std::string& error) {
    if (!v.IsObject()) return SidecarFail(error, v.line, v.column, "marker \"" + name + "\" must be an object");
    // Filled locally and stored at the end, so a marker with an error leaves no half-read entry
    // behind.
    MarkerEntry m;
    m.line = v.line;
    m.column = v.column;
    for (const auto& [key, f] : v.members) {
      if (key == "prefab") {
        if (!f.IsString() || f.string.empty()) return SidecarFail(error, f.line, f.column, "\"prefab\" must be a prefab name");
        m.prefab = f.string;
      } else if (key == "y") {
        if (!ReadNumber(f, m.y, error, "\"y\"")) return false;
      } else if (key == "yaw") {
        if (!ReadNumber(f, m.yaw, error, "\"yaw\"")) return false;
      } else if (key == "set") {
        if (!f.IsObject()) return SidecarFail(error, f.line, f.column, "\"set\" must be an object");
        m.overrides = f;
      } else if (key == "start" || key == "spawn") {
        if (!f.IsBool()) return SidecarFail(error, f.line, f.column, "\"" + key + "\" must be true or false");
        (key == "start" ? m.start : m.spawn) = f.boolean;
      } else if (key != "comment") {
        return SidecarFail(error, f.line, f.column, "unknown marker setting \"" + key + "\"");
      }
    }
    // A marker without a prefab is allowed and simply names a place, but then there is nothing to
    // set fields on. An empty "set" object also counts as present.
    if (!m.overrides.IsNull() && m.prefab.empty())
      return SidecarFail(error, v.line, v.column, "marker \"" + name + "\" sets fields but names no prefab");
    _markers[name] = std::move(m);
    return true;
  }

  // "<prefab> <storey>-<n>": { "name": "...", "set": { ... } }
  bool ReadDoor(const std::string& key, const JsonValue& v, std::string& error) {
    if (!v.IsObject()) return SidecarFail(error, v.line, v.column, "door \"" + key + "\" must be an object");
    DoorEntry d;
    d.line = v.line;
    d.column = v.column;
    for (const auto& [field, f] : v.members) {
      if (field == "name") {
        if (!f.IsString() || f.string.empty()) return SidecarFail(error, f.line, f.column, "\"name\" must be a non-empty string");
        d.name = f.string;
      } else if (field == "set") {
        if (!f.IsObject()) return SidecarFail(error, f.line, f.column, "\"set\" must be an object");
        d.overrides = f;
      } else if (field != "comment") {
        return SidecarFail(error, f.line, f.column, "unknown door setting \"" + field + "\"");
      }
    }
    // Whether the key matches anything cannot be told yet, since the plan has not been read.
    // ApplyDoorEntries checks it.
    _doorEntries[key] = std::move(d);
    return true;
  }

  bool ApplyDoorEntries(std::string& error) {
    for (const auto& [key, d] : _doorEntries) {
      LevelPlacement* found = nullptr;
      // Asking for fromCell keeps markers out of the search, even if one has the same name as the
      // key.
      for (LevelPlacement& p : _out.placements)
        if (p.fromCell && p.name == key) found = &p;
      if (!found) return SidecarFail(error, d.line, d.column, "the plan draws no door, boards or ladder named \"" + key + "\"");
      if (!d.name.empty()) found->name = d.name;
      found->overrides = d.overrides;
      // From here on, the placement is traced to its sidecar entry instead of its plan cell.
      found->source = SidecarPlace(d.line, d.column);
    }
    return true;
  }

  bool ReadRoom(const JsonValue& v, std::string& error) {
    const JsonValue* name = v.Find("name");
    const JsonValue* storey = v.Find("storey");
    const JsonValue* from = v.Find("from");
    const JsonValue* to = v.Find("to");
    // Whole numbers within the plan's size, so nothing overflows on the way to a cell.
    auto whole = [](const JsonValue& n) {
      return n.IsNumber() && n.number >= 0 && n.number < PLAN_MAX_CELLS_ACROSS && n.number == std::floor(n.number);
    };
    auto cellPair = [&whole](const JsonValue* p) {
      return p && p->IsArray() && p->items.size() == 2 && whole(p->items[0]) && whole(p->items[1]);
    };
    // The storey passes as a whole number here. Whether the plan has it is checked in
    // CheckReachable, after the plan is parsed.
    if (!v.IsObject() || !name || !name->IsString() || !storey || !whole(*storey) || !cellPair(from) || !cellPair(to))
      return SidecarFail(error, v.line, v.column, "a room is { \"name\", \"storey\", \"from\": [column, row], \"to\": [column, row] }");
    if (from->items[0].number > to->items[0].number || from->items[1].number > to->items[1].number)
      return SidecarFail(error, v.line, v.column, "room \"" + name->string + "\": \"from\" is its north-west corner and \"to\" its south-east one");
    // JSON pairs are [column, row], and the entry takes them in the order c0, r0, c1, r1. Both
    // corners belong to the room.
    _roomEntries.push_back({name->string, static_cast<int>(storey->number), static_cast<int>(from->items[0].number),
                          static_cast<int>(from->items[1].number), static_cast<int>(to->items[0].number),
                          static_cast<int>(to->items[1].number), "", v.line, v.column});
    if (const JsonValue* g = v.Find("ground"); g && g->IsString()) _roomEntries.back().ground = g->string;
    return true;
  }

  glm::vec3 CellCenter(const Storey& s, float col, float row, float y) const {
    // Column and row are floats so that callers can ask for points between cells. With 1 m cells,
    // column 2 and row 3 give x 2.5 and z -3.5, while column 2.5 gives x 3, the edge shared by
    // columns 2 and 3.
    return {(col + 0.5f) * _out.cell, s.elevation + y, -(row + 0.5f) * _out.cell};
  }

  std::string GroundAt(const Storey& s, int col, int row) const {
    // Rooms are tried in sidecar order and the first one that covers the cell and names a ground
    // wins. A room without a ground is passed over, so a later, overlapping one can still decide.
    for (const auto& r : _roomEntries)
      if (r.storey == s.index && col >= std::min(r.c0, r.c1) && col <= std::max(r.c0, r.c1) &&
          row >= std::min(r.r0, r.r1) && row <= std::max(r.r0, r.r1) && !r.ground.empty())
        return r.ground;
    return _ground;
  }

  // A box spanning cells [c0, c1] of rows [r0, r1], from y0 to y1 above the storey's elevation.
  void CellBox(const Storey& s, int c0, int c1, int r0, int r1, float y0, float y1, const std::string& surface,
               const std::string& ground) {
    // With 1 m cells, columns 2 to 4 and rows 1 to 3 span x from 2 to 5 and z from -4 to -1. The
    // box gets the centre (3.5, -2.5) and half extents of 1.5 both ways. The + 1 is there because
    // the last cell is included.
    const float x0 = c0 * _out.cell, x1 = (c1 + 1) * _out.cell;
    const float z1 = -r0 * _out.cell, z0 = -(r1 + 1) * _out.cell;
    _out.boxes.push_back({{(x0 + x1) / 2, s.elevation + (y0 + y1) / 2, (z0 + z1) / 2},
                          {(x1 - x0) / 2, (y1 - y0) / 2, (z1 - z0) / 2}, surface, ground, s.index});
  }
  void RowBox(const Storey& s, int c0, int c1, int row, float y0, float y1, const std::string& surface,
              const std::string& ground) {
    CellBox(s, c0, c1, row, row, y0, y1, surface, ground);
  }

  // Emits boxes over the cells that `want` accepts: runs along each row, and a run repeated
  // exactly in the rows below joins them (a north-south wall is one box, not one per row).
  void Runs(const Storey& s, const std::function<bool(int, int)>& want, float y0, float y1, const std::string& surface,
            bool useGround) {
    // The ordering covers both columns and the ground, so looking a run up in another row finds it
    // only if all three agree.
    struct Run {
      int c0, c1;
      std::string ground;
      bool operator<(const Run& o) const { return std::tie(c0, c1, ground) < std::tie(o.c0, o.c1, o.ground); }
    };
    const int width = s.Width();
    const int rows = static_cast<int>(s.rows.size());
    std::vector<std::set<Run>> byRow(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
      int col = 0;
      while (col < width) {
        if (!want(col, row)) {
          ++col;
          continue;
        }
        // A change of ground ends a run even where the cells continue, since a box carries a
        // single ground. Callers that pass useGround as false get longer runs with an empty
        // ground.
        const std::string ground = useGround ? GroundAt(s, col, row) : "";
        int end = col;
        while (end + 1 < width && want(end + 1, row) && (!useGround || GroundAt(s, end + 1, row) == ground)) ++end;
        byRow[static_cast<size_t>(row)].insert({col, end, ground});
        col = end + 1;
      }
    }
    for (int row = 0; row < rows; ++row)
      for (const Run& run : byRow[static_cast<size_t>(row)]) {
        // Erasing a run from the rows below claims it for this box, so it is not emitted again
        // when the loop gets there. For a walled rectangle, the top row, the left side, the right
        // side and the bottom row become four boxes. The erase touches later rows only, so the set
        // being iterated stays unchanged.
        int last = row;
        while (last + 1 < rows && byRow[static_cast<size_t>(last + 1)].erase(run)) ++last;
        CellBox(s, run.c0, run.c1, row, last, y0, y1, surface, run.ground);
      }
  }

  const Storey* Above(const Storey& s) const {
    // Works because the parser makes a storey's index equal to its position in the list. The top
    // storey gets null.
    return s.index + 1 < static_cast<int>(_plan.storeys.size()) ? &_plan.storeys[static_cast<size_t>(s.index + 1)] : nullptr;
  }

  // Yaw of a door-like cell: 0 when its wall runs west-east, 90 when it runs north-south.
  bool DoorYaw(const Storey& s, int col, int row, float& yaw, std::string& error) {
    const char me = s.At(col, row);
    // The wall line may continue with walls, windows or the same symbol, but the sides to walk
    // through must be passable and a different symbol. A block of door cells two deep is therefore
    // refused.
    auto wallOrTwin = [&](int c, int r) { return WallLike(_plan.Kind(s, c, r)) || s.At(c, r) == me; };
    auto walk = [&](int c, int r) { return Passable(_plan.Kind(s, c, r)) && s.At(c, r) != me; };
    // Twins of a double door are skipped along the wall to find its ends.
    auto endOf = [&](int dc, int dr) {
      // Returns the first cell beyond the last twin in that direction. In "#DD#" both D cells find
      // the same two walls, so both get the same yaw.
      int c = col, r = row;
      while (s.At(c + dc, r + dr) == me) c += dc, r += dr;
      return std::pair<int, int>(c + dc, r + dr);
    };
    auto [wc, wr] = endOf(-1, 0);
    auto [ec, er] = endOf(1, 0);
    auto [nc, nr] = endOf(0, -1);
    auto [sc, sr] = endOf(0, 1);
    if (wallOrTwin(wc, wr) && wallOrTwin(ec, er) && walk(col, row - 1) && walk(col, row + 1)) {
      yaw = 0;
      return true;
    }
    if (wallOrTwin(nc, nr) && wallOrTwin(sc, sr) && walk(col - 1, row) && walk(col + 1, row)) {
      yaw = 90;
      return true;
    }
    return PlanFail(error, s, col, row,
                    std::string("'") + me + "' needs a wall on two opposite sides and a way through on the other two");
  }

  bool CompileStorey(const Storey& s, std::string& error) {
    const Storey* above = Above(s);
    const int width = s.Width();
    auto kind = [&](int c, int r) { return _plan.Kind(s, c, r); };
    // Floors, walls, ceilings. Walls and lintels reach the floor above when it floats higher
    // than this storey's ceiling, so no gap opens under it.
    const float wallTop = above ? std::max(s.height, above->elevation - s.elevation - SLAB) : s.height;
    // As an example of the wall height, a storey at 0 and 3 m high below one at 4 m gets walls up
    // to 3.8 m, where the upper slab begins. Floor slabs hang from -0.2 to 0, so their top lies
    // exactly at the storey's elevation.
    Runs(s, [&](int c, int r) { return HasFloor(kind(c, r)); }, -SLAB, 0, "floor", true);
    // Wall cells have no floor slab of their own, so the wall starts at the slab's underside and
    // closes its edge.
    Runs(s, [&](int c, int r) { return kind(c, r) == CellKind::Wall; }, -SLAB, wallTop, "wall", false);
    Runs(s, [&](int c, int r) {
      // A ceiling is added just where the storey above has nothing drawn. Elsewhere the upper
      // storey provides the cover, and under a hole the cell must stay open for stairs and
      // ladders.
      if (!HasFloor(kind(c, r))) return false;
      return !above || above->At(c, r) == ' ' || _plan.Kind(*above, c, r) == CellKind::Void;
    }, s.height, s.height + SLAB, "ceiling", false);
    // Windows: a sill and a head.
    Runs(s, [&](int c, int r) { return kind(c, r) == CellKind::Window; }, -SLAB, SILL_HEIGHT, "sill", false);
    Runs(s, [&](int c, int r) { return kind(c, r) == CellKind::Window; }, DOOR_OPENING_HEIGHT, wallTop, "lintel", false);

    // Holds the further cells of double doors that are already placed, so that they do not get a
    // second door.
    std::set<std::pair<int, int>> doneDoors;
    // Numbers prefabs per symbol and storey in reading order, as in "door_single 0-1". The
    // sidecar's door keys use these names, so drawing another door earlier in the grid shifts the
    // keys of those after it.
    std::map<char, int> counts;
    for (int row = 0; row < static_cast<int>(s.rows.size()); ++row)
      for (int col = 0; col < width; ++col) {
        const LegendEntry& e = _plan.Entry(s.At(col, row));
        switch (e.kind) {
          case CellKind::Door:
          case CellKind::Opening:
          case CellKind::Boarded: {
            float yaw = 0;
            if (!DoorYaw(s, col, row, yaw, error)) return false;
            // This runs before the check for finished doors, because each cell of a double door
            // needs its own piece of wall overhead.
            RowBox(s, col, col, row, DOOR_OPENING_HEIGHT, wallTop, "lintel", "");
            if (e.kind == CellKind::Opening || doneDoors.count({col, row})) break;
            // A double door is one placement between its cells.
            int c1 = col, r1 = row;
            // Looking east or south is enough: the cells are visited row by row from the west, so
            // the first twin reached is the one furthest west or north.
            const int dc = yaw == 0 ? 1 : 0, dr = yaw == 0 ? 0 : 1;
            while (s.At(c1 + dc, r1 + dr) == e.symbol) {
              c1 += dc;
              r1 += dr;
              doneDoors.insert({c1, r1});
            }
            LevelPlacement p;
            p.prefab = e.argument;
            p.name = e.argument + " " + std::to_string(s.index) + "-" + std::to_string(++counts[e.symbol]);
            // For columns 5 and 6 the mean is 5.5, which CellCenter turns into the edge between
            // the two cells. A single door gets the middle of its cell.
            p.position = CellCenter(s, (col + c1) / 2.0f, (row + r1) / 2.0f, 0);
            p.yaw = yaw;
            p.storey = s.index;
            p.source = PlanPlace(s, col, row);
            p.fromCell = true;
            _out.placements.push_back(std::move(p));
            break;
          }
          case CellKind::Stairs:
            if (!Stairs(s, col, row, e, error)) return false;
            break;
          case CellKind::Ladder: {
            // The wall is sought to the north, then the east, then the west, and the first match
            // decides the yaw. Without one of these the yaw is 0, which faces north and so also
            // suits a wall to the south.
            LevelPlacement p;
            p.prefab = e.argument;
            p.name = e.argument + " " + std::to_string(s.index) + "-" + std::to_string(++counts[e.symbol]);
            p.position = CellCenter(s, static_cast<float>(col), static_cast<float>(row), 0);
            // It leans on a neighbouring wall and faces away from it.
            p.yaw = WallLike(kind(col, row - 1)) ? 180 : WallLike(kind(col + 1, row)) ? 270 : WallLike(kind(col - 1, row)) ? 90 : 0;
            p.storey = s.index;
            p.source = PlanPlace(s, col, row);
            p.fromCell = true;
            _out.placements.push_back(std::move(p));
            // Remembered for CheckReachable, which treats a ladder as a link to the storey above.
            _ladders.push_back({s.index, col, row});
            break;
          }
          case CellKind::Marker:
            if (!Marker(s, col, row, e, error)) return false;
            break;
          default: break;
        }
      }
    return true;
  }

  bool Stairs(const Storey& s, int col, int row, const LegendEntry& e, std::string& error) {
    int dc, dr;
    // A run is a line of equal symbols in the climbing direction. Two such lines side by side are
    // built as two separate flights of one cell's width each.
    Direction(e.argument, dc, dr);
    // Only the run's first (lowest) cell builds the run.
    if (s.At(col - dc, row - dr) == e.symbol) return true;
    const Storey* above = Above(s);
    if (!above) return PlanFail(error, s, col, row, "stairs on the top storey lead nowhere");
    // Counts the cells of the run from the lowest one upwards, and the space outside the grid ends
    // the count.
    int n = 1;
    while (s.At(col + dc * n, row + dr * n) == e.symbol) ++n;
    // Head room: the storey above is open over every step.
    for (int i = 0; i < n; ++i) {
      const CellKind over = _plan.Kind(*above, col + dc * i, row + dr * i);
      if (over != CellKind::Hole && over != CellKind::Void)
        return PlanFail(error, *above, col + dc * i, row + dr * i,
                        "floor over the stairs of storey " + std::to_string(s.index) + " (draw a hole there)");
    }
    // The first cell past the top step, looked up on the storey above. It must be walkable and
    // must not be another stairs cell.
    const int arriveCol = col + dc * n, arriveRow = row + dr * n;
    const CellKind arrival = _plan.Kind(*above, arriveCol, arriveRow);
    if (!Passable(arrival) || arrival == CellKind::Stairs)
      return PlanFail(error, s, col + dc * (n - 1), row + dr * (n - 1),
                      "the stairs arrive at no floor on storey " + std::to_string(above->index) + " (" +
                          PlanPlace(*above, arriveCol, arriveRow) + ")");
    const float rise = above->elevation - s.elevation;
    // Rounds to whole steps and then shares the rise evenly. A rise of 3.4 m gives 3.4 / 0.18 =
    // 18.9, so 19 steps of about 0.179 m, and over four 1 m cells each tread is about 0.21 m deep.
    // The minimum of 1 keeps the divisions valid for a very small rise.
    const int steps = std::max(1, static_cast<int>(std::lround(rise / RISER)));
    const float tread = n * _out.cell / steps;
    const glm::vec3 start = CellCenter(s, col - dc * 0.5f, row - dr * 0.5f, 0);  // lower edge of the run
    // The row step is negated because z runs against the rows: north is row step -1 and becomes
    // +z.
    const glm::vec3 along(dc, 0, -dr);                                           // climbing direction
    const glm::vec3 across(std::abs(dr), 0, std::abs(dc));
    const std::string ground = GroundAt(s, col, row);
    for (int i = 0; i < steps; ++i) {
      const float top = rise * (i + 1) / steps;
      const glm::vec3 mid = start + along * (tread * (i + 0.5f));
      LevelBox b;
      // Each step is a solid block from the slab's underside, -0.2, up to its own top, so there is
      // no gap beneath it. The last top equals the full rise and is flush with the floor above.
      b.center = {mid.x, s.elevation + (top - SLAB) / 2, mid.z};
      // Half extents must be positive, hence the absolute value: a flight to the south or west has
      // a negative direction.
      b.halfExtents = across * (_out.cell / 2) + glm::abs(along) * (tread / 2) + glm::vec3(0, (top + SLAB) / 2, 0);
      b.surface = "step";
      b.ground = ground;
      b.storey = s.index;
      _out.boxes.push_back(b);
    }
    // Stores the highest cell and the direction, so the reachability fill can work out the arrival
    // cell by one step.
    _stairRuns.push_back({s.index, col + dc * (n - 1), row + dr * (n - 1), dc, dr});
    return true;
  }

  bool Marker(const Storey& s, int col, int row, const LegendEntry& e, std::string& error) {
    auto it = _markers.find(e.argument);
    if (it == _markers.end()) return PlanFail(error, s, col, row, "marker \"" + e.argument + "\" is not in the sidecar");
    MarkerEntry& m = it->second;
    // Several cells may name the same marker. Each gets its own placement, which is why the
    // overrides are copied and the entry stays intact.
    ++m.uses;
    LevelPlacement p;
    p.name = e.argument;
    p.prefab = m.prefab;
    p.position = CellCenter(s, static_cast<float>(col), static_cast<float>(row), m.y);
    p.yaw = m.yaw;
    p.overrides = m.overrides;
    p.start = m.start;
    p.spawn = m.spawn;
    p.storey = s.index;
    p.source = SidecarPlace(m.line, m.column);
    // The index is taken just before the placement is added, so it points at that placement. An
    // index stays valid when the list grows, where a pointer would not.
    _cells.push_back({s.index, col, row, e.argument, _out.placements.size()});
    _out.placements.push_back(std::move(p));
    return true;
  }

  bool CheckReachable(std::string& error) {
    // Repeated markers are numbered in reading order.
    std::map<std::string, int> total, seen;
    // Counting comes first so that a marker used once keeps its plain name, while two cells of
    // "Drawer" become "Drawer 1" and "Drawer 2". Only the placement is renamed, so the cell still
    // finds its sidecar entry by the original name.
    for (const auto& c : _cells) ++total[c.marker];
    for (const auto& c : _cells)
      if (total[c.marker] > 1) _out.placements[c.placement].name += " " + std::to_string(++seen[c.marker]);
    for (const auto& r : _roomEntries) {
      if (r.storey < 0 || r.storey >= static_cast<int>(_plan.storeys.size()))
        return SidecarFail(error, r.line, r.column, "room \"" + r.name + "\" is on a storey the plan does not have");
      const Storey& s = _plan.storeys[static_cast<size_t>(r.storey)];
      LevelRoom room;
      room.name = r.name;
      room.storey = r.storey;
      room.ground = r.ground.empty() ? _ground : r.ground;
      // The southern row gives the smaller z. With 1 m cells, rows 2 to 4 reach from z -5 to z -2.
      room.min = {std::min(r.c0, r.c1) * _out.cell, s.elevation, -(std::max(r.r0, r.r1) + 1) * _out.cell};
      room.max = {(std::max(r.c0, r.c1) + 1) * _out.cell, s.elevation + s.height, -std::min(r.r0, r.r1) * _out.cell};
      _out.rooms.push_back(room);
    }
    // Flood fill from the start over walkable cells, stairs and ladders.
    const Cell* start = nullptr;
    // If several cells are marked as start, the last one in reading order is used.
    for (size_t i = 0; i < _cells.size(); ++i)
      if (_markers[_cells[i].marker].start) start = &_cells[i];
    // Without a start there is nothing to measure from, so the spawn points go unchecked and the
    // level is accepted.
    if (!start) return true;
    using Node = std::tuple<int, int, int>;
    // Holds each cell found so far as storey, column and row. The fill ends because a cell enters
    // the queue only when it is new to this set.
    std::set<Node> reached{{start->storey, start->col, start->row}};
    std::queue<Node> todo;
    todo.push({start->storey, start->col, start->row});
    auto visit = [&](int s, int c, int r) {
      if (s < 0 || s >= static_cast<int>(_plan.storeys.size())) return;
      // Positions off the grid read as void and are dropped here, so the callers can step in any
      // direction.
      if (!Passable(_plan.Kind(_plan.storeys[static_cast<size_t>(s)], c, r))) return;
      if (reached.insert({s, c, r}).second) todo.push({s, c, r});
    };
    while (!todo.empty()) {
      auto [s, c, r] = todo.front();
      todo.pop();
      visit(s, c + 1, r);
      visit(s, c - 1, r);
      visit(s, c, r + 1);
      visit(s, c, r - 1);
      // The first test climbs from the top stairs cell to the arrival cell upstairs, and the
      // second goes back down. Cells within a run are joined by the ordinary neighbour steps.
      for (const auto& run : _stairRuns) {
        if (run.storey == s && run.topCol == c && run.topRow == r) visit(s + 1, c + run.dc, r + run.dr);
        if (run.storey + 1 == s && run.topCol + run.dc == c && run.topRow + run.dr == r) visit(s - 1, run.topCol, run.topRow);
      }
      // A ladder joins its cell with the cell over it and their neighbours upstairs, both ways.
      for (const auto& l : _ladders) {
        // True for the ladder's own column and row and the four cells beside it. Those are the
        // places upstairs from which the ladder can be entered.
        const bool near = std::abs(l.col - c) + std::abs(l.row - r) <= 1;
        if (l.storey == s && l.col == c && l.row == r) {
          visit(s + 1, c, r);
          visit(s + 1, c + 1, r);
          visit(s + 1, c - 1, r);
          visit(s + 1, c, r + 1);
          visit(s + 1, c, r - 1);
        } else if (l.storey + 1 == s && near) {
          visit(l.storey, l.col, l.row);
        }
      }
    }
    for (const auto& cell : _cells) {
      // Only markers flagged as spawn have to be reachable. Others, such as an item placed in a
      // closed-off room, may stay cut off.
      if (!_markers[cell.marker].spawn || reached.count({cell.storey, cell.col, cell.row})) continue;
      return PlanFail(error, _plan.storeys[static_cast<size_t>(cell.storey)], cell.col, cell.row,
                      "spawn point \"" + cell.marker + "\" cannot be reached from the start");
    }
    return true;
  }

  // Corners are inclusive cell coordinates, with c0 and r0 to the north-west. An empty ground
  // means the level's default.
  struct RoomEntry {
    std::string name;
    int storey, c0, r0, c1, r1;
    std::string ground;
    int line, column;
  };
  // A plan cell that holds a marker. The placement number indexes the output list, which is not
  // reordered or shortened during the compile.
  struct Cell {
    int storey, col, row;
    std::string marker;
    size_t placement;
  };
  struct StairRun {
    int storey, topCol, topRow, dc, dr;
  };
  struct LadderCell {
    int storey, col, row;
  };

  const LevelSource& _src;
  LevelGeometry& _out;
  FloorPlan _plan;
  // Applies where neither a room nor the sidecar's "ground" says otherwise.
  std::string _ground = "concrete";
  std::map<std::string, MarkerEntry> _markers;
  std::vector<RoomEntry> _roomEntries;
  std::vector<Cell> _cells;
  std::vector<StairRun> _stairRuns;
  std::vector<LadderCell> _ladders;
  std::map<std::string, DoorEntry> _doorEntries;
};

}  // namespace

void LevelGeometry::Triangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices, bool overhead) const {
  // Faces wound so that (b - a) x (c - a) points out of the box.
  static const int FACES[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  // Appends to both lists without clearing them, so several sources can share one mesh. Each box
  // adds 8 vertices and 36 indices.
  for (const LevelBox& b : boxes) {
    // Boxes are told apart by surface name alone, so these two names must match the ones
    // CompileStorey passes to Runs and RowBox.
    if (!overhead && (b.surface == "lintel" || b.surface == "ceiling")) continue;
    const int base = static_cast<int>(vertices.size());
    // The bits of the corner number choose the side: bit 0 for x, bit 1 for y and bit 2 for z.
    // Corner 5 is thus at +x, -y, +z, and the face table depends on this numbering.
    for (int i = 0; i < 8; ++i)
      vertices.push_back(b.center + b.halfExtents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
    for (const auto& f : FACES) {
      const int quad[4] = {base + f[0], base + f[1], base + f[2], base + f[3]};
      // Splits the quad along its first diagonal and keeps the winding: corners 4, 5, 7, 6 become
      // the triangles 4, 5, 7 and 4, 7, 6.
      for (const int tri : {0, 2}) {
        indices.push_back(quad[0]);
        indices.push_back(quad[tri == 0 ? 1 : 2]);
        indices.push_back(quad[tri == 0 ? 2 : 3]);
      }
    }
  }
}

const LevelRoom* LevelGeometry::RoomAt(const glm::vec3& p) const {
  // The bounds are inclusive, and a point up to half a metre below the floor still counts. Rooms
  // that lie over one another can therefore both match near the ceiling, and the one listed first
  // in the sidecar is returned. A point in no room gives null.
  for (const LevelRoom& r : rooms)
    if (p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y - 0.5f && p.y <= r.max.y && p.z >= r.min.z && p.z <= r.max.z)
      return &r;
  return nullptr;
}

const LevelPlacement* LevelGeometry::Find(const std::string& name) const {
  // Names must match exactly, so one of several repeated markers is found by its numbered name.
  // The pointer leads into the placement list and is valid only while that list is unchanged.
  for (const LevelPlacement& p : placements)
    if (p.name == name) return &p;
  return nullptr;
}

bool ReadLevelSource(const std::string& directory, LevelSource& out, std::string& error) {
  out.sidecarFile = directory + "/level.json";
  if (!ReadTextFile(out.sidecarFile, out.sidecarText, error)) return false;
  // Parsed here just to learn the plan's file name. The compiler parses the same text again for
  // everything else.
  JsonValue doc;
  JsonError je;
  if (!ParseJson(out.sidecarText, doc, je)) {
    error = out.sidecarFile + ":" + std::to_string(je.line) + ":" + std::to_string(je.column) + ": " + je.message;
    return false;
  }
  const JsonValue* plan = doc.IsObject() ? doc.Find("plan") : nullptr;
  // The name is joined to the level's folder, so a leading slash is refused, as is ".." at any
  // position in the name.
  if (!plan || !plan->IsString() || plan->string.empty() || plan->string.find("..") != std::string::npos ||
      plan->string[0] == '/') {
    error = out.sidecarFile + ":1:1: \"plan\" must name a plan file in the level's folder";
    return false;
  }
  out.planFile = directory + "/" + plan->string;
  return ReadTextFile(out.planFile, out.planText, error);
}

bool CompileLevel(const LevelSource& source, LevelGeometry& out, std::string& error) {
  // Starting from an empty result lets the caller reuse an object. After a failure it holds
  // whatever was built before the error.
  out = LevelGeometry();
  Compiler c(source, out);
  return c.Run(error);
}

}  // namespace lurk
