/*
 * Holds the named meshes, textures and materials in three maps inside one function-local static,
 * built on first use, so registration at start-up needs no set-up call. Adding under a name
 * already taken replaces the entry. A failed lookup gives null, except that meshes then try the
 * primitives.
 */
#include "engine/render/RenderAssets.h"

#include "engine/render/Primitives.h"

namespace lurk {
namespace {

struct Store {
  std::map<std::string, std::shared_ptr<const Mesh>> meshes;
  std::map<std::string, std::shared_ptr<Texture>> textures;
  std::map<std::string, std::shared_ptr<Material>> materials;
};

Store& S() {
  static Store store;
  return store;
}

template <class Map>
typename Map::mapped_type Find(const Map& map, const std::string& name) {
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second;
}

}  // namespace

void RenderAssets::AddMesh(const std::string& name, std::shared_ptr<const Mesh> mesh) { S().meshes[name] = std::move(mesh); }
void RenderAssets::AddTexture(const std::string& name, std::shared_ptr<Texture> texture) {
  S().textures[name] = std::move(texture);
}
void RenderAssets::AddMaterial(const std::string& name, std::shared_ptr<Material> material) {
  S().materials[name] = std::move(material);
}

// Registered meshes are asked first, so one registered as "Cube" hides the primitive of that name.
std::shared_ptr<const Mesh> RenderAssets::FindMesh(const std::string& name) {
  if (auto mesh = Find(S().meshes, name)) return mesh;
  return Primitives::FindByName(name);
}
std::shared_ptr<Texture> RenderAssets::FindTexture(const std::string& name) { return Find(S().textures, name); }
std::shared_ptr<Material> RenderAssets::FindMaterial(const std::string& name) { return Find(S().materials, name); }

std::vector<std::shared_ptr<Texture>> RenderAssets::Textures() {
  std::vector<std::shared_ptr<Texture>> out;
  for (const auto& [name, texture] : S().textures) out.push_back(texture);
  return out;
}

// Drops the store's own references; an asset still held elsewhere lives on through its shared
// pointer.
void RenderAssets::Clear() { S() = Store(); }

}  // namespace lurk
