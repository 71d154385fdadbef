/*
 * Keeps the hospital's inventory entries and the text beside two of them. Start builds one
 * template per text, each ending in a star, and AddPaper and IncrementInfos write the label afresh
 * from its template with the star swapped for the current value. The templates stay untouched,
 * since a label has lost its star after the first write.
 */
#include "game/items/HospitalInventoryMenu.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {

namespace {
// Replaces the first star only: "Code (*)" with "12______" gives "Code (12______)".
std::string WithStarReplaced(const std::string& text, const std::string& value) {
  const size_t star = text.find('*');
  if (star == std::string::npos) return text;
  return text.substr(0, star) + value + text.substr(star + 1);
}
}  // namespace

std::string HospitalInventoryMenu::DefaultText(const std::string& textId, const Label* label) {
  const LocalizationManager* localization = LocalizationManager::Instance.Get();
  std::optional<std::string> text = localization ? localization->GetLocalizedText(textId) : std::nullopt;
  // Without the table (or the key) the scene's own label text stands in.
  return (text ? *text : label ? label->text : textId) + " (*)";
}

void HospitalInventoryMenu::Start() {
  _defaultPapersText = DefaultText(papersTextId, papersText.Get());
  _defaultInfosText = DefaultText(infosTextId, infosText.Get());
}

void HospitalInventoryMenu::AddPaper(const std::string& currentViewString) {
  if (Label* label = papersText.Get()) label->text = WithStarReplaced(_defaultPapersText, currentViewString);
  if (!_firstPaper) return;
  _firstPaper = false;
  SetEntryActive(papersItem, true);
}

void HospitalInventoryMenu::ClearPapers() {
  GameObject* entry = papersItem.Get();
  // The safe calls this on every use once its code is complete, so an entry already hidden must
  // not be counted out again.
  if (entry && entry->activeSelf()) SetEntryActive(papersItem, false);
}

void HospitalInventoryMenu::IncrementInfos() {
  ++_infosCount;
  if (Label* label = infosText.Get()) label->text = WithStarReplaced(_defaultInfosText, std::to_string(_infosCount));
  // Later facts only change the number; showing the entry again would be a second request to count
  // it in.
  if (_infosCount == 1) SetEntryActive(infosItem, true);
}

std::vector<std::string> HospitalInventoryMenu::ShownEntries() const {
  std::vector<std::string> names = InventoryMenu::ShownEntries();
  for (const Handle<GameObject>* entry : {&flashlightItem, &masterKeyItem, &papersItem, &infosItem, &crowbarItem, &cardItem})
    AddIfShown(*entry, names);
  return names;
}

void HospitalInventoryMenu::ClearInfos() { SetEntryActive(infosItem, false); }

}  // namespace lurk
