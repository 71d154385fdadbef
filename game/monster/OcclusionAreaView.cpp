/*
 * Switches a group of mesh renderers together, and touches them only when the requested state
 * differs from the remembered one.
 */
#include "game/monster/OcclusionAreaView.h"

#include "engine/render/MeshRenderer.h"

namespace lurk {

void OcclusionAreaView::Start() {
  if (startDisabled) SetRenderEnabled(false);
}

void OcclusionAreaView::SetRenderEnabled(bool on) {
  if (on == _rendering) return;
  _rendering = on;
  for (const Handle<MeshRenderer>& renderer : renderers)
    if (MeshRenderer* r = renderer.Get()) r->SetEnabled(on);
}

}  // namespace lurk
