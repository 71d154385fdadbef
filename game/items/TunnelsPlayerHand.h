#pragma once
// The tunnels' hand: doors and keys, the lighter and its gas refills, the saw for the bars,
// the valve and the oil for the end door, the telephone that calls the train, and the
// elevator's call button. There is no distance or outline gate: the ray's three metres
// decide. Progress is the share of the level's eleven interactions done. In a one-player game
// the hand also runs the train: the countdown after the call and its arrival at the platform.
#include <string>
#include <vector>

#include "game/items/PlayerHand.h"

namespace lurk {

class Animator;
class BarCutter;
class CanvasGroup;
class ElevatorSwitch;
class GlowObject;
class Image;
class Label;
class Lighter;
class LighterBatteryIndicator;
class Remote_Train;
class THTunnelsManager;
class TunnelsInventoryMenu;

class TunnelsPlayerHand : public PlayerHand {
 public:
  static constexpr int TOTAL_INTERACTIONS = 11;
  static constexpr float PHONE_FADE_SPEED = 2.5f;
  static constexpr float PHONE_CALL_SECONDS = 5;

  // Editor-set.
  Handle<Remote_Train> remoteTrain;
  Handle<Lighter> lighterObj;
  Handle<LighterBatteryIndicator> lighterBatteryIndicator;
  Handle<BarCutter> barCutter;
  Handle<ElevatorSwitch> elevatorSwitch;
  Handle<Animator> endDoorAnimation;
  Handle<AudioSource> endDoorAudioSource, trainAudioSource;
  Handle<GameObject> sawTrigger, barMessager, valveAdder;
  Handle<GameObject> trainObj;
  Handle<CanvasGroup> trainArrivalCanvasGroup;
  std::vector<Handle<GlowObject>> batteries;
  Handle<Label> trainArrival;
  Handle<THTunnelsManager> tunnelsManager;
  int trainDelay = 60;
  float lighterRange = 4;
  float trainSlowSpeed = 0.1f;
  float trainStart = 0;
  float trainTarget = 0;
  float trainSpeed = 0.1f;
  float delay = 1;
  Handle<Image> lighterImage, lighterBlackImage;

  static TunnelsPlayerHand* Current() { return dynamic_cast<TunnelsPlayerHand*>(PlayerHand::Current()); }

  void Start() override;
  void UpdateInteraction(const glm::vec3& direction) override;
  float GetPercentComplete() const override;
  float GetRawPercentage() const override;

  int InteractionCount() const { return _interactionCount; }
  bool HoldingSaw = false;
  bool HoldingValve() const { return _holdingValve; }
  bool PhoneUsed() const { return _phoneUsed; }
  bool FoundLighter() const;
  // Seconds left of the one-player countdown to the train (0 before the call and after it).
  float TrainCountdown() const { return _countdown; }

  void ResetTrain();
  void DoorUnlockAnimation();
  // The train comes in to the platform and stops: the sound fades as it slows.
  Routine TrainArrival();
  // The call on the telephone, the hard phase and (alone) the countdown to the train.
  Routine PhoneAnim();
  void AddAll();
  bool IsDone() const;
  bool IsObjectLitBylight(const glm::vec3& pos) const;
  // The countdown label's text: whole seconds, halves to even, never negative.
  static std::string CountdownText(float remaining);

 protected:
  void UpdateOutlineObjects(ObjectOutline& currentOutline) override;

 private:
  TunnelsInventoryMenu* TunnelsInventory() const;
  void Count() { ++_interactionCount; }
  void UseValveAdder(GameObject& hitObject);
  void UseTelephone(GameObject& hitObject);
  void TakeLighter(GameObject& item);
  void TakeBattery(GameObject& item);
  void SetSyncedActive(GameObject* object, bool active);

  int _interactionCount = 0;
  bool _foundBattery = false;
  bool _holdingValve = false;
  bool _holdingOil = false;
  bool _phoneUsed = false;
  bool _oilUsed = false;
  float _countdown = 0;
};

}  // namespace lurk
