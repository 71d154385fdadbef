#pragma once
// What every level's hand shares: the keys held, the locked-door rule, pick-ups through the
// synced item disabler, the outline highlights of takeable objects (refreshed every
// `outlineUpdateDelay` seconds) and the level progress it reports to the tension manager.
#include <vector>

#include "engine/core/Handle.h"
#include "game/core/MinMaxRange.h"
#include "game/items/SimplePlayerHand.h"

namespace lurk {

class AudioSource;
class InventoryMenu;
class MovableDoor;
class ObjectOutline;
class UnlockButtonEnabler;

class PlayerHand : public SimplePlayerHand {
 public:
  std::vector<int> ids;
  MinMaxRange percentCompleteClampRange{0.05f, 0.95f};
  Handle<UnlockButtonEnabler> unlockButtonEnabler;  // the unlock control now shown
  // Editor-set.
  float outlineShowDistance = 2.5f;
  float outlineUpdateDelay = 0.1f;
  std::vector<Handle<ObjectOutline>> glowObjects;
  Handle<AudioSource> audioSource;  // the pick-up sound

  virtual float GetPercentComplete() const = 0;
  virtual float GetRawPercentage() const = 0;

  // The level hub's hand when it is one of these (null otherwise).
  static PlayerHand* Current();

  void AddKey(int id);
  bool IsHoldingKey(int id) const;
  void UnlockInRangeDoor();
  static void RemoveGlow(GameObject* obj);

  // Without outlines set in the scene, the hand manages every outline of the scene (the
  // level's items are built with it, so the scene cannot name them one by one).
  void Start() override;
  void Update() override;

 protected:
  virtual void UpdateOutlineObjects(ObjectOutline& currentOutline);
  // Whether the outlined object lies within `distance` (horizontally) of the hand.
  bool WithinShowDistance(const ObjectOutline& outline, float distance) const;
  // Unlocked: open or close; locked with its key: unlock; locked without: rattle and hint.
  void UseDoor(MovableDoor& door);
  // Switches the taken item off for both players and plays the pick-up sound.
  void PickUp(GameObject& item);
  // The item a hit collider belongs to: the topmost of its ancestors that carry its tag.
  static GameObject& ItemOf(GameObject& hit);
  InventoryMenu* Inventory() const;
  static void ShowHint(const char* id);

 private:
  float _timer = 0;
};

}  // namespace lurk
