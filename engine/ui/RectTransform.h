#pragma once
// Where a UI element sits on its parent's rectangle: anchors and pivot as fractions of the
// parent, an offset in reference pixels from the anchor, and a size added to the anchors'
// span.
//
// Fractions and offsets follow the usual UI convention: (0, 0) is the parent's bottom-left
// corner and y grows upwards. Rectangles in screen pixels (UiRect) have y down. An object
// without a RectTransform takes its parent's rectangle; the Transform's own position, rotation
// and scale do not move UI elements.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace lurk {

class Canvas;

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0, 0};
  glm::vec2 sizeDelta{100, 100};

  // The rectangle inside a parent rectangle given in reference pixels (y up, origin at the
  // canvas's bottom-left): {min corner, size}.
  void Place(glm::vec2 parentMin, glm::vec2 parentSize, glm::vec2& min, glm::vec2& size) const;

  // On screen, from the enclosing canvas's current scale. Empty without a canvas above.
  UiRect GetScreenRect() const;
  // Moves the element (through anchoredPosition) so its pivot lands on a screen point.
  void SetScreenPosition(glm::vec2 screenPoint);
  // A screen point relative to this element's pivot, in reference pixels, y up.
  glm::vec2 ScreenToLocal(glm::vec2 screenPoint) const;

 private:
  // The enclosing canvas and this element's rectangle in reference pixels; false without one.
  bool Resolve(const Canvas*& canvas, glm::vec2& min, glm::vec2& size) const;
};

}  // namespace lurk
