#pragma once
// Translates the options of a drop-down list on its first frame: option i shows the text of
// key i. Options past the last key, and options whose key the table lacks, keep their text.
// The font is left alone.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Dropdown;

class AutoLanguageDropdown : public Behaviour {
 public:
  Handle<Dropdown> dropdown;
  std::vector<std::string> optionsId;

  void Start() override;
};

}  // namespace lurk
