#pragma once
// The farm's hand: doors (the farmhouse's takes the house key), the barn's sliding door (once
// its padlock is open), the trapdoor, drawers and the safe box, and the items: the house key,
// the note pad that tells where it is, the hammer, the pliers, the screwdriver, the bell's
// remote control and the jerrycans. A key hidden low is within reach only crouching. Progress
// is the fuel in the car.
#include "engine/core/Handle.h"
#include "game/items/PlayerHand.h"

namespace lurk {

class Crouch;
class FarmLevelManager;
class FuelButton;
class GlowObject;
class Image;
class JerrycanBob;
class Rain;
class ScrewRotator;
class ShedLightToggle;
class WoodLocker;

class FarmPlayerHand : public PlayerHand {
 public:
  int holdingJerrycanId = 0;  // the TagID of the can in hand, 0 for none
  // Editor-set.
  Handle<lurk::Crouch> crouch;
  Handle<lurk::FarmLevelManager> farmLevelManager;
  float hatchInteractionDistance = 3;
  float hiddenKeyOutlineSeeDistance = 1.5f;
  float objectInteractionDistance = 2.2f;
  Handle<lurk::FuelButton> fuelButton;
  Handle<GameObject> bloknotObj;
  Handle<Image> controlImage;  // the bell's on-screen button
  Handle<GlowObject> carFuelGlow;
  Handle<lurk::JerrycanBob> jerrycanBob;
  Handle<ObjectOutline> bloknotOutline, carFuelOutline;
  Handle<lurk::Rain> rain;
  Handle<lurk::WoodLocker> woodLocker;
  Handle<ScrewRotator> screwA, screwB;
  Handle<lurk::ShedLightToggle> shedLightToggle;

  static FarmPlayerHand* Current() { return dynamic_cast<FarmPlayerHand*>(PlayerHand::Current()); }

  bool HoldingHammer() const { return _holdingHammer; }
  bool HoldingScrewdriver() const { return _holdingScrewdriver; }
  bool HoldingGripper() const { return _holdingGripper; }
  bool FoundKeyHint() const { return _foundKeyHint; }
  bool HoldingRemote() const { return _holdingRemote; }
  // Used up: the power box keeps the gripper, the trapdoor the screwdriver.
  void DropGripper();
  void DropScrewdriver();

  void UpdateInteraction(const glm::vec3& direction) override;
  float GetPercentComplete() const override;
  float GetRawPercentage() const override;
  void InteractBloknot();

  void Start() override;

 protected:
  void UpdateOutlineObjects(ObjectOutline& currentOutline) override;

 private:
  bool UseFixture(GameObject& hitObject);
  void UseItem(GameObject& hitObject);
  void TakeJerrycan(GameObject& hitObject);
  void UseWoodLocker(GameObject& hitObject);
  bool FullyCrouched() const;

  bool _holdingHammer = false;
  bool _holdingScrewdriver = false;
  bool _holdingGripper = false;
  bool _holdingRemote = false;
  bool _foundKeyHint = false;
  bool _displayedJerrycanMessage = false;
};

}  // namespace lurk
