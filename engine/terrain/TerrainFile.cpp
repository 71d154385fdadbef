/*
 * Reads a terrain from JSON text into a HeightField, refusing the text at the first fault.
 * ParseTerrain checks the keys and the grid, then the layers, because base, recipe and strokes
 * name layers that must be in that list. Heights come from an array or from the generator, and
 * paint strokes follow in file order. Reader does the type and range checks and writes the
 * position of the fault into the caller's error string. The work is done on a local field, handed
 * over at the end.
 */
#include "engine/terrain/TerrainFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Json.h"
#include "engine/terrain/TerrainGenerator.h"

namespace lurk {

namespace {

// Typed access to JSON values for one text. It keeps a reference to the caller's error string,
// which must outlive it, and its checks return false once a message is written, so callers can
// simply pass the false on.
class Reader {
 public:
  Reader(std::string label, std::string& error) : _label(std::move(label)), _error(error) {}

  bool Fail(const JsonValue& at, const std::string& message) {
    _error = _label + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + message;
    return false;
  }

  // Unknown keys are refused, so a misspelt optional key is reported instead of being silently
  // ignored. It also establishes that the value is an object, which callers rely on before using
  // Find.
  bool Keys(const JsonValue& object, std::initializer_list<const char*> allowed, const char* what) {
    if (!object.IsObject()) return Fail(object, std::string(what) + " must be an object");
    for (const JsonMember& m : object.members) {
      bool known = false;
      for (const char* k : allowed) known = known || m.first == k;
      if (!known) return Fail(m.second, "unknown key \"" + m.first + "\" in " + what);
    }
    return true;
  }

  bool Number(const JsonValue& v, const std::string& what, float& out) {
    // The test is made after narrowing to float: 1e39 is finite as a double but not as a float,
    // and is refused.
    if (!v.IsNumber() || !std::isfinite(static_cast<float>(v.number)))
      return Fail(v, what + " must be a finite number");
    out = static_cast<float>(v.number);
    return true;
  }

  bool Numbers(const JsonValue& v, const std::string& what, size_t count, std::vector<float>& out) {
    if (!v.IsArray() || v.items.size() != count)
      return Fail(v, what + " must be an array of " + std::to_string(count) + " numbers");
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
      if (!Number(v.items[i], what, out[i])) return false;
    return true;
  }

  // Accepts 1 and 1024 but refuses 0, 2.5 and 1025. The range is checked before the conversion to
  // int, so the cast cannot overflow.
  bool Count(const JsonValue& v, const std::string& what, int& out) {
    float f = 0;
    if (!Number(v, what, f)) return false;
    if (f != std::floor(f) || f < 1 || f > HeightField::MAX_CELLS)
      return Fail(v, what + " must be a whole number from 1 to " + std::to_string(HeightField::MAX_CELLS));
    out = static_cast<int>(f);
    return true;
  }

  bool String(const JsonValue& v, const std::string& what, std::string& out) {
    if (!v.IsString()) return Fail(v, what + " must be a string");
    out = v.string;
    return true;
  }

  // Resolves a name to its index in the given list, the same index that HeightField uses for its
  // weights.
  bool Layer(const JsonValue& v, const std::vector<std::string>& layers, int& out) {
    std::string name;
    if (!String(v, "a ground layer", name)) return false;
    auto it = std::find(layers.begin(), layers.end(), name);
    if (it == layers.end()) return Fail(v, "unknown ground layer \"" + name + "\"");
    out = static_cast<int>(it - layers.begin());
    return true;
  }

 private:
  std::string _label;
  std::string& _error;
};

// Distance from p to the nearest point of the segment, not of the endless line through it. From
// (0, 0) to (10, 0), the point (5, 3) has t = 0.5 and distance 3, while (14, 3) has t clamped from
// 1.4 to 1 and distance 5. Equal end points would divide by zero, so t is 0 and the distance to a
// is returned.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  glm::vec2 ab = b - a;
  float len2 = glm::dot(ab, ab);
  float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

// Overwrites just the recipe fields whose keys are present, so the caller's defaults stand for the
// rest. The caller must have filled recipe.layers, since the layer names are checked against it.
bool ReadRecipe(Reader& r, const JsonValue& v, TerrainRecipe& recipe) {
  if (!r.Keys(v, {"seed", "hillHeight", "hillScale", "pathWidth", "pathLayer", "hollowLayer"}, "the height recipe"))
    return false;
  if (const JsonValue* s = v.Find("seed")) {
    // Checked on the double rather than through Number, because a float cannot hold every whole
    // number above 16777216 and would change large seeds. The upper bound is the largest 32-bit
    // unsigned value, so the cast below stays in range.
    if (!s->IsNumber() || s->number < 0 || s->number > 4294967295.0 || s->number != std::floor(s->number))
      return r.Fail(*s, "the seed must be a whole number from 0 to 4294967295");
    recipe.seed = static_cast<std::uint32_t>(s->number);
  }
  if (const JsonValue* h = v.Find("hillHeight"); h && !r.Number(*h, "hillHeight", recipe.hillHeight)) return false;
  if (const JsonValue* h = v.Find("hillScale")) {
    if (!r.Number(*h, "hillScale", recipe.hillScale)) return false;
    if (recipe.hillScale <= 0) return r.Fail(*h, "hillScale must be positive");
  }
  if (const JsonValue* w = v.Find("pathWidth")) {
    if (!r.Number(*w, "pathWidth", recipe.pathWidth)) return false;
    if (recipe.pathWidth < 0) return r.Fail(*w, "pathWidth must not be negative");
  }
  for (auto [key, field] : {std::pair{"pathLayer", &recipe.pathLayer}, std::pair{"hollowLayer", &recipe.hollowLayer}}) {
    if (const JsonValue* l = v.Find(key)) {
      int index;
      // An empty name passes without a lookup; any other must be a listed layer. The index is
      // discarded because the recipe stores names.
      if (!(l->IsString() && l->string.empty()) && !r.Layer(*l, recipe.layers, index)) return false;
      *field = l->string;
    }
  }
  return true;
}

// Validates the whole stroke before touching a cell, then tests each cell's centre against the
// shape and paints those inside. Strokes blend into what earlier ones left, so their order
// matters.
bool ApplyPaint(Reader& r, const JsonValue& op, HeightField& field) {
  if (!r.Keys(op, {"layer", "rect", "circle", "line", "width", "weight"}, "a paint stroke")) return false;
  const JsonValue* layerValue = op.Find("layer");
  if (!layerValue) return r.Fail(op, "a paint stroke needs a \"layer\"");
  int layer;
  if (!r.Layer(*layerValue, field.layers(), layer)) return false;
  float weight = 1;
  if (const JsonValue* w = op.Find("weight")) {
    if (!r.Number(*w, "weight", weight)) return false;
    if (weight < 0 || weight > 1) return r.Fail(*w, "weight must lie between 0 and 1");
  }
  const JsonValue* rect = op.Find("rect");
  const JsonValue* circle = op.Find("circle");
  const JsonValue* line = op.Find("line");
  // Each comparison adds 0 or 1, so the sum counts the shapes given: none, two or three are all
  // refused.
  if ((rect != nullptr) + (circle != nullptr) + (line != nullptr) != 1)
    return r.Fail(op, "a paint stroke needs exactly one of \"rect\", \"circle\" and \"line\"");
  if (op.Find("width") && !line) return r.Fail(*op.Find("width"), "\"width\" belongs to a \"line\"");

  std::vector<float> shape;
  std::vector<glm::vec2> points;
  // Half of the 1 m width that a line gets when it names none.
  float halfWidth = 0.5f;
  if (rect && !r.Numbers(*rect, "rect", 4, shape)) return false;
  if (circle) {
    if (!r.Numbers(*circle, "circle", 3, shape)) return false;
    if (shape[2] < 0) return r.Fail(*circle, "the circle's radius must not be negative");
  }
  if (line) {
    if (!line->IsArray() || line->items.size() < 2) return r.Fail(*line, "line must be an array of two or more [x, z] points");
    for (const JsonValue& p : line->items) {
      // The same buffer is refilled for each point, which is why the pair is copied out at once.
      if (!r.Numbers(p, "a line point", 2, shape)) return false;
      points.push_back({shape[0], shape[1]});
    }
    if (const JsonValue* w = op.Find("width")) {
      // Holds the full width until it is halved below: a width of 2 is checked as 2, then reaches
      // 1 m to either side of the line.
      if (!r.Number(*w, "width", halfWidth)) return false;
      if (halfWidth <= 0) return r.Fail(*w, "width must be positive");
      halfWidth *= 0.5f;
    }
  }
  for (int z = 0; z < field.cellsZ(); ++z)
    for (int x = 0; x < field.cellsX(); ++x) {
      glm::vec2 c = field.CellCentre(x, z);
      bool inside = false;
      // Taking the min and max lets the two corners come in either order; c.y is the Z position.
      // With 2 m cells the centres lie at 1, 3, 5 and so on, so the rectangle 10, 10, 20, 30 takes
      // cells 5 to 9 in X and 5 to 14 in Z.
      if (rect) inside = c.x >= std::min(shape[0], shape[2]) && c.x <= std::max(shape[0], shape[2]) &&
                         c.y >= std::min(shape[1], shape[3]) && c.y <= std::max(shape[1], shape[3]);
      if (circle) inside = glm::length(c - glm::vec2(shape[0], shape[1])) <= shape[2];
      // Stops at the first segment near enough, so a cell close to a bend is painted once.
      // Painting it twice at weight 0.5 would leave the layer with 0.75 on fresh ground.
      for (size_t i = 1; line && !inside && i < points.size(); ++i)
        inside = SegmentDistance(c, points[i - 1], points[i]) <= halfWidth;
      if (inside) field.Paint(x, z, layer, weight);
    }
  return true;
}

}  // namespace

bool ParseTerrain(const std::string& text, const std::string& fileLabel, HeightField& out, std::string& error) {
  JsonValue root;
  JsonError jsonError;
  if (!ParseJson(text, root, jsonError)) {
    error = fileLabel + ":" + std::to_string(jsonError.line) + ":" + std::to_string(jsonError.column) + ": " +
            jsonError.message;
    return false;
  }
  Reader r(fileLabel, error);
  if (!r.Keys(root, {"cells", "size", "layers", "heights", "base", "paint"}, "a terrain")) return false;
  // Reported at the root, since a missing key has no position. The unchecked dereferences of Find
  // below depend on this loop.
  for (const char* key : {"cells", "size", "layers", "heights"})
    if (!root.Find(key)) return r.Fail(root, std::string("a terrain needs \"") + key + "\"");

  const JsonValue& cellsValue = *root.Find("cells");
  if (!cellsValue.IsArray() || cellsValue.items.size() != 2) return r.Fail(cellsValue, "cells must be [x, z]");
  int cellsX, cellsZ;
  if (!r.Count(cellsValue.items[0], "cells", cellsX) || !r.Count(cellsValue.items[1], "cells", cellsZ)) return false;
  std::vector<float> size;
  const JsonValue& sizeValue = *root.Find("size");
  if (!r.Numbers(sizeValue, "size", 2, size)) return false;
  if (size[0] <= 0 || size[1] <= 0) return r.Fail(sizeValue, "size must be positive");

  const JsonValue& layersValue = *root.Find("layers");
  if (!layersValue.IsArray() || layersValue.items.empty())
    return r.Fail(layersValue, "layers must be an array of ground layer names");
  std::vector<std::string> layers;
  for (const JsonValue& l : layersValue.items) {
    std::string name;
    if (!r.String(l, "a ground layer", name)) return false;
    if (name.empty()) return r.Fail(l, "a ground layer needs a name");
    // Reset refuses duplicates too, but here the message can point at the repeated name itself.
    if (std::find(layers.begin(), layers.end(), name) != layers.end())
      return r.Fail(l, "ground layer \"" + name + "\" is named twice");
    layers.push_back(name);
  }
  // Without a "base" key, cells start as the first listed layer.
  int base = 0;
  if (const JsonValue* b = root.Find("base"); b && !r.Layer(*b, layers, base)) return false;

  HeightField field;
  const JsonValue& heights = *root.Find("heights");
  if (heights.IsObject()) {
    TerrainRecipe recipe;
    recipe.cellsX = cellsX;
    recipe.cellsZ = cellsZ;
    recipe.size = {size[0], size[1]};
    recipe.layers = layers;
    recipe.baseLayer = layers[base];
    // A recipe without its own path or hollow layers paints them only when the names exist.
    if (std::find(layers.begin(), layers.end(), recipe.pathLayer) == layers.end()) recipe.pathWidth = 0;
    if (std::find(layers.begin(), layers.end(), recipe.hollowLayer) == layers.end()) recipe.hollowLayer.clear();
    if (!ReadRecipe(r, heights, recipe)) return false;
    std::string why;
    // The generator knows nothing of the JSON, so its message is pinned to the position of the
    // recipe.
    if (!GenerateTerrain(recipe, field, why)) return r.Fail(heights, why);
  } else {
    // Corners outnumber cells by one per side: 64 by 64 cells need 65 * 65 = 4225 heights. The
    // count is checked first because the loop below indexes the items directly.
    const size_t corners = static_cast<size_t>(cellsX + 1) * (cellsZ + 1);
    if (!heights.IsArray() || heights.items.size() != corners)
      return r.Fail(heights, "heights must be an array of " + std::to_string(corners) +
                                 " numbers ((cellsX + 1) * (cellsZ + 1)) or a recipe object");
    std::string why;
    if (!field.Reset(cellsX, cellsZ, {size[0], size[1]}, layers, why)) return r.Fail(root, why);
    for (int z = 0; z <= cellsZ; ++z)
      for (int x = 0; x <= cellsX; ++x) {
        float h;
        if (!r.Number(heights.items[static_cast<size_t>(z) * (cellsX + 1) + x], "a height", h)) return false;
        field.SetCornerHeight(x, z, h);
      }
    // Reset leaves every cell fully in layer 0; painting at weight 1 replaces that with the base
    // layer alone.
    for (int z = 0; z < cellsZ; ++z)
      for (int x = 0; x < cellsX; ++x) field.Paint(x, z, base, 1);
  }

  if (const JsonValue* paint = root.Find("paint")) {
    if (!paint->IsArray()) return r.Fail(*paint, "paint must be an array of strokes");
    for (const JsonValue& op : paint->items)
      if (!ApplyPaint(r, op, field)) return false;
  }
  // Reached when everything has passed, so a refused text leaves the caller's field untouched.
  out = std::move(field);
  return true;
}

// Reads the whole file and uses its path as the label in error messages. A file that cannot be
// opened is reported without a line and column, as there is no text to point into.
bool LoadTerrainFile(const std::string& path, HeightField& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return error = path + ": cannot read the terrain file", false;
  std::stringstream text;
  text << in.rdbuf();
  return ParseTerrain(text.str(), path, out, error);
}

}  // namespace lurk
