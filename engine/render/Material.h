#pragma once
// Surface settings of a renderer: colour, texture, emission and the material keywords.
// Renderers hold shared materials; `MeshRenderer::material()` makes a private copy first so a
// change (a glow switched on, a swap) touches that one object only.
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/core/Color.h"

namespace lurk {

struct Texture;

class Material {
 public:
  Material() = default;
  explicit Material(std::string name) : name(std::move(name)) {}

  std::string name;
  Color color = Color::White();
  std::shared_ptr<Texture> mainTexture;
  // Added to the lit colour, scaled by the global "_EmissionMult".
  Color emissionColor = Color::Black();
  // Added while "GLOW_ON" is set, scaled by the pulse ("_EmissionSum" - 1).
  Color glowColor{1.0f, 0.85f, 0.55f, 1.0f};
  bool unlit = false;
  // Alpha-blended and drawn after opaque surfaces, far to near.
  bool transparent = false;
  bool castShadows = true;

  void EnableKeyword(const std::string& keyword) { _keywords.insert(keyword); }
  void DisableKeyword(const std::string& keyword) { _keywords.erase(keyword); }
  bool IsKeywordEnabled(const std::string& keyword) const { return _keywords.count(keyword) != 0; }
  const std::set<std::string>& keywords() const { return _keywords; }

 private:
  std::set<std::string> _keywords;
};

}  // namespace lurk
