#pragma once
// Draws a mesh at its object's transform with one material. Renderers share materials;
// material() gives this renderer a copy of its own first, so switching a keyword or a colour
// on it touches nothing else, while SetSharedMaterial swaps in another material as it is.
// Without a material set in the scene, one is made from the inline colour fields.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace lurk {

struct Texture;

class MeshRenderer : public Behaviour {
 public:
  // Scene fields.
  std::shared_ptr<const Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;
  Color color = Color::White();
  std::shared_ptr<Texture> texture;
  Color emissionColor = Color::Black();
  bool unlit = false;
  bool transparent = false;
  bool castShadows = true;
  bool glow = false;  // "GLOW_ON" on this renderer's own material from the start
  // Set by the level compiler for furniture: lights it in place of its static lights while it
  // stays within PROBE_REACH of where it was baked (a door swinging, not an item carried off).
  LightProbe lightProbe;
  static constexpr float PROBE_REACH = 1.5f;

  static std::vector<MeshRenderer*> enabledRenderers();

  Material* sharedMaterial() const { return materials.empty() ? nullptr : materials.front().get(); }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own material (copied from the shared one on first use); null when the
  // renderer has no material.
  Material* material();
  // World bounds of the mesh (empty at the object's position without a mesh).
  Bounds bounds() const;
  // Seen by the camera in the last frame drawn (frustum test only); kept headless too.
  bool isVisible() const { return _visible; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  bool _ownsMaterial = false;
  bool _visible = false;
};

}  // namespace lurk
