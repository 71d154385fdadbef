/*
 * Turns anchors, pivot and offsets into rectangles and converts between these and screen points.
 * Resolve collects the RectTransforms up to the root and runs Place from the outside in, each
 * result serving as the next parent. The screen conversions then apply the canvas scale and flip
 * y. Nothing is cached, so each call walks the hierarchy again.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace lurk {

void RectTransform::Place(glm::vec2 parentMin, glm::vec2 parentSize, glm::vec2& min,
                          glm::vec2& size) const {
  const glm::vec2 low = parentMin + anchorMin * parentSize;
  const glm::vec2 high = parentMin + anchorMax * parentSize;
  size = (high - low) + sizeDelta;
  // The corner is derived from the pivot, so a change of sizeDelta grows the element around its
  // pivot. Centred in a parent 800 wide, a size of 100 puts the pivot at 400 and min at 350.
  const glm::vec2 pivotPoint = low + (high - low) * pivot + anchoredPosition;
  min = pivotPoint - size * pivot;
}

bool RectTransform::Resolve(const Canvas*& canvas, glm::vec2& min, glm::vec2& size) const {
  // Walk up to the outermost canvas, then place each RectTransform on the way back down.
  std::vector<const RectTransform*> chain;
  canvas = nullptr;
  for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
    const GameObject& object = t->gameObject();
    if (const Canvas* c = object.GetComponent<Canvas>()) {
      // The walk goes on after a match, so a higher canvas replaces a nested one.
      canvas = c;
    }
    if (const RectTransform* r = object.GetComponent<RectTransform>()) {
      chain.push_back(r);
    }
  }
  if (canvas == nullptr) {
    return false;
  }
  const float scale = canvas->ScaleFactor();
  min = {0, 0};
  size = Canvas::ScreenSize() / scale;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if ((*it)->GetComponent<Canvas>() == canvas) {
      continue;  // the root canvas covers the screen whatever its own anchors say
    }
    glm::vec2 childMin;
    glm::vec2 childSize;
    (*it)->Place(min, size, childMin, childSize);
    min = childMin;
    size = childSize;
  }
  return true;
}

UiRect RectTransform::GetScreenRect() const {
  const Canvas* canvas = nullptr;
  glm::vec2 min;
  glm::vec2 size;
  if (!Resolve(canvas, min, size)) {
    return {};
  }
  const float scale = canvas->ScaleFactor();
  return UiRect{min.x * scale, Canvas::ScreenSize().y - (min.y + size.y) * scale, size.x * scale,
                size.y * scale};
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screenPoint) const {
  const Canvas* canvas = nullptr;
  glm::vec2 min;
  glm::vec2 size;
  if (!Resolve(canvas, min, size)) {
    return {0, 0};
  }
  const float scale = canvas->ScaleFactor();
  const glm::vec2 point{screenPoint.x / scale, (Canvas::ScreenSize().y - screenPoint.y) / scale};
  return point - (min + size * pivot);
}

void RectTransform::SetScreenPosition(glm::vec2 screenPoint) {
  // Place adds anchoredPosition to the pivot one for one, so adding the pivot's distance to the
  // point closes it exactly.
  anchoredPosition += ScreenToLocal(screenPoint);
}

}  // namespace lurk
