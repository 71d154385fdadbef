#pragma once
// A text label. The text is UTF-8; "\n" breaks lines.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace lurk {

class Label : public Behaviour {
 public:
  std::string text;
  std::string font = "default";
  int fontSize = 14;
  Color color = Color::White();
  bool raycastTarget = false;
};

}  // namespace lurk
