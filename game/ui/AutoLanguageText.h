#pragma once
// A scene label that shows the text of its key in the player's language, in the font that
// language needs. Translates once, on its first frame; a key the table lacks leaves the
// editor's text.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Label;

class AutoLanguageText : public Behaviour {
 public:
  std::string textId;
  Handle<Label> text;

  void Start() override;
};

}  // namespace lurk
