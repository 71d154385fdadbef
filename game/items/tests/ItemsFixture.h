#pragma once
// The first player's rig with the hospital's hand, its inventory panel (from its prefab), the
// held flashlight (from its prefab) and the glow pulse; tests add tables, items and doors in
// front of the player, who stands at the origin facing +Z.
#include <string>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/items/FlashlightController.h"
#include "game/items/GlowObject.h"
#include "game/items/HospitalInventoryMenu.h"
#include "game/items/HospitalPlayerHand.h"
#include "game/items/LitInteractionObjects.h"
#include "game/items/ObjectOutline.h"
#include "game/levels/TagID.h"
#include "game/monster/THManagerBase.h"
#include "game/player/StandardControls.h"
#include "game/player/tests/PlayerFixture.h"
#include "game/world/MovableDoor.h"

namespace lurk {

class ItemsTest : public PlayerTest {
 protected:
  static constexpr const char* CAMERA = "Player Rig/Player/Crouch Pivot/Head/Bob Pivot/Shake Pivot/Camera";

  void BuildItems() {
    BuildLevel();
    camera = scene().Find(CAMERA);
    GameObject* handObject = scene().Find(std::string(CAMERA) + "/Hand");
    hand = handObject->AddComponent<HospitalPlayerHand>();
    hand->camTransform = camera;
    hand->outlineUpdateDelay = 0;
    hub->playerHand = hand;
    std::string error;
    GameObject* panel = InstantiatePrefab("inventory_menu", nullptr, error);
    ASSERT_NE(panel, nullptr) << error;
    inventory = panel->GetComponent<HospitalInventoryMenu>();
    hub->inventoryMenu = inventory;
    GameObject* held = InstantiatePrefab("held_flashlight", &rig->transform(), error);
    ASSERT_NE(held, nullptr) << error;
    flashlight = held->GetComponent<FlashlightController>();
    flashlight->camTransform = scene().Find("Player Rig/Player/Crouch Pivot/Head");
    flashlight->crouch = crouch;
    beam = held->GetComponentInChildren<Light>(true);
    hand->flashlightController = flashlight;
    hand->flashlightRenderer = held;
    pulse = Make<LitInteractionObjects>("Glow Pulse");
    // In a scene file every piece exists when the controls wake; here the panel and the
    // flashlight came after the rig.
    rig->GetComponent<StandardControls>()->SetupFirst();
  }

  // An item prefab on a table 1.2 m ahead (its top at 0.8 m), optionally with its identifier.
  GameObject* PlaceItem(const std::string& prefab, glm::vec3 at = {0, 0.8f, 1.2f}, int id = -1) {
    if (!table) table = Box("Table", {0, 0.4f, 1.2f}, {1.2f, 0.8f, 0.6f});
    std::string error;
    GameObject* item = InstantiatePrefab(prefab, nullptr, error);
    EXPECT_NE(item, nullptr) << error;
    if (!item) return nullptr;
    item->transform().SetPosition(at);
    if (id >= 0) item->GetComponent<TagID>()->id = id;
    hand->glowObjects.push_back(item->GetComponent<ObjectOutline>());
    return item;
  }

  // A closed door leaf across the way `z` metres ahead (tag "Door"), optionally locked.
  MovableDoor* PlaceDoor(float z, int keyId) {
    GameObject* leaf = Box("Door Leaf", {0, 1.05f, z}, {0.9f, 2.1f, 0.05f});
    leaf->tag = "Door";
    leaf->SetActive(false);
    auto* door = leaf->AddComponent<MovableDoor>();
    door->pivot = leaf;
    door->_locked = keyId != 0;
    door->_keyId = keyId;
    leaf->SetActive(true);
    return door;
  }

  // Aims the head at a point (turning the body and pitching the head) and uses the hand as the
  // "Interact" button does, by a click of the left mouse button.
  void ClickAt(const glm::vec3& point) {
    AimAt(point);
    Script("at 0 mouse down 0\nframe 2 mouse up 0\n");
    Frames(3);
  }

  void AimAt(const glm::vec3& point) {
    const glm::vec3 eye = camera->transform().position();
    const glm::vec3 d = point - eye;
    look->rotationX = glm::degrees(std::atan2(d.x, d.z));
    look->rotationY = glm::degrees(std::atan2(d.y, glm::length(glm::vec2(d.x, d.z))));
    look->UpdateTransformRotations();
  }

  std::string Hint() const { return hintLabel->gameObject().activeInHierarchy() ? hintLabel->text : ""; }
  static std::string Text(const char* key) { return *LocalizationManager::Instance->GetLocalizedText(key); }

  GameObject* camera = nullptr;
  GameObject* table = nullptr;
  HospitalPlayerHand* hand = nullptr;
  HospitalInventoryMenu* inventory = nullptr;
  FlashlightController* flashlight = nullptr;
  Light* beam = nullptr;
  LitInteractionObjects* pulse = nullptr;
};

}  // namespace lurk
