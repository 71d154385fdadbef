#pragma once
// The camera's light post-processing (bloom, vignette, colour tint) as plain data: the game
// switches its parts, the renderer draws what it says. Enabled = the effect runs.
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace lurk {

class PostProcessEffect : public Behaviour {
 public:
  bool bloom = false;
  bool vignette = false;
  bool colorize = false;
  Color colorizeColor = Color::White();
};

}  // namespace lurk
