#pragma once
// Draws the image or label on the same object four more times behind it, shifted by
// ±effectDistance (reference pixels) in effectColor: a border around text or a panel.
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace lurk {

class Outline : public Behaviour {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  glm::vec2 effectDistance{1, -1};
  bool useGraphicAlpha = true;  // the outline fades with the graphic's own alpha
};

}  // namespace lurk
