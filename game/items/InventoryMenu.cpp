/*
 * Keeps two counts, the kinds of item carried and the keys held, and matches the panel to them. A
 * change of entry goes through SetEntryActive, which switches the object, moves the item count and
 * then lays the row out again. Keys reach it only when the first is gained or the last is lost, so
 * many keys count as one item.
 */
#include "game/items/InventoryMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"

namespace lurk {

void InventoryMenu::ShowNoItemsText(bool show) {
  if (Label* text = noItemsText.Get()) text->gameObject().SetActive(show);
}

void InventoryMenu::IncrementItems() {
  ++_items;
  ShowNoItemsText(false);
}

void InventoryMenu::DecrementItems() {
  if (--_items == 0) ShowNoItemsText(true);
}

void InventoryMenu::UpdateIncrement(bool positive) { positive ? IncrementItems() : DecrementItems(); }

// Nothing here checks the entry's present state: each call moves the count, so callers must pass
// real changes only.
void InventoryMenu::SetEntryActive(const Handle<GameObject>& entry, bool active) {
  if (GameObject* object = entry.Get()) object->SetActive(active);
  UpdateIncrement(active);
  LayoutEntries();
}

void InventoryMenu::LayoutEntries() {
  const GameObject* key = keyItem.Get();
  const Transform* row = key ? key->transform().parent() : nullptr;
  if (!row) return;
  std::vector<RectTransform*> shown;
  for (const Transform* child : row->children())
    if (child->gameObject().activeSelf())
      if (RectTransform* rect = child->gameObject().GetComponent<RectTransform>()) shown.push_back(rect);
  // Half the row's width left of centre: three entries at spacing 130 start at -130 and follow at
  // 0 and 130, two sit at -65 and 65. The inner test keeps size() - 1 from wrapping round when
  // nothing is shown.
  const float first = -entrySpacing * static_cast<float>(shown.size() - (shown.empty() ? 0 : 1)) / 2;
  for (size_t i = 0; i < shown.size(); ++i)
    shown[i]->anchoredPosition.x = first + entrySpacing * static_cast<float>(i);
}

bool InventoryMenu::IsOpen() const {
  const CanvasGroup* panel = gameObject().GetComponent<CanvasGroup>();
  return panel && UiController::IsOpen(*panel);
}

void InventoryMenu::Toggle() {
  const GenericManager* hub = GenericManager::Instance.Get();
  UiController* ui = hub ? hub->uiController.Get() : nullptr;
  if (!ui) return;
  ui->TogglePanel(hub->touchControlsGroup.Get());
  ui->TogglePanel(gameObject().GetComponent<CanvasGroup>());
}

void InventoryMenu::Open() {
  if (!IsOpen()) Toggle();
}

void InventoryMenu::Close() {
  if (IsOpen()) Toggle();
}

void InventoryMenu::AddIfShown(const Handle<GameObject>& entry, std::vector<std::string>& names) {
  const GameObject* object = entry.Get();
  if (object && object->activeSelf()) names.push_back(object->name);
}

std::vector<std::string> InventoryMenu::ShownEntries() const {
  std::vector<std::string> names;
  AddIfShown(keyItem, names);
  return names;
}

void InventoryMenu::SetKeyIconActive(bool active) { SetEntryActive(keyItem, active); }

void InventoryMenu::ShowKeyCount() {
  // One key leaves the text empty; three give "x3".
  if (Label* count = keyCountText.Get()) count->text = _keys > 1 ? "x" + std::to_string(_keys) : "";
}

void InventoryMenu::IncrementUsefulKeys() {
  if (_keys++ == 0) SetKeyIconActive(true);
  ShowKeyCount();
}

void InventoryMenu::DecrementUsefulKeys() {
  // The old value is tested: going from 1 to 0 hides the entry, from 3 to 2 only the number
  // changes.
  if (_keys-- == 1) SetKeyIconActive(false);
  ShowKeyCount();
}

}  // namespace lurk
