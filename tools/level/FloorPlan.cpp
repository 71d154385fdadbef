/*
 * Parses the text of a floor plan into a legend and a list of storeys, and answers lookups by
 * cell. ParseFloorPlan reads line by line with a small state machine: the legend must come first,
 * because each grid character is checked against it as its row is read. The first problem ends the
 * parse with a message that carries file, line and column. Storey::At and FloorPlan::Entry map
 * anything outside the grid or legend to a void cell, so callers can probe neighbours without
 * bounds checks.
 */
#include "tools/level/FloorPlan.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace lurk {

namespace {

// One legend keyword. needsArgument works both ways: a kind that needs a name is refused without
// one, and the others are refused with one.
struct KindName {
  const char* name;
  CellKind kind;
  bool needsArgument;
};
const KindName KINDS[] = {
    {"wall", CellKind::Wall, false},       {"floor", CellKind::Floor, false},
    {"door", CellKind::Door, true},        {"opening", CellKind::Opening, false},
    {"boarded", CellKind::Boarded, true},  {"window", CellKind::Window, false},
    {"stairs", CellKind::Stairs, true},    {"hole", CellKind::Hole, false},
    {"ladder", CellKind::Ladder, true},    {"marker", CellKind::Marker, true},
    {"void", CellKind::Void, false},
};

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The whole text must be a finite number, so "3.2m", "inf" and an empty text fail. The output is
// written even then, so look at the result first.
bool ParseNumber(const std::string& text, float& out) {
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return !text.empty() && *end == '\0' && std::isfinite(out);
}

}  // namespace

int Storey::Width() const {
  // Rows lose their trailing spaces and can differ in length, so the widest one counts.
  size_t w = 0;
  for (const auto& r : rows) w = std::max(w, r.size());
  return static_cast<int>(w);
}

char Storey::At(int column, int row) const {
  if (row < 0 || row >= static_cast<int>(rows.size())) return ' ';
  const std::string& r = rows[static_cast<size_t>(row)];
  if (column < 0 || column >= static_cast<int>(r.size())) return ' ';
  return r[static_cast<size_t>(column)];
}

const LegendEntry& FloorPlan::Entry(char symbol) const {
  // One shared default entry serves each unknown symbol, which lets the method return a reference.
  // A space has no legend entry and so ends up here as Void.
  static const LegendEntry outside;
  auto it = legend.find(symbol);
  return it == legend.end() ? outside : it->second;
}

bool ParseFloorPlan(const std::string& text, const std::string& file, FloorPlan& out, std::string& error) {
  // The output is reset first and filled as lines are read, so after a failure it holds a partial
  // plan.
  out = FloorPlan();
  out.file = file;
  auto fail = [&](int line, int column, const std::string& message) {
    error = file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
    return false;
  };
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // Start is the state between sections. Legend lasts until "end", and Grid lasts from the first
  // storey header to the end of the text, with each further header starting a new storey.
  enum class Mode { Start, Legend, Grid } mode = Mode::Start;
  bool sawLegend = false;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string line = Trim(raw);
    if (line.rfind("//", 0) == 0) continue;
    if (mode == Mode::Legend) {
      if (line.empty()) continue;
      if (line == "end") {
        mode = Mode::Start;
        continue;
      }
      // "<symbol> <kind> [argument]"
      const size_t symbolPos = raw.find_first_not_of(" \t");
      const char symbol = raw[symbolPos];
      std::istringstream words(raw.substr(symbolPos + 1));
      std::string kindName;
      words >> kindName;
      std::string argument;
      // Takes the rest of the line instead of one word, so a marker name such as "Morgue Drawer"
      // may contain spaces.
      std::getline(words, argument);
      argument = Trim(argument);
      if (symbol == ' ') return fail(lineNo, 1, "a space always means outside");
      if (out.legend.count(symbol)) return fail(lineNo, static_cast<int>(symbolPos) + 1, std::string("symbol '") + symbol + "' is defined twice");
      const KindName* kind = nullptr;
      for (const auto& k : KINDS)
        if (kindName == k.name) kind = &k;
      if (!kind) return fail(lineNo, static_cast<int>(symbolPos) + 3, "unknown cell kind \"" + kindName + "\"");
      if (kind->needsArgument && argument.empty()) return fail(lineNo, static_cast<int>(raw.size()), "\"" + kindName + "\" needs a name after it");
      if (!kind->needsArgument && !argument.empty()) return fail(lineNo, static_cast<int>(symbolPos) + 3, "\"" + kindName + "\" takes nothing after it");
      if (kind->kind == CellKind::Stairs && argument != "north" && argument != "south" && argument != "east" && argument != "west")
        return fail(lineNo, static_cast<int>(symbolPos) + 3, "stairs climb north, south, east or west, not \"" + argument + "\"");
      out.legend[symbol] = {symbol, kind->kind, argument, lineNo};
      continue;
    }
    if (line == "legend") {
      if (sawLegend) return fail(lineNo, 1, "a second legend");
      if (!out.storeys.empty()) return fail(lineNo, 1, "the legend comes before the storeys");
      sawLegend = true;
      mode = Mode::Legend;
      continue;
    }
    if (line.rfind("storey", 0) == 0) {
      std::istringstream words(line);
      std::string word;
      Storey s;
      s.line = lineNo;
      words >> word;
      // The number must equal the count of storeys read so far. That makes a storey's index its
      // position in the list, which the level compiler relies on to find the storey above.
      if (!(words >> s.index) || s.index != static_cast<int>(out.storeys.size()))
        return fail(lineNo, 1, "storeys are numbered 0, 1, 2... in order");
      if (s.index >= PLAN_MAX_STOREYS)
        return fail(lineNo, 1, "a plan has at most " + std::to_string(PLAN_MAX_STOREYS) + " storeys");
      // Settings come as pairs of word and number in either order, and a setting left out keeps
      // its default.
      while (words >> word) {
        std::string value;
        float v = 0;
        if (!(words >> value) || !ParseNumber(value, v)) return fail(lineNo, 1, "\"" + word + "\" needs a number");
        if (word == "elevation") s.elevation = v;
        else if (word == "height") s.height = v;
        else return fail(lineNo, 1, "unknown storey setting \"" + word + "\"");
      }
      if (s.height < 2.2f || s.height > 20) return fail(lineNo, 1, "a storey is 2.2 to 20 m high");
      if (!(std::fabs(s.elevation) <= PLAN_MAX_ELEVATION))
        return fail(lineNo, 1, "a storey's elevation is at most " + std::to_string(int(PLAN_MAX_ELEVATION)) + " m from 0");
      if (!out.storeys.empty()) {
        const Storey& below = out.storeys.back();
        // With storey 0 at elevation 0 and 3.2 m high, storey 1 may start at 3.2 or higher. An
        // upper storey without an elevation stays at 0 and is refused here.
        if (s.elevation < below.elevation + below.height)
          return fail(lineNo, 1, "storey " + std::to_string(s.index) + " starts inside the storey below");
      }
      out.storeys.push_back(s);
      mode = Mode::Grid;
      continue;
    }
    if (mode != Mode::Grid) {
      if (line.empty()) continue;
      return fail(lineNo, 1, "expected \"legend\" or \"storey N\"");
    }
    if (line.empty() && out.storeys.back().rows.empty()) continue;
    Storey& s = out.storeys.back();
    // Row i of the grid is file line firstRowLine + i. Error messages for cells are computed from
    // this, so the two must stay in step.
    if (s.rows.empty()) s.firstRowLine = lineNo;
    // Rows keep their leading spaces; trailing ones are dropped.
    std::string row = raw;
    while (!row.empty() && (row.back() == ' ' || row.back() == '\t')) row.pop_back();
    if (row.size() > size_t(PLAN_MAX_CELLS_ACROSS) || s.rows.size() >= size_t(PLAN_MAX_CELLS_ACROSS))
      return fail(lineNo, 1, "a storey is at most " + std::to_string(PLAN_MAX_CELLS_ACROSS) + " cells across");
    for (size_t c = 0; c < row.size(); ++c) {
      if (row[c] == '\t') return fail(lineNo, static_cast<int>(c) + 1, "tabs are not allowed in a grid (use spaces)");
      // Checking here means that each stored character is either a space or a known symbol.
      if (row[c] != ' ' && !out.legend.count(row[c]))
        return fail(lineNo, static_cast<int>(c) + 1, std::string("'") + row[c] + "' is not in the legend");
    }
    // Guards the link between rows and file lines: a line skipped between two rows, such as a
    // comment, would shift the places reported for the rows after it.
    if (static_cast<int>(s.rows.size()) != lineNo - s.firstRowLine)
      return fail(lineNo, 1, "a blank line inside the grid of storey " + std::to_string(s.index));
    s.rows.push_back(row);
  }
  if (mode == Mode::Legend) return fail(lineNo, 1, "the legend has no \"end\"");
  if (out.storeys.empty()) return fail(lineNo, 1, "the plan has no storey");
  // Blank lines that separate storeys were stored as empty rows, so they are removed from the end
  // of each grid.
  for (auto& s : out.storeys)
    while (!s.rows.empty() && s.rows.back().empty()) s.rows.pop_back();
  return true;
}

}  // namespace lurk
