#pragma once
// Keyboard and mouse on desktops: maps the logical inputs to movement, look, the run meter,
// crouch, interaction and the pause and inventory panels, and keeps the walking status.
// The level's hub enables it on desktop and console devices and hides the touch controls.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class BarCutter;
class BellButton;
class CameraLook;
class CanvasGroup;
class Crouch;
class EndDoor;
class FlashlightController;
class FuelButton;
class GameObject;
class HorrorLoader;
class Remote_OtherPlayerAnimatorBase;
class Image;
class JerrycanBob;
class Lighter;
class RunLoader;
class SensitivitySlider;
class SpinButton;
class UiController;

class StandardControls : public Behaviour {
 public:
  static constexpr float MOUSE_LOOK_SCALE = 0.25f * 4.5f;
  // The right stick fully over turns this many degrees a second at its middle sensitivity.
  static constexpr float STICK_LOOK_SPEED = 150;
  static constexpr float MIN_MOVE_LENGTH = 0.00001f;

  Handle<CanvasGroup> touchControls;
  Handle<CanvasGroup> pauseMenu;
  Handle<CanvasGroup> inventoryMenu;
  Handle<CanvasGroup> farmKeyCodeCanvasGroup;
  Handle<Image> lighterButton;
  Handle<Image> biteButton;
  Handle<Image> woundButton;
  Handle<Image> haltFarmButton;
  Handle<Image> farmReleaseButton;
  Handle<CameraLook> cameraLook;
  Handle<GameObject> cameraTransform;
  Handle<HorrorLoader> horrorLoader;
  Handle<Remote_OtherPlayerAnimatorBase> remoteController;  // the monster player's attacks
  Handle<RunLoader> runLoader;
  Handle<UiController> uiController;
  Handle<Crouch> crouch;
  Handle<FlashlightController> flashlightController;
  Handle<Lighter> lighter;           // the tunnels' lighter, toggled while its button shows
  Handle<BarCutter> cutButton;       // the tunnels' saw, held with "Interact" while it shows
  Handle<SpinButton> spinButton;     // the farm's screws, turned with "Interact" while it shows
  Handle<EndDoor> endDoor;  // the farm's way out, used by holding "Interact" on its halt button
  // The farm's machines: "Interact" pours at the car's cap, "Use" rings the bell or puts the can down.
  Handle<FuelButton> fuelButton;
  Handle<BellButton> bellButton;
  Handle<JerrycanBob> jerrycanBob;
  Handle<SensitivitySlider> sensitivitySlider;
  bool isPlayerTwo = false;

  void SetupFirst();
  void Setup();
  bool isWindowOpen() const;

  // Desktop and console devices only: sets itself up; on a handheld it switches itself off.
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void UpdateStatus();
  bool HandlePanels();
  void UseItem();
  bool UseFarmItem();
  void UpdateFuelButton();

  bool _pouringByKey = false;  // the fuel cap is held through "Interact", not its button
  void HoldCutter();
  void HoldSpinButton();
  bool _cuttingByKey = false;
  bool _spinningByKey = false;
};

}  // namespace lurk
