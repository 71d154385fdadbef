/*
 * Reads the logical inputs once a frame and hands them to the player's movement, look and items.
 * Awake gathers the panels, buttons and item controllers, and Start adds the machines and the
 * rig's camera, look and crouch. Update refreshes the status first, then the panels; an open
 * window zeroes the movement and look vectors and ends the frame there. Otherwise the one-shot and
 * held actions run, and the axes are written last. The touch controls' canvas group doubles as the
 * sign that no window is open, even when playing with keys.
 */
#include "game/player/StandardControls.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"
#include "game/items/FlashlightController.h"
#include "game/items/Lighter.h"
#include "game/world/BarCutter.h"
#include "game/items/HospitalPlayerHand.h"
#include "game/items/JerrycanBob.h"
#include "game/net/GameNetworking.h"
#include "game/net/Remote_OtherPlayerAnimatorBase.h"
#include "game/player/CameraLook.h"
#include "game/player/Crouch.h"
#include "game/player/HorrorLoader.h"
#include "game/player/PlayerInteractor.h"
#include "game/player/PlayerRig.h"
#include "game/player/RunLoader.h"
#include "game/player/SensitivitySlider.h"
#include "game/player/SimplePlayerMovement.h"
#include "game/world/BellButton.h"
#include "game/world/EndDoor.h"
#include "game/world/FuelButton.h"
#include "game/ui/SpinButton.h"

namespace lurk {

namespace {

// Gives null both when the object is missing and when it lacks the component, so callers have one
// case to test.
template <class T>
T* FindOn(const Scene& scene, const char* name) {
  GameObject* object = scene.Find(name, true);
  return object ? object->GetComponent<T>() : nullptr;
}

// A panel still fading, or visible but letting clicks through, does not count as shown; a missing
// one doesn't either.
bool FullyShown(const CanvasGroup* group) { return group && group->alpha >= 1 && group->blocksRaycasts; }

// A free cursor shows for the panels; looking around locks and hides it.
void SetCursorFree(bool free) {
  Input::SetCursorLockState(free ? CursorLockMode::None : CursorLockMode::Locked);
  Input::SetCursorVisible(free);
}

}  // namespace

void StandardControls::Awake() {
  if (GameSettings::IsHandheld()) {
    SetEnabled(false);
    return;
  }
  SetupFirst();
}

void StandardControls::Start() {
  Setup();
  SetCursorFree(false);
}

void StandardControls::SetupFirst() {
  const Scene& scene = gameObject().scene();
  touchControls = FindOn<CanvasGroup>(scene, "Touch Controls");
  // With both players' rigs in the scene, the one not played is switched off: take this rig's.
  if (!touchControls || !touchControls->gameObject().activeInHierarchy())
    if (Transform* own = transform().Find("Touch Controls")) touchControls = own->gameObject().GetComponent<CanvasGroup>();
  pauseMenu = FindOn<CanvasGroup>(scene, "Pause Menu");
  inventoryMenu = FindOn<CanvasGroup>(scene, "Inventory Menu");
  biteButton = FindOn<Image>(scene, "Bite Button");
  woundButton = FindOn<Image>(scene, "Wound Button");
  haltFarmButton = FindOn<Image>(scene, "Halt Button");
  farmReleaseButton = FindOn<Image>(scene, "Release Button");
  farmKeyCodeCanvasGroup = FindOn<CanvasGroup>(scene, "Key Code");
  horrorLoader = scene.FindObjectOfType<HorrorLoader>(true);
  remoteController = scene.FindObjectOfType<Remote_OtherPlayerAnimatorBase>(true);
  uiController = scene.FindObjectOfType<UiController>(true);
  runLoader = scene.FindObjectOfType<RunLoader>(true);
  // The same preference as for the touch controls: a run meter that is missing or inactive gives
  // way to one under this object. If there is none, the first find stays.
  if (!runLoader || !runLoader->gameObject().activeInHierarchy())
    if (RunLoader* own = gameObject().GetComponentInChildren<RunLoader>(true)) runLoader = own;
  flashlightController = scene.FindObjectOfType<FlashlightController>(true);
  lighter = scene.FindObjectOfType<Lighter>(true);
  cutButton = scene.FindObjectOfType<BarCutter>(true);
  spinButton = scene.FindObjectOfType<SpinButton>(true);
  lighterButton = FindOn<Image>(scene, "Lighter Button");
  if (haltFarmButton) endDoor = scene.FindObjectOfType<EndDoor>(true);
  isPlayerTwo = PlayerRig::IsSecondPlayer();
  // Only the group's alpha is cleared. UseFarmItem tests the image's enabled flag, so this does
  // not by itself stop the can from being put down.
  if (farmReleaseButton)
    if (auto* group = farmReleaseButton->gameObject().GetComponent<CanvasGroup>()) group->alpha = 0;
}

void StandardControls::Setup() {
  // The level's machines, found once every object of the scene exists.
  const Scene& scene = gameObject().scene();
  fuelButton = scene.FindObjectOfType<FuelButton>(true);
  bellButton = scene.FindObjectOfType<BellButton>(true);
  jerrycanBob = scene.FindObjectOfType<JerrycanBob>(true);
  if (Camera* camera = Camera::main()) cameraTransform = &camera->gameObject();
  // May still be null at this point; Update then asks the rig again each frame.
  cameraLook = PlayerRig::Look();
  if (SimplePlayerMovement* movement = PlayerRig::Movement()) crouch = movement->gameObject().GetComponent<Crouch>();
}

// One missing or switched-off group is enough to count as open. A scene without touch controls
// therefore reads as open all the time, and Update stops after the panels.
bool StandardControls::isWindowOpen() const {
  return !touchControls || !touchControls->blocksRaycasts || !touchControls->gameObject().activeInHierarchy();
}

// Moving replaces whatever status was set, while standing still clears only walking and running. A
// status such as climbing thus survives until the player moves.
void StandardControls::UpdateStatus() {
  const PlayerStatus status = PlayerRig::Status();
  if (SimplePlayerMovement::IsMoving())
    PlayerRig::SetStatus(runLoader && runLoader->running() ? PlayerStatus::RUNNING : PlayerStatus::WALKING);
  else if (status == PlayerStatus::WALKING || status == PlayerStatus::RUNNING)
    PlayerRig::SetStatus(PlayerStatus::IDLE);
}

// Returns whether a window is open after this frame's keys. A panel opens only from free play and
// closes only once fully shown, so a key can't stack one panel on another. Example: Esc with the
// inventory up finds a window open and the pause menu not shown, so the first branch fails and the
// second closes the inventory.
bool StandardControls::HandlePanels() {
  UiController* ui = uiController.Get();
  if (!ui) return isWindowOpen();
  const bool open = isWindowOpen();
  const bool cancel = Input::GetButtonDown("Cancel");
  const bool inventoryShown = FullyShown(inventoryMenu.Get());
  // A key whose panel the level lacks does nothing: hiding the controls for no panel would
  // leave the player with no way back. Esc also backs out of the inventory.
  if (cancel && pauseMenu && (!open || FullyShown(pauseMenu.Get()))) {
    // The controls and the panel toggle as a pair, since the controls' state is what decides
    // whether a window is open.
    ui->TogglePanel(touchControls.Get());
    ui->TogglePanel(pauseMenu.Get());
  } else if (((Input::GetButtonDown("Inventory") && inventoryMenu && (!open || inventoryShown)) ||
              (cancel && inventoryShown)) &&
             !isPlayerTwo) {
    ui->TogglePanel(touchControls.Get());
    ui->TogglePanel(inventoryMenu.Get());
  }
  // Asked again instead of returning `open`, because the toggles may have changed the answer.
  return isWindowOpen();
}

// A chain of priorities in which the first match takes the key: bite, wound, farm items,
// flashlight, lighter. An enabled wound button uses up the press even when there is no attack to
// start.
void StandardControls::UseItem() {
  if (biteButton && biteButton->enabled()) return;  // the monster player's bite comes with its avatar
  if (woundButton && woundButton->enabled()) {
    if (Remote_OtherPlayerAnimatorBase* attacks = remoteController.Get(); attacks && isPlayerTwo) attacks->AnnoyPlayer();
    return;
  }
  // The second player stops here, before UseFarmItem is called; the farm items, flashlight and
  // lighter belong to the first player.
  if (isPlayerTwo || UseFarmItem()) return;
  const HospitalPlayerHand* hand = HospitalPlayerHand::Current();
  // The flashlight may join the rig after the controls woke (a level that adds it later).
  if (!flashlightController) flashlightController = gameObject().scene().FindObjectOfType<FlashlightController>(true);
  if (flashlightController && hand && hand->HoldingFlashlight()) {
    flashlightController->Toggle();
    return;
  }
  if (Lighter* flame = lighter.Get(); flame && lighterButton && lighterButton->enabled()) flame->ToggleLighter();
}

// The flag records that the key took part in the hold. Without it, each frame with the key up
// would release a cutter that is being held through its on-screen button.
void StandardControls::HoldCutter() {
  BarCutter* cutter = cutButton.Get();
  if (!cutter) return;
  const Image* image = cutter->buttonImage.Get();
  const bool shown = cutter->gameObject().activeInHierarchy() && image && image->enabled();
  if (shown && Input::GetButton("Interact")) {
    // Press is sent only when no hold is running, not on every frame the key stays down.
    if (!cutter->Holding()) cutter->Press();
    _cuttingByKey = true;
  } else if (_cuttingByKey) {
    // Reached when the key goes up and also when the button disappears under a held key, so the
    // hold can't outlast the button.
    _cuttingByKey = false;
    if (cutter->Holding()) cutter->Release();
  }
}

// Works like HoldCutter but without asking for the current state: rotation is switched on every
// frame while held, and the flag makes sure it is switched off just once.
void StandardControls::HoldSpinButton() {
  SpinButton* spin = spinButton.Get();
  if (!spin) return;
  if (spin->enabled() && spin->gameObject().activeInHierarchy() && Input::GetButton("Interact")) {
    spin->SetRotating(true);
    _spinningByKey = true;
  } else if (_spinningByKey) {
    _spinningByKey = false;
    spin->SetRotating(false);
  }
}

// A carried can is put down first; otherwise the bell's remote rings when its button is up.
bool StandardControls::UseFarmItem() {
  // True means the press is used up and UseItem goes no further. A carried can whose release
  // button is off does not block the bell.
  JerrycanBob* can = jerrycanBob.Get();
  if (can && can->Carried() && farmReleaseButton && farmReleaseButton->enabled()) {
    can->StartThrowAnimation();
    return true;
  }
  BellButton* bell = bellButton.Get();
  const Image* bellImage = bell ? bell->gameObject().GetComponent<Image>() : nullptr;
  // With no usable bell the press is passed back, which lets the same key reach the flashlight or
  // lighter.
  if (!bellImage || !bellImage->enabled() || !bell->gameObject().activeInHierarchy() || !bell->Interactable()) return false;
  bell->PlayBell();
  return true;
}

// Holding "Interact" at the car's cap pours, as holding its on-screen button does.
void StandardControls::UpdateFuelButton() {
  // Pouring starts on the press itself, so a key already held on arrival at the cap does nothing
  // until it is pressed again.
  FuelButton* fuel = fuelButton.Get();
  if (!fuel) return;
  if (Input::GetButtonDown("Interact") && fuel->Shown()) {
    fuel->Press();
    // Read back after Press: if the press didn't take, there is no hold to release later.
    _pouringByKey = fuel->Holding();
  } else if (_pouringByKey && !Input::GetButton("Interact")) {
    _pouringByKey = false;
    fuel->Release();
  }
}

void StandardControls::Update() {
  const GenericManager* hub = PlayerRig::Hub();
  if (hub && hub->PlayerAlreadyWon) return;
  SimplePlayerMovement* movement = PlayerRig::Movement();
  CameraLook* look = cameraLook ? cameraLook.Get() : PlayerRig::Look();
  // Runs before the panels can end the frame, so a walking status still falls back to idle behind
  // an open window.
  UpdateStatus();
  if (HandlePanels()) {
    // The vectors keep their last value until written, so a direction held while the panel opened
    // would otherwise go on walking and turning the player.
    if (movement) movement->inputVector = glm::vec2(0);
    if (look) look->lookVector = glm::vec2(0);
    SetCursorFree(true);
    return;
  }
  // The farm's key code panel wants the cursor but leaves the body free to walk.
  const bool keyCodeShown = FullyShown(farmKeyCodeCanvasGroup.Get());
  SetCursorFree(keyCodeShown);
  // While the key code panel is up, the press is not passed to the world; the held actions below
  // still see the key.
  if (!keyCodeShown && Input::GetButtonDown("Interact")) {
    PlayerInteractor* hand = PlayerRig::Interactor();
    if (hand && cameraTransform) hand->UpdateInteraction(cameraTransform->transform().forward());
  }
  // Tests the held state, not the press, so the key may already be down when the halt button
  // appears.
  if (Input::GetButton("Interact") && haltFarmButton && haltFarmButton->enabled() && endDoor &&
      !(hub && hub->PlayerAlreadyWon))
    endDoor->PlayerWin();
  UpdateFuelButton();
  HoldCutter();
  HoldSpinButton();
  if (Input::GetButtonDown("Use")) UseItem();
  if (Input::GetButtonDown("Run")) {
    // For the second player online, a ready horror takes the key; when it isn't ready the press
    // falls through to the run meter. One press never starts both.
    if (isPlayerTwo && GameNetworking::HorrificOnline() && horrorLoader && horrorLoader->CanHorror()) {
      horrorLoader->Reload();
    } else if (runLoader && runLoader->CanRun()) {
      runLoader->BeginRun();
    }
  }
  if (!isPlayerTwo && Input::GetButtonDown("Crouch") && crouch) crouch->ToggleCrouch();
  // Keys at (1, 1) have length 1.41 and become (0.71, 0.71), so diagonals are no faster. If the
  // raw axes match the stick, its push is put back: (0, 0.5) is normalized to (0, 1), then scaled
  // by 0.5. The cap at 1 covers a stick reporting a longer diagonal.
  glm::vec2 move(Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical"));
  const glm::vec2 padMove(Input::GetAxisStick("Horizontal"), Input::GetAxisStick("Vertical"));
  const float length = glm::length(move);
  // The threshold also keeps a zero vector from being divided by its own length.
  move = length > MIN_MOVE_LENGTH ? move / length : glm::vec2(0);
  // Keys (and posted axis values) walk at full speed; the stick alone walks as far as it is pushed.
  if (glm::length(move * length - padMove) <= MIN_MOVE_LENGTH) move *= std::min(glm::length(padMove), 1.0f);
  if (movement) movement->inputVector = move;
  const float sensitivity = SensitivitySlider::ValueOf(sensitivitySlider.Get());
  const GameSettings* settings = GameSettings::Instance.Get();
  // The stick gives a turning rate, hence the frame time: fully over at the default setting, a
  // frame of 1/60 s adds 150 / 60 = 2.5. The ratio scales that up or down with the player's
  // setting.
  const float stick = STICK_LOOK_SPEED * Time::deltaTime() *
                      static_cast<float>(settings ? settings->StickSensitivity() : GameSettings::DEFAULT_STICK_SENSITIVITY) /
                      GameSettings::DEFAULT_STICK_SENSITIVITY;
  // Mouse and stick are summed, so both can turn the look in one frame. The slider's sensitivity
  // applies to the mouse part alone.
  if (look)
    look->lookVector = glm::vec2(Input::GetAxisRaw("Mouse X"), Input::GetAxisRaw("Mouse Y")) * sensitivity * MOUSE_LOOK_SCALE +
                       glm::vec2(Input::GetAxisRaw("Look X"), Input::GetAxisRaw("Look Y")) * stick;
}

}  // namespace lurk
