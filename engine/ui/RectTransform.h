#pragma once
// Where a UI element sits on its parent's rectangle: anchors and pivot as fractions of the
// parent, an offset in reference pixels from the anchor, and a size added to the anchors'
// span.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace lurk {

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0, 0};
  glm::vec2 sizeDelta{100, 100};
};

}  // namespace lurk
