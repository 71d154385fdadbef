#pragma once
// A coloured (optionally textured) rectangle; a disabled image draws nothing.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace lurk {

class Image : public Behaviour {
 public:
  enum class FillMethod { Horizontal, Vertical };

  Color color = Color::White();
  std::string sprite;    // name of a UI texture; empty: plain colour
  float fillAmount = 1;  // share of the image shown, 0..1
  bool raycastTarget = true;

  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // 0: fills from the left (or bottom), 1: from the right (or top)

  // Multiplied into `color` when drawn; the control that owns the image sets it for its
  // pressed and disabled looks, so game code reading `color` sees its own value.
  Color tint = Color::White();
};

}  // namespace lurk
