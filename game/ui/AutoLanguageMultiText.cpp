#include "game/ui/AutoLanguageMultiText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "game/ui/AutoTextFormat.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {

namespace {

// Searching on after each inserted text keeps a translation that contains its own key from
// being replaced again.
void ReplaceAll(std::string& text, const std::string& key, const std::string& replacement) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + replacement.size()))
    text.replace(at, key.size(), replacement);
}

}  // namespace

void AutoLanguageMultiText::Start() {
  Label* label = FixLocalizedLabelFont(*this, "AutoLanguageMultiText", text);
  if (!label) return;
  std::string result = label->text;
  for (const std::string& key : translationKeys) {
    if (key.empty()) {
      // An empty key occurs everywhere; replacing it would never end.
      Log::Error("\"" + gameObject().name + "\": AutoLanguageMultiText skips an empty key");
      continue;
    }
    if (auto translated = LocalizationManager::Instance->GetLocalizedText(key)) ReplaceAll(result, key, *translated);
  }
  label->text = result;
}

}  // namespace lurk
