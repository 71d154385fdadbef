#pragma once
// A scene label whose editor text mixes several keys with fixed characters ("play_text /
// options_text"): on its first frame every occurrence of each key, in the listed order, is
// replaced by that key's text. Keys the table lacks stay as written.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Label;

class AutoLanguageMultiText : public Behaviour {
 public:
  std::vector<std::string> translationKeys;
  Handle<Label> text;

  void Start() override;
};

}  // namespace lurk
