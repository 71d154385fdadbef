#pragma once
// The hospital's hand: doors (only with light: the flashlight on or the building lit),
// drawers, the safe, the two ways out (the master key's and the validated card's), the fuse
// box, the computer, the boarded doors, and the items: the flashlight, its batteries, the
// keys, the password papers, the access card, its owner's facts and the crowbar. Progress is
// the larger of the share of the safe's code found and the share of the card's facts.
#include <string>
#include <vector>

#include "game/core/GameEnums.h"
#include "game/items/PlayerHand.h"

namespace lurk {

class BoardBarrier;
class Computer;
class Crowbar;
class EndDoor;
class FlashlightController;
class FuseBox;
class GlowObject;
class HintView;
class Image;
class KeyboardHelper;
class LightController;
class SecurityCard;
class THHospitalManager;

class HospitalPlayerHand : public PlayerHand {
 public:
  static constexpr int CARD_FACTS = 4;
  static constexpr float CARD_FACT_SHARE = 0.25f;
  enum class UserMethod { SAFEBOX_METHOD = 0, CARD_METHOD = 1 };

  // The papers after which the power fails for good, in hard mode and otherwise.
  static constexpr int POWER_BREAK_PAPERS_HARD = 5;
  static constexpr int POWER_BREAK_PAPERS = 7;

  // Editor-set. The level builder places the computer, the fuse box, the card's exit and the
  // boards, so empty fields are found in the scene at start.
  Handle<EndDoor> woodDoor, electronicDoor;
  Handle<lurk::Computer> computer;
  Handle<lurk::Crowbar> crowBar;
  Handle<lurk::FuseBox> fuseBox;
  Handle<lurk::SecurityCard> securityCard;
  Handle<lurk::LightController> lightController;
  std::vector<Handle<GlowObject>> boardBarriersGlow, infoCollectors;
  std::vector<Handle<ObjectOutline>> boardBarriersOutline;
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
  // The building's light level when the level has no light controller.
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
  bool HoldingCrowbar() const { return _holdingCrowbar; }
  bool GotCard() const { return _gotCard; }
  bool CardReady() const { return _cardReady; }
  LightLevel BuildingLightLevel() const;
  // Keys held that open doors (the master key is not one of them).
  int DoorKeysHeld() const;

  void ForceFlashlightOnStart();
  // The computer has read the card: the owner's facts can be collected.
  void AllowInfoCollectors();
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
  void UseDoorComputer();
  void UseFuseBox(GameObject& hitObject);
  void TakeInfo(GameObject& item);
  void TakeCard(GameObject& item);
  void TakeCrowbar(GameObject& item);
  void UseBoardBarrier(GameObject& hitObject);
  void FindLevelPieces();
  void GiveFlashlight();
  void RemoveDrawerGlow(GameObject& item);

  std::vector<int> _cardOnwerInfos{0, 1, 2, 3};
  bool _foundBattery = false;
  bool _holdingFlashlight = false;
  bool _triedOpenDoorFloorWithoutSucess = false;
  bool _interactedWithSomething = false;
  bool _holdingCrowbar = false;
  bool _gotCard = false;
  bool _cardReady = false;
  int _digitsCollected = 0;
  std::string _passwordText;
};

}  // namespace lurk
