/*
 * Holds the font step shared by the localized labels, and a component that does only that step.
 */
#include "game/ui/AutoTextFormat.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {

// Both checks come before the font is touched, so null means nothing was changed. Callers rely on
// a non-null result to use LocalizationManager::Instance unchecked.
Label* FixLocalizedLabelFont(const Component& owner, const char* typeName, const Handle<Label>& text) {
  const std::string where = "\"" + owner.gameObject().name + "\": " + typeName;
  Label* label = text.Get();
  if (!label) {
    Log::Error(where + " has no label");
    return nullptr;
  }
  const LocalizationManager* localization = LocalizationManager::Instance.Get();
  if (!localization) {
    Log::Error(where + " found no LocalizationManager; the label keeps its text");
    return nullptr;
  }
  localization->FixLanguageFontIfNecessary(*label);
  return label;
}

void AutoTextFormat::Start() { FixLocalizedLabelFont(*this, "AutoTextFormat", text); }

}  // namespace lurk
