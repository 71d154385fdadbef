/*
 * Tints the renderers' materials and later puts the saved colours back. Enabling, disabling and
 * SetIgnoreActivation all lead to Apply, which alone touches the materials and compares the wanted
 * state with `_applied`.
 */
#include "game/items/ObjectOutline.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace lurk {

namespace {
// Alpha stays that of `a`. A channel of 0.2 mixed towards 1.0 by 0.35 gives 0.48.
Color MixColor(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}
}  // namespace

void ObjectOutline::Awake() {
  if (renderers.empty())
    for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) renderers.push_back(r);
}

void ObjectOutline::OnEnable() { Apply(); }
void ObjectOutline::OnDisable() { Apply(); }

void ObjectOutline::SetIgnoreActivation(bool ignore) {
  ignoreActivation = ignore;
  Apply();
}

glm::vec3 ObjectOutline::Center() const {
  for (const Handle<MeshRenderer>& r : renderers)
    if (const MeshRenderer* renderer = r.Get()) return renderer->bounds().center;
  return transform().position();
}

void ObjectOutline::Apply() {
  const bool show = enabled() && !ignoreActivation;
  // Without this test a second show would save the tinted colours as the originals, and the
  // highlight would never come off.
  if (show == _applied) return;
  _applied = show;
  if (show) {
    _originals.clear();
    for (const Handle<MeshRenderer>& r : renderers) {
      MeshRenderer* renderer = r.Get();
      Material* m = renderer ? renderer->material() : nullptr;
      if (!m) continue;
      _originals.push_back({renderer, m->color, m->emissionColor});
      m->color = MixColor(m->color, highlightColor, highlightAmount);
      m->emissionColor = {m->emissionColor.r + highlightColor.r * highlightEmission,
                          m->emissionColor.g + highlightColor.g * highlightEmission,
                          m->emissionColor.b + highlightColor.b * highlightEmission, m->emissionColor.a};
    }
    return;
  }
  // Works from the saved entries, not from `renderers`, so exactly what was tinted is restored; a
  // renderer that no longer exists is skipped.
  for (const Original& o : _originals)
    if (MeshRenderer* renderer = o.renderer.Get())
      if (Material* m = renderer->material()) {
        m->color = o.color;
        m->emissionColor = o.emission;
      }
  _originals.clear();
}

}  // namespace lurk
