#pragma once
// The root of a screen-space UI: everything below it is laid out on the whole screen and
// drawn over the 3D view. Canvases draw by ascending sortingOrder (then in the order they came alive); a
// canvas nested inside another is part of its parent. A CanvasScaler on the same object sets
// the scale from reference pixels to screen pixels.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/ui/UiRect.h"

namespace lurk {

class GameObject;

class Canvas : public Behaviour {
 public:
  int sortingOrder = 0;

  // Screen pixels per reference pixel on the current screen.
  float ScaleFactor() const;
  // The canvas's own rectangle: the whole screen.
  UiRect ScreenRect() const;

  // The outermost canvas enclosing an object (the one that lays it out), or null.
  static const Canvas* RootOf(const GameObject& object);

  // The screen every canvas lays out on, in pixels. Set by the UI system (1280 x 720 until then).
  static glm::vec2 ScreenSize() { return _screenSize; }
  static void SetScreenSize(glm::vec2 size);

  // Canvases that are enabled on active objects of a live scene, in the order they came alive.
  static const std::vector<Canvas*>& Live() { return _live; }

  ~Canvas() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline glm::vec2 _screenSize{1280, 720};
  static inline std::vector<Canvas*> _live;
};

}  // namespace lurk
