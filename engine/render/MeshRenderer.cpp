/*
 * Keeps a renderer's first material and its entry in the shared list of enabled renderers. The
 * _ownsMaterial flag links the methods: it tells material() whether it may hand out the first
 * material as it is.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/EnabledList.h"
#include "engine/render/Shader.h"

namespace lurk {

std::vector<MeshRenderer*> MeshRenderer::enabledRenderers() { return EnabledList<MeshRenderer>::Shared().items(); }

void MeshRenderer::Awake() {
  if (materials.empty()) {
    auto own = std::make_shared<Material>(gameObject().name);
    own->color = color;
    own->mainTexture = texture;
    own->emissionColor = emissionColor;
    own->unlit = unlit;
    own->transparent = transparent;
    materials.push_back(own);
    // The material was made just above, so material() can return it below without a second copy.
    _ownsMaterial = true;
  }
  if (glow) {
    if (Material* m = material()) m->EnableKeyword(Shader::GLOW_ON);
  }
}

void MeshRenderer::OnEnable() { EnabledList<MeshRenderer>::Shared().Add(this); }
void MeshRenderer::OnDisable() {
  EnabledList<MeshRenderer>::Shared().Remove(this);
  _visible = false;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials.empty()) {
    materials.push_back(std::move(m));
  } else {
    materials.front() = std::move(m);
  }
  // The new material may be in use elsewhere, so the next material() call has to copy it before
  // anyone edits it.
  _ownsMaterial = false;
}

Material* MeshRenderer::material() {
  if (materials.empty() || !materials.front()) return nullptr;
  if (!_ownsMaterial) {
    materials.front() = std::make_shared<Material>(*materials.front());
    _ownsMaterial = true;
  }
  return materials.front().get();
}

Bounds MeshRenderer::bounds() const {
  glm::mat4 m = transform().localToWorldMatrix();
  // Column 3 of the matrix is the translation, which gives the object's world position.
  if (!mesh) return {glm::vec3(m[3]), glm::vec3(0.0f)};
  return mesh->bounds().Transformed(m);
}

}  // namespace lurk
