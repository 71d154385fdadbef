#pragma once
// The inventory panel: one entry per kind of item carried, a counted key entry and a no-items
// text while nothing is carried. It only shows and counts; the hand and the world objects
// tell it what was gained or lost. Each level uses its own subclass.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class CanvasGroup;
class GameObject;
class Label;

class InventoryMenu : public Behaviour {
 public:
  // Editor-set.
  Handle<GameObject> keyItem;
  Handle<Label> noItemsText;
  Handle<Label> keyCountText;  // "x2" beside the key entry while more than one key is held
  float entrySpacing = 130;    // pixels between the centres of the entries shown, in one row

  // The on-screen inventory button and the panel's close control: the same toggle as the
  // "Inventory" key, which swaps the touch controls for the panel.
  void Open();
  void Close();
  bool IsOpen() const;

  void IncrementItems();
  void DecrementItems();
  void UpdateIncrement(bool positive);
  void SetKeyIconActive(bool active);
  void IncrementUsefulKeys();
  void DecrementUsefulKeys();

  // The names of the entries shown now, for the run summary.
  virtual std::vector<std::string> ShownEntries() const;
  int items() const { return _items; }
  int keys() const { return _keys; }

 protected:
  // Shows or hides an entry and counts it in or out.
  void SetEntryActive(const Handle<GameObject>& entry, bool active);
  static void AddIfShown(const Handle<GameObject>& entry, std::vector<std::string>& names);

 private:
  void Toggle();
  // Lines the shown entries (the active children of the key entry's parent) up centred.
  void LayoutEntries();

  void ShowNoItemsText(bool show);
  void ShowKeyCount();

  int _items = 0;
  int _keys = 0;
};

}  // namespace lurk
