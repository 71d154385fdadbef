/*
 * Turns a height field into scene objects and answers world-space questions about it. Awake runs
 * Build, which takes the field read from the file or generates one, then creates a collider child
 * and the drawn pieces. Queries move the point into the object's space, ask the field, and move
 * heights and normals back to world space. Enabled terrains sit in a shared list, which the static
 * lookups search.
 */
#include "engine/terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/MeshCollider.h"
#include "engine/core/EnabledList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/terrain/TerrainGenerator.h"
#include "engine/terrain/TerrainMeshData.h"

namespace lurk {

namespace {

// A layer name outside the palette gets neutral grey, so any name a terrain file uses can still be
// drawn.
Color GroundColour(const std::string& layer) {
  static const std::pair<const char*, Color> palette[] = {
      {"grass", {0.20f, 0.27f, 0.12f, 1}}, {"dirt", {0.30f, 0.23f, 0.15f, 1}}, {"gravel", {0.40f, 0.39f, 0.36f, 1}},
      {"mud", {0.18f, 0.14f, 0.10f, 1}},   {"wood", {0.38f, 0.27f, 0.16f, 1}},
  };
  for (const auto& [name, colour] : palette)
    if (layer == name) return colour;
  return {0.35f, 0.35f, 0.35f, 1};
}

}  // namespace

// Maps a bare name into the content folder, so "farm" becomes <content>/terrain/farm.json, while a
// name that already ends in .json is used as the path itself. The length test keeps a bare ".json"
// from counting as a path.
std::string Terrain::FileFor(const std::string& name) {
  if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) return name;
  return SceneManager::ContentRoot() + "/terrain/" + name + ".json";
}

void Terrain::Awake() { Build(); }

void Terrain::Build() {
  if (file) {
    // The loaded field is shared, not copied, and is const on both sides.
    _field = file;
  } else {
    TerrainRecipe recipe;
    recipe.seed = seed;
    recipe.cellsX = cellsX;
    recipe.cellsZ = cellsZ;
    recipe.size = size;
    recipe.hillHeight = hillHeight;
    recipe.hillScale = hillScale;
    recipe.pathWidth = pathWidth;
    auto generated = std::make_shared<HeightField>();
    // On failure _field stays unset and no children are made; the sampling methods then fall back
    // to the object's own height and up vector.
    if (!GenerateTerrain(recipe, *generated, _problem)) {
      _problem = "terrain \"" + gameObject().name + "\": " + _problem;
      Log::Error(_problem);
      return;
    }
    _field = std::move(generated);
  }
  const HeightField& f = *_field;
  // Layer -1 asks for the ground of every layer in one mesh, so the collider has no seams between
  // ground types.
  TerrainMeshData whole = BuildTerrainMesh(f, -1, textureTile);
  // The collider joins the world with its triangles in place: added to an inactive object.
  GameObject* solid = Part("Ground Collider");
  solid->SetActive(false);
  solid->AddComponent<MeshCollider>()->SetMesh(whole.positions, whole.indices);
  solid->SetActive(true);

  // Each ground type is drawn in square pieces of about CHUNK_METRES, so that what lies behind
  // the camera, past the fog or outside the rooms it sees is left out instead of the renderer
  // drawing the whole field whenever any of it is in view.
  constexpr float CHUNK_METRES = 32.0f;
  const glm::vec2 cell = f.cellSize();
  // Pieces hold a whole number of cells and at least one: 1 m cells give 32 cells per piece, so a
  // 128-cell side splits into 4, while 100 m cells would round to 0 and are raised to 1. The 1e-3
  // floor keeps the quotient small enough for an int.
  const int chunkX = std::max(1, static_cast<int>(std::lround(CHUNK_METRES / std::max(cell.x, 1e-3f))));
  const int chunkZ = std::max(1, static_cast<int>(std::lround(CHUNK_METRES / std::max(cell.y, 1e-3f))));
  for (int layer = 0; layer < static_cast<int>(f.layers().size()); ++layer) {
    const std::string& name = f.layers()[layer];
    // One material per ground type, shared by all of its pieces.
    auto material = std::make_shared<Material>("Ground " + name);
    material->color = GroundColour(name);
    if (auto texture = RenderAssets::FindTexture(name)) {
      material->mainTexture = texture;
      material->color = Color::White();
    }
    for (int z0 = 0; z0 < f.cellsZ(); z0 += chunkZ) {
      for (int x0 = 0; x0 < f.cellsX(); x0 += chunkX) {
        TerrainMeshData part = BuildTerrainMesh(f, layer, textureTile, {x0, z0, x0 + chunkX, z0 + chunkZ});
        // A layer that has no triangles in this square gets no object.
        if (part.indices.empty()) continue;
        std::vector<Vertex> vertices(part.positions.size());
        for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = {part.positions[i], part.normals[i], part.uvs[i]};
        GameObject* child = Part("Ground " + name + " " + std::to_string(x0 / chunkX) + "," + std::to_string(z0 / chunkZ));
        auto* renderer = child->AddComponent<MeshRenderer>();
        renderer->mesh = std::make_shared<const Mesh>(std::move(vertices), std::move(part.indices));
        renderer->SetSharedMaterial(material);
      }
    }
  }
}

GameObject* Terrain::Part(const std::string& name) {
  GameObject* part = gameObject().scene().CreateObject(name, &transform());
  part->layer = gameObject().layer;
  part->tag = gameObject().tag;
  return part;
}

// The list holds raw pointers that At dereferences, so enabling and disabling must stay paired.
void Terrain::OnEnable() { EnabledList<Terrain>::Shared().Add(this); }
void Terrain::OnDisable() { EnabledList<Terrain>::Shared().Remove(this); }

glm::vec3 Terrain::Local(const glm::vec3& worldPosition) const { return transform().InverseTransformPoint(worldPosition); }

float Terrain::SampleHeight(const glm::vec3& worldPosition) const {
  if (!_field) return transform().position().y;
  glm::vec3 p = Local(worldPosition);
  // The point's own height is dropped: the ground height is put in its place at the same local x
  // and z, then taken to world space.
  return transform().TransformPoint({p.x, _field->HeightAt(p.x, p.z), p.z}).y;
}

glm::vec3 Terrain::SampleNormal(const glm::vec3& worldPosition) const {
  if (!_field) return transform().up();
  glm::vec3 p = Local(worldPosition);
  return glm::normalize(transform().TransformDirection(_field->NormalAt(p.x, p.z)));
}

int Terrain::DominantLayerAt(const glm::vec3& worldPosition) const {
  if (!_field) return -1;
  glm::vec3 p = Local(worldPosition);
  return _field->DominantLayerAt(p.x, p.z);
}

std::string Terrain::DominantLayerNameAt(const glm::vec3& worldPosition) const {
  int layer = DominantLayerAt(worldPosition);
  // Without a field the index is -1, so the test also guards the dereference of _field.
  return layer < 0 ? std::string() : _field->layers()[layer];
}

bool Terrain::Covers(const glm::vec3& worldPosition) const {
  if (!_field) return false;
  glm::vec3 p = Local(worldPosition);
  // Height is ignored, so a point far above or below still counts, and the borders are included.
  // An unrotated, unscaled 128 m field placed at x = -64 covers world x from -64 to 64.
  return p.x >= 0 && p.z >= 0 && p.x <= _field->size().x && p.z <= _field->size().y;
}

Terrain* Terrain::At(const glm::vec3& worldPosition) {
  for (Terrain* t : EnabledList<Terrain>::Shared().items())
    if (t->Covers(worldPosition)) return t;
  return nullptr;
}

int Terrain::DominantLayerIndex(const glm::vec3& worldPosition) {
  Terrain* t = At(worldPosition);
  return t ? t->DominantLayerAt(worldPosition) : -1;
}

}  // namespace lurk
