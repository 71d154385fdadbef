#pragma once
// A localised label followed by a fixed ending (a number, a colon...) that is shown as written,
// never translated.
#include <string>

#include "game/ui/AutoLanguageText.h"

namespace lurk {

class AutoLanguageTextWithSuffix : public AutoLanguageText {
 public:
  std::string suffix;

  void Start() override;
};

}  // namespace lurk
