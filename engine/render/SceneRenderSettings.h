#pragma once
// A scene's fog and ambient light ("RenderSettings" in scene files), copied into
// RenderSettings when the component comes to life.
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace lurk {

class SceneRenderSettings : public Behaviour {
 public:
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};

  void Awake() override;
};

}  // namespace lurk
