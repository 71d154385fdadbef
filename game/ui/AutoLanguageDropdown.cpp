/*
 * Pairs keys and options by index, rewrites the option texts in place and redraws the caption
 * afterwards. A missing list or localization table ends the work with a logged error before any
 * text changes.
 */
#include "game/ui/AutoLanguageDropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Dropdown.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {

void AutoLanguageDropdown::Start() {
  const std::string where = "\"" + gameObject().name + "\": AutoLanguageDropdown";
  Dropdown* list = dropdown.Get();
  if (!list) {
    Log::Error(where + " has no drop-down list");
    return;
  }
  const LocalizationManager* localization = LocalizationManager::Instance.Get();
  if (!localization) {
    Log::Error(where + " found no LocalizationManager; the options keep their text");
    return;
  }
  if (optionsId.size() > list->options.size())
    Log::Error(where + " has " + std::to_string(optionsId.size()) + " keys for " +
               std::to_string(list->options.size()) + " options; the extra keys are ignored");
  // The smaller size keeps the index inside both lists: 5 keys for 3 options gives 3, and 2 keys
  // for 3 options leaves the third untouched.
  const size_t count = std::min(optionsId.size(), list->options.size());
  for (size_t i = 0; i < count; ++i)
    if (auto translated = localization->GetLocalizedText(optionsId[i])) list->options[i].text = *translated;
  // The caption shows the chosen option: it must not keep the untranslated text.
  list->RefreshShownValue();
}

}  // namespace lurk
