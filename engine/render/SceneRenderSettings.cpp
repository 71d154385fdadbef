/*
 * Awake pushes the component's values into the static RenderSettings; later changes to the fields
 * don't reach it until Awake runs again.
 */
#include "engine/render/SceneRenderSettings.h"

#include "engine/render/RenderSettings.h"

namespace lurk {

void SceneRenderSettings::Awake() {
  RenderSettings::fog = fog;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogStartDistance = fogStartDistance;
  RenderSettings::fogEndDistance = fogEndDistance;
  RenderSettings::ambientLight = ambientLight;
}

}  // namespace lurk
