#pragma once
// Meshes, textures and materials by name: what content generators register at start-up and
// scene files name. A scene field of one of these types holds the asset's name; meshes may
// also be named by primitive ("Cube", "Sphere", ...).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace lurk {

class RenderAssets {
 public:
  static void AddMesh(const std::string& name, std::shared_ptr<const Mesh> mesh);
  static void AddTexture(const std::string& name, std::shared_ptr<Texture> texture);
  static void AddMaterial(const std::string& name, std::shared_ptr<Material> material);
  // Null when unknown; FindMesh also answers primitive names.
  static std::shared_ptr<const Mesh> FindMesh(const std::string& name);
  static std::shared_ptr<Texture> FindTexture(const std::string& name);
  static std::shared_ptr<Material> FindMaterial(const std::string& name);
  // Every registered texture (the graphics settings switch their filtering).
  static std::vector<std::shared_ptr<Texture>> Textures();
  static void Clear();
};

namespace detail {
template <class A>
bool ReadAsset(const JsonValue& v, std::shared_ptr<A>& out, std::string& error, const char* kind,
               std::shared_ptr<A> (*find)(const std::string&)) {
  if (v.IsNull() || (v.IsString() && v.string.empty())) return out = nullptr, true;
  if (!v.IsString()) return error = std::string("expected a ") + kind + " name (a string) or null", false;
  out = find(v.string);
  if (!out) return error = std::string("unknown ") + kind + " \"" + v.string + "\"", false;
  return true;
}
}  // namespace detail

template <>
struct FieldCodec<std::shared_ptr<const Mesh>> {
  static bool Read(const JsonValue& v, std::shared_ptr<const Mesh>& out, LoadContext&, std::string& e) {
    return detail::ReadAsset<const Mesh>(v, out, e, "mesh", &RenderAssets::FindMesh);
  }
};
template <>
struct FieldCodec<std::shared_ptr<Texture>> {
  static bool Read(const JsonValue& v, std::shared_ptr<Texture>& out, LoadContext&, std::string& e) {
    return detail::ReadAsset<Texture>(v, out, e, "texture", &RenderAssets::FindTexture);
  }
};
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static bool Read(const JsonValue& v, std::shared_ptr<Material>& out, LoadContext&, std::string& e) {
    return detail::ReadAsset<Material>(v, out, e, "material", &RenderAssets::FindMaterial);
  }
};

}  // namespace lurk
