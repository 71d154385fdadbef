/*
 * Exposes Terrain to scene files by registering its fields and teaching the field reader to turn a
 * "file" string into a loaded height field. The mesh and collider are not made here but later, in
 * Terrain::Awake.
 */
#include "engine/terrain/TerrainComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainFile.h"

namespace lurk {

// "file": a terrain name or path, read while the scene loads so its faults refuse the scene.
template <>
struct FieldCodec<std::shared_ptr<const HeightField>> {
  static bool Read(const JsonValue& v, std::shared_ptr<const HeightField>& out, LoadContext&, std::string& error) {
    // Null or an empty string succeeds with no field, which makes Terrain generate its ground from
    // the recipe.
    if (v.IsNull() || (v.IsString() && v.string.empty())) return out = nullptr, true;
    if (!v.IsString()) return error = "expected a terrain name or file (a string)", false;
    auto field = std::make_shared<HeightField>();
    if (!LoadTerrainFile(Terrain::FileFor(v.string), *field, error)) return false;
    // Assigned after a successful load, so a fault leaves out as it was.
    out = std::move(field);
    return true;
  }
};

void RegisterTerrainComponents(ComponentRegistry& registry) {
  registry.Add<Terrain>("Terrain", [](FieldSet<Terrain>& f) {
    f.Field("file", &Terrain::file);
    f.Field("textureTile", &Terrain::textureTile);
    f.Field("seed", &Terrain::seed);
    f.Field("cellsX", &Terrain::cellsX);
    f.Field("cellsZ", &Terrain::cellsZ);
    f.Field("size", &Terrain::size);
    f.Field("hillHeight", &Terrain::hillHeight);
    f.Field("hillScale", &Terrain::hillScale);
    f.Field("pathWidth", &Terrain::pathWidth);
  });
}

}  // namespace lurk
