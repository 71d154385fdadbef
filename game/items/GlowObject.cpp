/*
 * Makes an object glow by switching a shader keyword on its renderers' materials, and puts the
 * glow out once at a dim moment. Start lights it unless _disabling is already set. RemoveGlow sets
 * that flag, then either leaves the ending to a routine that watches the pulse or ends the glow at
 * once; both ways finish with the keyword off and the component disabled.
 */
#include "game/items/GlowObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/items/LitInteractionObjects.h"
#include "game/net/GameNetworking.h"

namespace lurk {

void GlowObject::CollectRenderers() {
  // The search is made once, so renderers added to the children later are not affected by the
  // keyword.
  if (_collected) return;
  _collected = true;
  if (objRenderers.empty())
    for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) objRenderers.push_back(r);
  if (!litInteractionObjects) litInteractionObjects = gameObject().scene().FindObjectOfType<LitInteractionObjects>(true);
}

void GlowObject::SetKeyword(bool on) {
  CollectRenderers();
  for (const Handle<MeshRenderer>& r : objRenderers)
    if (MeshRenderer* renderer = r.Get())
      if (Material* m = renderer->material()) on ? m->EnableKeyword(Shader::GLOW_ON) : m->DisableKeyword(Shader::GLOW_ON);
}

bool GlowObject::Glowing() const {
  for (const Handle<MeshRenderer>& r : objRenderers)
    if (const MeshRenderer* renderer = r.Get())
      if (const Material* m = renderer->sharedMaterial(); m && m->IsKeywordEnabled(Shader::GLOW_ON)) return true;
  return false;
}

void GlowObject::Start() {
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2) _disabling = true;
  if (_disabling) {
    // Player two never sees glows, and a glow removed before it first ran stays off.
    SetKeyword(false);
    SetEnabled(false);
    return;
  }
  SetKeyword(true);
}

void GlowObject::RemoveGlow() {
  if (_disabling) return;
  _disabling = true;
  // Still dormant, or on an object switched off: there is no pulse to wait for.
  if (!isActiveAndEnabled() || !StartRoutine(RemoveWhenDim())) {
    SetKeyword(false);
    SetEnabled(false);
  }
}

Routine GlowObject::RemoveWhenDim() {
  co_await Until([this] {
    const LitInteractionObjects* pulse = litInteractionObjects.Get();
    // A multiplier of 1.3 keeps waiting, 1.08 lets the glow go out; a missing pulse driver ends
    // the wait immediately.
    return !pulse || pulse->CurrentMult() - 1 <= REMOVE_PULSE_LIMIT;
  });
  SetKeyword(false);
  SetEnabled(false);
}

}  // namespace lurk
