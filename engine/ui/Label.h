#pragma once
// A text label. The text is UTF-8; "\n" breaks lines. Sizes are in the canvas's reference
// pixels; the UI rasterises at the scaled size so text stays sharp on any screen.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/ui/TextAnchor.h"

namespace lurk {

class Label : public Behaviour {
 public:
  std::string text;
  // A font of the UI's library: "DejaVuSans" (the default, also meant by "default") or
  // "WenQuanYiMicroHei"; characters a font lacks come from the other one.
  std::string font = "default";
  int fontSize = 14;
  Color color = Color::White();
  bool raycastTarget = false;

  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;        // break lines at the rectangle's width
  bool bestFit = false;    // shrink or grow within [minSize, maxSize] to fill the rectangle
  int minSize = 10;
  int maxSize = 40;
  float lineSpacing = 1;

  // The size the text was last drawn at, in reference pixels (the best-fit result); written
  // by the UI when it lays the label out, 0 before.
  int renderedFontSize = 0;
};

}  // namespace lurk
