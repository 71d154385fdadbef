#include "game/player/StandardControls.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"
#include "game/net/GameNetworking.h"
#include "game/player/CameraLook.h"
#include "game/player/Crouch.h"
#include "game/player/HorrorLoader.h"
#include "game/player/PlayerInteractor.h"
#include "game/player/PlayerRig.h"
#include "game/player/RunLoader.h"
#include "game/player/SensitivitySlider.h"
#include "game/player/SimplePlayerMovement.h"

namespace lurk {

namespace {

template <class T>
T* FindOn(const Scene& scene, const char* name) {
  GameObject* object = scene.Find(name, true);
  return object ? object->GetComponent<T>() : nullptr;
}

bool FullyShown(const CanvasGroup* group) { return group && group->alpha >= 1 && group->blocksRaycasts; }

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
  Input::SetCursorLockState(CursorLockMode::Locked);
  Input::SetCursorVisible(false);
}

void StandardControls::SetupFirst() {
  const Scene& scene = gameObject().scene();
  touchControls = FindOn<CanvasGroup>(scene, "Touch Controls");
  pauseMenu = FindOn<CanvasGroup>(scene, "Pause Menu");
  inventoryMenu = FindOn<CanvasGroup>(scene, "Inventory Menu");
  biteButton = FindOn<Image>(scene, "Bite Button");
  woundButton = FindOn<Image>(scene, "Wound Button");
  haltFarmButton = FindOn<Image>(scene, "Halt Button");
  farmReleaseButton = FindOn<Image>(scene, "Release Button");
  farmKeyCodeCanvasGroup = FindOn<CanvasGroup>(scene, "Key Code");
  horrorLoader = scene.FindObjectOfType<HorrorLoader>(true);
  uiController = scene.FindObjectOfType<UiController>(true);
  runLoader = scene.FindObjectOfType<RunLoader>(true);
  isPlayerTwo = PlayerRig::IsSecondPlayer();
  if (farmReleaseButton)
    if (auto* group = farmReleaseButton->gameObject().GetComponent<CanvasGroup>()) group->alpha = 0;
}

void StandardControls::Setup() {
  if (Camera* camera = Camera::main()) cameraTransform = &camera->gameObject();
  cameraLook = PlayerRig::Look();
  if (SimplePlayerMovement* movement = PlayerRig::Movement()) crouch = movement->gameObject().GetComponent<Crouch>();
  if (GenericManager* hub = PlayerRig::Hub(); hub && !sensitivitySlider) sensitivitySlider = hub->sensitivitySlider.Get();
}

bool StandardControls::isWindowOpen() const {
  return !touchControls || !touchControls->blocksRaycasts || !touchControls->gameObject().activeInHierarchy();
}

void StandardControls::UpdateStatus() {
  const PlayerStatus status = PlayerRig::Status();
  if (SimplePlayerMovement::IsMoving())
    PlayerRig::SetStatus(runLoader && runLoader->running() ? PlayerStatus::RUNNING : PlayerStatus::WALKING);
  else if (status == PlayerStatus::WALKING || status == PlayerStatus::RUNNING)
    PlayerRig::SetStatus(PlayerStatus::IDLE);
}

bool StandardControls::HandlePanels() {
  UiController* ui = uiController.Get();
  if (!ui) return isWindowOpen();
  const bool open = isWindowOpen();
  if (Input::GetButtonDown("Cancel") && (!open || FullyShown(pauseMenu.Get()))) {
    ui->TogglePanel(touchControls.Get());
    ui->TogglePanel(pauseMenu.Get());
  } else if (Input::GetButtonDown("Inventory") && (!open || FullyShown(inventoryMenu.Get())) && !isPlayerTwo) {
    ui->TogglePanel(touchControls.Get());
    ui->TogglePanel(inventoryMenu.Get());
  }
  return isWindowOpen();
}

void StandardControls::Update() {
  const GenericManager* hub = PlayerRig::Hub();
  if (hub && hub->PlayerAlreadyWon) return;
  SimplePlayerMovement* movement = PlayerRig::Movement();
  CameraLook* look = cameraLook ? cameraLook.Get() : PlayerRig::Look();
  UpdateStatus();
  if (HandlePanels()) {
    if (movement) movement->inputVector = glm::vec2(0);
    if (look) look->lookVector = glm::vec2(0);
    Input::SetCursorLockState(CursorLockMode::None);
    Input::SetCursorVisible(true);
    return;
  }
  Input::SetCursorLockState(CursorLockMode::Locked);
  Input::SetCursorVisible(false);
  if (FullyShown(farmKeyCodeCanvasGroup.Get())) {
    Input::SetCursorLockState(CursorLockMode::None);
    Input::SetCursorVisible(true);
  } else if (Input::GetButtonDown("Interact")) {
    PlayerInteractor* hand = PlayerRig::Interactor();
    if (hand && cameraTransform) hand->UpdateInteraction(cameraTransform->transform().forward());
  }
  if (Input::GetButtonDown("Run")) {
    if (isPlayerTwo && GameNetworking::HorrificOnline() && horrorLoader && horrorLoader->CanHorror()) {
      horrorLoader->Reload();
    } else if (runLoader && runLoader->CanRun()) {
      runLoader->BeginRun();
    }
  }
  if (!isPlayerTwo && Input::GetButtonDown("Crouch") && crouch) crouch->ToggleCrouch();
  glm::vec2 move(Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical"));
  const float length = std::sqrt(move.x * move.x + move.y * move.y);
  move = length > MIN_MOVE_LENGTH ? move / length : glm::vec2(0);
  if (movement) movement->inputVector = move;
  const float sensitivity = sensitivitySlider ? sensitivitySlider->Value()
                                              : static_cast<float>(SensitivitySlider::DEFAULT_SENSITIVITY);
  if (look) look->lookVector = glm::vec2(Input::GetAxisRaw("Mouse X"), Input::GetAxisRaw("Mouse Y")) * sensitivity * MOUSE_LOOK_SCALE;
}

}  // namespace lurk
