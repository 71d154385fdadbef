#pragma once
// A block of text read from a file (not localised), drawn every frame as an immediate-mode
// label on a background texture: sized to fit the text, with a margin on every side.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"

namespace lurk {

class GUILabelFromText : public Behaviour {
 public:
  static constexpr float MARGIN = 10;  // pixels between the background's edge and the text

  std::string textFile;        // a file under the content folder, e.g. "text/credits.txt"
  std::string textBackground;  // a texture of the UI's library
  glm::vec2 position{0, 0};    // screen pixels, origin top-left

  // The file's whole text; empty when it could not be read.
  const std::string& text() const { return _text; }

  // Reads the file once, when the object is created; a file that cannot be read is reported
  // and nothing is drawn.
  void Awake() override;
  // Queues the label for this frame's UI pass.
  void LateUpdate() override;

 private:
  std::string _text;
  bool _loaded = false;
};

}  // namespace lurk
