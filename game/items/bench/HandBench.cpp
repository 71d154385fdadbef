// One frame of the hand, the doors and the glow in the hospital: the scene from the
// repository's content with the flashlight lit, the player walking and turning through ward 1;
// each frame the hand refreshes every outline (no refresh delay, the worst case), uses what
// lies ahead, and every door, drawer, glow and the flashlight run their frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Preferences.h"
#include "game/GameComponents.h"
#include "game/core/GenericManager.h"
#include "game/items/FlashlightController.h"
#include "game/items/GlowObject.h"
#include "game/items/HospitalPlayerHand.h"
#include "game/items/LitInteractionObjects.h"
#include "game/player/CameraLook.h"
#include "game/world/Drawer.h"
#include "game/world/MovableDoor.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class T>
void Collect(const lurk::Scene& scene, std::vector<lurk::Behaviour*>& out) {
  for (T* t : scene.FindObjectsOfType<T>()) out.push_back(t);
}

}  // namespace

int main() {
  using namespace lurk;
  if (const char* root = std::getenv("LURK_SOURCE_DIR")) SceneManager::SetContentRoot(std::string(root) + "/content");
  Preferences preferences("/tmp/lurk-hand-bench-prefs");
  InstallGame(ComponentRegistry::Global(), preferences);
  DeviceInfo::Current().SetDeviceType(DeviceType::Desktop);
  Time::SetFixedDeltaTime(1.0f / 60);

  Engine engine;
  PhysicsSystem physics;
  NavSystem nav;
  std::string error;
  if (!SceneManager::LoadNow("hospital", error)) {
    std::fprintf(stderr, "hand_bench: %s\n", error.c_str());
    return 1;
  }
  engine.Tick(1.0f / 60);
  GenericManager* hub = GenericManager::Instance.Get();
  HospitalPlayerHand* hand = HospitalPlayerHand::Current();
  CameraLook* look = hub ? hub->camLook.Get() : nullptr;
  if (!hand || !look || !hand->flashlightController) {
    std::fprintf(stderr, "hand_bench: the hospital lacks its hand or flashlight\n");
    return 1;
  }
  if (GameObject* tension = engine.ActiveScene().Find("Tension")) tension->SetActive(false);
  hand->ForceFlashlightOnStart();
  hand->flashlightController->ResetTo(true);
  hand->flashlightController->batteryDecrement = 0;
  hand->outlineUpdateDelay = 0;
  InputEvent walk;
  walk.type = InputEvent::Type::KeyDown;
  walk.key = KeyCode::W;
  Input::state().Apply(walk);
  for (int i = 0; i < 30; ++i) engine.Tick(1.0f / 60);

  const Scene& scene = engine.ActiveScene();
  std::vector<Behaviour*> behaviours{hand};
  Collect<MovableDoor>(scene, behaviours);
  Collect<Drawer>(scene, behaviours);
  Collect<GlowObject>(scene, behaviours);
  Collect<LitInteractionObjects>(scene, behaviours);
  behaviours.push_back(hand->flashlightController.Get());
  const Transform& camera = hand->camTransform->transform();
  std::vector<double> us;
  for (int batch = 0; batch < 100; ++batch) {
    // The player walks on and turns between batches, so the rays and outlines change.
    look->rotationX += 7;
    look->UpdateTransformRotations();
    engine.Tick(1.0f / 60);
    const auto t0 = Clock::now();
    for (int frame = 0; frame < 50; ++frame) {
      for (Behaviour* b : behaviours) {
        b->FixedUpdate();
        b->Update();
        b->LateUpdate();
      }
      hand->UpdateInteraction(camera.forward());
    }
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / 50);
  }
  std::sort(us.begin(), us.end());
  std::printf("hand_frame_us: %.2f us\n", us[us.size() / 2]);
  return 0;
}
