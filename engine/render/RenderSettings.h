#pragma once
// The scene-wide look: fog and ambient light, plus the share of the screen size the 3D view
// is drawn at. Plain process-wide data; a scene's "RenderSettings" component sets them when it
// comes to life, and game code changes them at run time.
#include "engine/core/Color.h"

namespace lurk {

struct RenderSettings {
  static inline bool fog = false;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  static inline float fogStartDistance = 0.0f;
  static inline float fogEndDistance = 300.0f;
  static inline Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
  static inline float renderScale = 1.0f;
};

}  // namespace lurk
