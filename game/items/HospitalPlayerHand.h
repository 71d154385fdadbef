#pragma once
// The hospital's hand: doors (only with light: the flashlight on or the building lit),
// drawers, the safe, the way out with the master key, and the items: the flashlight, its
// batteries, the keys and the password papers. Progress is the share of the safe's code
// found (the card-owner facts join it with the computer).
#include <string>
#include <vector>

#include "game/core/GameEnums.h"
#include "game/items/PlayerHand.h"

namespace lurk {

class EndDoor;
class FlashlightController;
class GlowObject;
class HintView;
class Image;
class KeyboardHelper;
class THHospitalManager;

class HospitalPlayerHand : public PlayerHand {
 public:
  static constexpr int CARD_FACTS = 4;
  static constexpr float CARD_FACT_SHARE = 0.25f;
  enum class UserMethod { SAFEBOX_METHOD = 0, CARD_METHOD = 1 };

  // Editor-set.
  Handle<EndDoor> woodDoor;
  Handle<FlashlightController> flashlightController;
  float objectInteractionDistance = 1.8f;
  Handle<GlowObject> vaultGlow;
  std::vector<Handle<GlowObject>> batteries;
  Handle<HintView> passwordView;
  Handle<Image> flashlightBatteryIcon, flashlightButton;
  int doorFloorLockID = 1;
  int masterKeyLockID = 4;
  MinMaxRange skipRemaining{5, 10};
  Handle<MovableDoor> darkRoomDoor;
  Handle<GameObject> flashlightRenderer;
  Handle<THHospitalManager> enemyManager;
  Handle<KeyboardHelper> keyboardHelper;
  // The length of the safe's code; the hospital's level manager will own it.
  int maxDigits = 8;
  // The building's light level; the hospital's light controller will own it.
  LightLevel lightLevel = LightLevel::HIGH;

  // The level hub's hand when it is the hospital's (null otherwise).
  static HospitalPlayerHand* Current() { return dynamic_cast<HospitalPlayerHand*>(PlayerHand::Current()); }

  // Also gathers the batteries' glows when the scene names none.
  void Start() override;
  void UpdateInteraction(const glm::vec3& direction) override;
  float GetPercentComplete() const override;
  float GetRawPercentage() const override;

  bool HoldingFlashlight() const { return _holdingFlashlight; }
  bool InteractedWithSomething() const { return _interactedWithSomething; }
  LightLevel BuildingLightLevel() const { return lightLevel; }
  int MaxDigits() const { return maxDigits; }
  int DigitsCollected() const { return _digitsCollected; }
  // Keys held that open doors (the master key is not one of them).
  int DoorKeysHeld() const;

  void ForceFlashlightOnStart();
  UserMethod GetUserMethod() const;
  float GetPercentSafeBox() const;
  float GetPercentCard() const;
  std::string GetPasswordViewText() const;
  void SetPasswordViewText(const std::string& text);
  bool IsObjectLitBylight(const glm::vec3& pos) const;
  void AddMasterKey(int id);

 protected:
  void UpdateOutlineObjects(ObjectOutline& currentOutline) override;

 private:
  bool FlashlightLit() const;
  void UseDoorWithLight(MovableDoor& door);
  void UseItem(GameObject& hitObject);
  void TakeFlashlight(GameObject& item);
  void TakeKey(GameObject& item);
  void TakeBattery(GameObject& item);
  void TakePaper(GameObject& item);
  void UseSafeBox(GameObject& hitObject);
  void GiveFlashlight();
  void RemoveDrawerGlow(GameObject& item);

  std::vector<int> _cardOnwerInfos{0, 1, 2, 3};
  bool _foundBattery = false;
  bool _holdingFlashlight = false;
  bool _triedOpenDoorFloorWithoutSucess = false;
  bool _interactedWithSomething = false;
  int _digitsCollected = 0;
  std::string _passwordText;
};

}  // namespace lurk
