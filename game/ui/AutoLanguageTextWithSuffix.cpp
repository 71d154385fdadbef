/*
 * Replaces the inherited Start without calling it. The suffix is added only to a found
 * translation; otherwise the label stays without it.
 */
#include "game/ui/AutoLanguageTextWithSuffix.h"

#include "engine/ui/Label.h"
#include "game/ui/AutoTextFormat.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {

void AutoLanguageTextWithSuffix::Start() {
  Label* label = FixLocalizedLabelFont(*this, "AutoLanguageTextWithSuffix", text);
  if (!label) return;
  if (auto translated = LocalizationManager::Instance->GetLocalizedText(textId)) label->text = *translated + suffix;
}

}  // namespace lurk
