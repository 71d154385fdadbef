#pragma once
// The car's fuel cap, an on-screen button (or the "Interact" key while it shows): held with a
// jerrycan, it pours after a moment and the gauge rises to the next third; there the can is
// used up, and after the third can the flap closes and the car can be entered. Pressing opens
// the flap the first time. A used-up can pours nothing: the gauge stops at the third reached.
#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/PointerHandlers.h"

namespace lurk {

class AudioSource;
class GameObject;
class Image;
class JerrycanBob;
class MuteDoor;

class FuelButton : public Behaviour, public PointerDownHandler, public PointerUpHandler {
 public:
  static constexpr int LEVELS = 3;
  static constexpr const char* MORE_FUEL_HINT = "need_more_fuel";
  static constexpr float MORE_FUEL_HINT_DELAY = 0.5f;

  // Editor-set.
  Handle<AudioSource> audioSource;
  Color emptyColor{0.8f, 0.2f, 0.1f, 1}, fullColor{0.3f, 0.9f, 0.3f, 1};
  float delayToStartFill = 0.6f;
  float fillerMaxSize = 300;
  float increaseSpeed = 40;  // gauge height per second
  Handle<GameObject> carEnterTrigger;
  Handle<Image> fillerImg, markerImg;
  Handle<JerrycanBob> holdingObject;
  Handle<lurk::MuteDoor> fuelDoor;
  Handle<GameObject> outline;
  Handle<Image> buttonImage;  // the button itself: shown while the player stands at the cap with a can
  Handle<Image> haltButton;   // the car's drive-away button, shown inside the car
  // Within this horizontal distance of the flap (or of the seat, once switched on) the player
  // is at the cap (in the seat), as the level's volumes may also say; 0: the volumes only.
  float reach = 1.8f;

  bool Holding() const { return _holding; }
  bool Shown() const;
  int CurrentTargetLevel() const { return _currentTargetLevel; }
  float Progress() const { return _progress; }
  float GetProgress() const { return fillerMaxSize > 0 ? _progress / fillerMaxSize : 0; }
  float Target() const { return fillerMaxSize / LEVELS * static_cast<float>(_currentTargetLevel + 1); }

  void Press();
  void Release();
  // The cap's volume: the button is offered while the player stands there carrying a can
  // (the volume may stay switched on; a player without a can sees nothing).
  void SetShown(bool shown);
  // The car's seat: the drive-away button shows there once the tank is full.
  void SetCarButtonShown(bool shown);

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  bool CarryingCan() const;
  void Milestone();
  void StopPouring();
  void PlaceMarker();
  void ShowButtons();
  bool PlayerNear(const GameObject& place) const;

  bool _holding = false;
  bool _atCap = false;   // the player stands in the cap's volume
  bool _inSeat = false;  // the player stands in the seat's volume
  bool _firstHold = true;
  float _progress = 0;
  float _timer = 0;
  int _currentTargetLevel = 0;
};

}  // namespace lurk
