/*
 * Gives each linked camera the unlit shader once at start, then renders them in list order from
 * Update.
 */
#include "game/player/CameraSystem.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace lurk {

void CameraSystem::Start() {
  for (const Handle<Camera>& camera : cameras)
    if (Camera* c = camera.Get()) c->replacementShader = unlitShader;
}

void CameraSystem::Update() {
  const MeshRenderer* marker = meshTester.Get();
  if (!marker || !marker->isVisible() || cameras.empty()) return;
  // With three cameras the index runs 0, 1, 2, 0; an unset camera still uses up its turn.
  _idx = (_idx + 1) % static_cast<int>(cameras.size());
  if (Camera* camera = cameras[static_cast<size_t>(_idx)].Get()) camera->Render();
}

}  // namespace lurk
