#pragma once
// The scene's linear fog as plain data the renderer applies.
namespace lurk {

struct FogSettings {
  static inline bool fog = false;
  static inline float fogStartDistance = 0;
  static inline float fogEndDistance = 300;
};

}  // namespace lurk
