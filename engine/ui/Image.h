#pragma once
// A coloured (optionally textured) rectangle; a disabled image draws nothing.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace lurk {

class Image : public Behaviour {
 public:
  Color color = Color::White();
  std::string sprite;    // name of a UI texture; empty: plain colour
  float fillAmount = 1;  // share of the image shown, 0..1
  bool raycastTarget = true;
};

}  // namespace lurk
