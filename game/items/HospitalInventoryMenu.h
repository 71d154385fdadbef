#pragma once
// The hospital's inventory: the flashlight, the master key, the crowbar, the security card,
// the password papers (with the digits found so far) and the card-owner facts (with their
// count), besides the keys.
#include <string>

#include "game/items/InventoryMenu.h"

namespace lurk {

class HospitalInventoryMenu : public InventoryMenu {
 public:
  // Editor-set.
  Handle<GameObject> cardItem, crowbarItem, flashlightItem, infosItem, masterKeyItem, papersItem;
  std::string infosTextId, papersTextId;
  Handle<Label> infosText, papersText;

  void SetCrowbarIconActive(bool active) { SetEntryActive(crowbarItem, active); }
  void SetCardIconActive(bool active) { SetEntryActive(cardItem, active); }
  void AddMasterKey() { SetEntryActive(masterKeyItem, true); }
  void AddFlashlight() { SetEntryActive(flashlightItem, true); }
  void AddPaper(const std::string& currentViewString);
  void ClearPapers();
  void IncrementInfos();
  void ClearInfos();

  std::vector<std::string> ShownEntries() const override;

  void Start() override;

 private:
  static std::string DefaultText(const std::string& textId, const Label* label);

  bool _firstPaper = true;
  int _infosCount = 0;
  std::string _defaultInfosText, _defaultPapersText;
};

}  // namespace lurk
