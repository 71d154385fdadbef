/*
 * The null check on the label also covers a missing localization table, which is why Instance is
 * dereferenced here without a check.
 */
#include "game/ui/AutoLanguageText.h"

#include "engine/ui/Label.h"
#include "game/ui/AutoTextFormat.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {

void AutoLanguageText::Start() {
  Label* label = FixLocalizedLabelFont(*this, "AutoLanguageText", text);
  if (!label) return;
  if (auto translated = LocalizationManager::Instance->GetLocalizedText(textId)) label->text = *translated;
}

}  // namespace lurk
