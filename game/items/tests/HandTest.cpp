/*
 * Drives the player's hand with simulated clicks and checks what answers: the item, the hint
 * label, the inventory panel, or the door or fixture aimed at. The usual order is BuildItems, then
 * placing the objects, then a frame or two so that outlines can appear, and only then the click,
 * since an item that is not outlined is not taken. The hand, inventory and hint keep their state
 * from one click to the next, so cases that need a blank start call Restart and BuildItems again.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/death/PosDeathDisplay.h"
#include "game/items/UnlockButtonEnabler.h"
#include "game/items/tests/ItemsFixture.h"
#include "game/world/EndDoor.h"
#include "game/world/SimpleDoor.h"

namespace lurk {
namespace {

TEST_F(ItemsTest, AKeyTakenOpensItsDoorAndNoOther) {
  BuildItems();
  GameObject* key = PlaceItem("key", {0.3f, 0.8f, 1.2f}, 2);
  MovableDoor* other = PlaceDoor(2.4f, 3);
  Frames(2);
  ASSERT_TRUE(key->GetComponent<ObjectOutline>()->Shown());  // within reach: outlined
  // The key's origin lies level with the table top at 0.8 m, so the aim is lifted 5 mm off that
  // surface.
  ClickAt(key->transform().position() + glm::vec3(0, 0.005f, 0));
  EXPECT_FALSE(key->activeSelf());
  EXPECT_TRUE(hand->IsHoldingKey(2));
  EXPECT_EQ(Hint(), Text("found_key"));
  EXPECT_EQ(inventory->keys(), 1);
  EXPECT_TRUE(inventory->keyItem->activeSelf());

  // Key 2 does not open the door of lock 3: it rattles and asks for its key.
  ClickAt({0, 1.2f, 2.4f});
  EXPECT_TRUE(other->Locked());
  EXPECT_EQ(Hint(), Text("need_key"));

  // Its own door opens and the key leaves the inventory.
  other->gameObject().SetActive(false);
  // Stands where the leaf just switched off stood; with both active at z = 2.4 the click could
  // meet the wrong one.
  MovableDoor* own = PlaceDoor(2.4f, 2);
  Frames(1);
  ClickAt({0, 1.2f, 2.4f});
  EXPECT_FALSE(own->Locked());
  EXPECT_EQ(inventory->keys(), 0);
  EXPECT_FALSE(inventory->keyItem->activeSelf());
}

TEST_F(ItemsTest, TheUnlockControlShowsInFrontOfItsDoorOnlyWithItsKeyAndUnlocksIt) {
  BuildItems();
  MovableDoor* door = PlaceDoor(3, 4);
  // Centre 2 and depth 1.2 make the area span z 1.4 to 2.6, so a player past 1.5 has entered it.
  GameObject* area = Box("Unlock Area", {0, 1, 2}, {2, 2, 1.2f}, true);
  area->SetActive(false);
  auto* enabler = area->AddComponent<UnlockButtonEnabler>();
  auto* control = Make<Image>("Unlock Control");
  control->SetEnabled(false);
  enabler->controlButton = control;
  enabler->door = door;
  area->SetActive(true);
  Script("at 0 key down W\nat 0.8 key up W\n");
  Run(1.5f);
  ASSERT_GT(Position().z, 1.5f);  // in the area, without the key: no control
  EXPECT_FALSE(control->enabled());
  // The player already stands in the area, so the control has to appear without a new entry.
  hand->AddKey(4);
  Frames(3);
  EXPECT_TRUE(control->enabled());
  EXPECT_EQ(hand->unlockButtonEnabler.Get(), enabler);
  ClickAt({0, 1.2f, 3});  // using the door unlocks it through the control
  EXPECT_FALSE(door->Locked());
  // The unlock happens once: the area goes inactive, the hand lets go of the enabler and the key
  // is spent.
  EXPECT_FALSE(area->activeSelf());
  EXPECT_EQ(hand->unlockButtonEnabler.Get(), nullptr);
  EXPECT_EQ(inventory->keys(), 0);
}

TEST_F(ItemsTest, OnlyTheFirstDoorKeyHintsAndTheMasterKeyDoesNotCount) {
  BuildItems();
  // Given first on purpose: if the master key counted as a door key, the next find would be the
  // second one and would give no hint.
  hand->AddMasterKey(hand->masterKeyLockID);
  GameObject* first = PlaceItem("key", {-0.3f, 0.8f, 1.2f}, 1);
  GameObject* second = PlaceItem("key", {0.3f, 0.8f, 1.2f}, 3);
  Frames(2);
  ClickAt(first->transform().position());
  EXPECT_EQ(Hint(), Text("found_key"));  // the master key held before is not a door key
  // Without this the first hint could still be showing, and the empty check after the second key
  // would prove nothing.
  hint->TurnOff();
  ClickAt(second->transform().position());
  EXPECT_EQ(Hint(), "");
  EXPECT_EQ(hand->DoorKeysHeld(), 2);
  EXPECT_EQ(inventory->keys(), 2);
  EXPECT_EQ(inventory->keyCountText->text, "x2");
}

TEST_F(ItemsTest, TheHandsGatesRefuseWhatIsTooFarUnlitOrNotOutlined) {
  struct Case {
    const char* what;
    glm::vec3 at;
    bool dark;   // the building's lights are out and the flashlight is off
    bool taken;
  };
  const std::vector<Case> cases = {
      {"in reach, outlined", {0, 0.8f, 1.2f}, false, true},
      {"beyond the ray's 3 m", {0, 0.8f, 3.6f}, false, false},
      {"within the ray but beyond the hand's reach", {0, 0.8f, 2.5f}, false, false},
      {"in reach, but dark: never outlined", {0, 0.8f, 1.2f}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    BuildItems();
    // With a reach of 2.2 m and outlines out to 5 m, the item at 2.5 m is inside the outline range
    // and the 3 m ray, so the reach alone refuses it.
    hand->objectInteractionDistance = 2.2f;
    hand->outlineShowDistance = 5;
    if (c.dark) hand->lightLevel = LightLevel::LOW;
    // Set before PlaceItem, which adds its own table at z = 1.2 only when there is none; the far
    // items would otherwise hang in the air behind it.
    table = Box("Table", {c.at.x, 0.4f, c.at.z}, {1.2f, 0.8f, 0.6f});
    GameObject* key = PlaceItem("key", c.at, 1);
    Frames(2);
    ClickAt(key->transform().position());
    EXPECT_EQ(!key->activeSelf(), c.taken);
    EXPECT_EQ(hand->IsHoldingKey(1), c.taken);
  }
}

TEST_F(ItemsTest, DoorsAnswerOnlyWithLightAndTheDarkRoomOnlyToTheFlashlight) {
  BuildItems();
  MovableDoor* door = PlaceDoor(2, 5);
  Frames(1);
  hand->lightLevel = LightLevel::LOW;
  ClickAt({0, 1.2f, 2});
  EXPECT_EQ(Hint(), "");  // in the dark a door does nothing at all
  hand->lightLevel = LightLevel::HIGH;
  ClickAt({0, 1.2f, 2});
  EXPECT_EQ(Hint(), Text("need_key"));
  EXPECT_EQ(door->currentState, MovableDoor::State::LOCKED_ANIM);

  // The floor door: a failed try first makes its key's find say so.
  hint->TurnOff();
  // Lock 5 belongs to the door already standing here, so one leaf serves first as a plain door and
  // then as the floor door.
  hand->doorFloorLockID = 5;
  ClickAt({0, 1.2f, 2});
  GameObject* key = PlaceItem("key", {0.3f, 0.8f, 1.2f}, 5);
  Frames(2);
  ClickAt(key->transform().position());
  EXPECT_EQ(Hint(), Text("found_floor_door_key"));

  door->gameObject().SetActive(false);
  // A key id of 0 makes PlaceDoor leave the door unlocked, so only the flashlight rule can keep it
  // closed.
  MovableDoor* darkRoom = PlaceDoor(2, 0);
  hand->darkRoomDoor = darkRoom;
  Frames(1);
  ClickAt({0, 1.2f, 2});
  EXPECT_EQ(darkRoom->currentState, MovableDoor::State::CLOSED);  // no flashlight held
  hand->ForceFlashlightOnStart();
  ClickAt({0, 1.2f, 2});
  EXPECT_EQ(darkRoom->currentState, MovableDoor::State::OPENING);
}

TEST_F(ItemsTest, TheFlashlightAndABatteryAreTakenAndTheProgressFollowsThePapers) {
  BuildItems();
  auto* gameOver = Make<PosDeathDisplay>("Post Death");
  gameOver->text = gameOver->gameObject().AddComponent<Label>();
  gameOver->textFormat = "You made [n]% of it";
  const auto shown = [&] {
    gameOver->UpdateDisplay();
    return gameOver->text->text;
  };
  GameObject* battery = PlaceItem("battery", {0.35f, 0.8f, 1.2f});
  GameObject* light = PlaceItem("flashlight", {-0.3f, 0.8f, 1.2f});
  Frames(2);
  // No flashlight yet: the battery is never outlined, so it cannot be taken.
  EXPECT_FALSE(battery->GetComponent<ObjectOutline>()->enabled());
  EXPECT_FALSE(battery->GetComponent<GlowObject>()->enabled());
  EXPECT_EQ(hand->GetPercentComplete(), 0);
  ClickAt(light->transform().position() + glm::vec3(0, 0.03f, 0));
  ASSERT_TRUE(hand->HoldingFlashlight());
  EXPECT_TRUE(flashlight->gameObject().activeSelf());
  EXPECT_EQ(Hint(), Text("found_flashlight"));
  EXPECT_TRUE(inventory->flashlightItem->activeSelf());
  EXPECT_TRUE(battery->GetComponent<GlowObject>()->enabled());  // the batteries now glow
  EXPECT_FLOAT_EQ(hand->GetPercentComplete(), 0.05f);
  EXPECT_EQ(shown(), "You made 5% of it") << "the game-over panel shows the hand's clamped share";

  // Lowered so that a battery's third fits below full: 0.3 + 0.333 = 0.633, with no cap to hide
  // the amount added.
  flashlight->SetBattery(0.3f);
  Frames(2);
  ClickAt(battery->transform().position() + glm::vec3(0, 0.025f, 0));
  EXPECT_FALSE(battery->activeSelf());
  EXPECT_NEAR(flashlight->BatteryLevel(), 0.3f + 1.0f / 3, 1e-4f);
  EXPECT_EQ(Hint(), Text("found_battery"));

  // A full flashlight refuses the next battery.
  flashlight->SetBattery(1);
  GameObject* spare = PlaceItem("battery", {0.35f, 0.8f, 1.2f});
  Frames(2);
  ClickAt(spare->transform().position() + glm::vec3(0, 0.025f, 0));
  EXPECT_TRUE(spare->activeSelf());
  EXPECT_EQ(Hint(), Text("battery_full"));

  // Papers: the digits join the password; progress is their share of the code.
  hand->maxDigits = 4;
  // The identifier on each paper is its digit. Taking 4 and then 7 gives "47" in the order found,
  // and two digits of four make a share of 2 / 4 = 0.5.
  for (int digit : {4, 7}) {
    GameObject* paper = PlaceItem("paper", {0, 0.8f, 1.2f}, digit);
    Frames(2);
    ClickAt(paper->transform().position() + glm::vec3(0, 0.005f, 0));
  }
  EXPECT_EQ(hand->GetPasswordViewText(), "47");
  // The panel pads the digits still to be found with underscores up to maxDigits.
  EXPECT_EQ(inventory->papersText->text.find("47__") != std::string::npos, true);
  EXPECT_FLOAT_EQ(hand->GetRawPercentage(), 0.5f);
  EXPECT_FLOAT_EQ(THManagerBase::GetWave(), 0.5f);
  // The panel reads 50 and not 55: the flashlight's earlier 5% is not added to the papers' half.
  EXPECT_EQ(shown(), "You made 50% of it");
}

TEST_F(ItemsTest, HoldingInteractOnTheHaltButtonUsesTheWayOut) {
  BuildItems();
  auto* halt = Make<Image>("Halt Button");
  Make<EndDoor>("End Door");
  // BuildItems ran this before the button and the door existed, so it runs again for the controls
  // to set up with both in the scene.
  rig->GetComponent<StandardControls>()->SetupFirst();
  halt->SetEnabled(false);
  // No release is scripted, so the button stays held through both halves and only the control's
  // visibility changes between them.
  Script("at 0 mouse down 0\n");
  Frames(3);
  EXPECT_FALSE(hub->PlayerAlreadyWon);  // the button is not showing
  halt->SetEnabled(true);
  Frames(2);
  EXPECT_TRUE(hub->PlayerAlreadyWon);
}

TEST_F(ItemsTest, TheHospitalsFixturesAnswerTheHandAndTheSafeWantsTheWholeCode) {
  struct Case {
    const char* prefab;
    const char* hint;  // what using it says, "" for nothing
  };
  const std::vector<Case> cases = {{"door_heavy", "heavy_door"},
                                   {"door_permanent", "permanent_door"},
                                   {"cabinet_locked", "cabinet_locked"},
                                   {"door_final", "need_key"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefab);
    Restart();
    BuildItems();
    std::string error;
    GameObject* fixture = InstantiatePrefab(c.prefab, nullptr, error);
    ASSERT_NE(fixture, nullptr) << error;
    fixture->transform().SetPosition({0, 0, 1.8f});
    Frames(1);
    ClickAt({0.25f, 1.0f, 1.8f});
    EXPECT_EQ(Hint(), Text(c.hint));
  }

  // The way out: the master key wins the level.
  auto* exit = scene().FindObjectOfType<EndDoor>();
  ASSERT_NE(exit, nullptr);
  hand->woodDoor = exit;
  hand->AddMasterKey(hand->masterKeyLockID);
  // The loop's last row left door_final standing, so the aim that just asked for a key now tries
  // the same spot with the master key in hand.
  ClickAt({0.25f, 1.0f, 1.8f});
  EXPECT_TRUE(hub->PlayerAlreadyWon);

  // The safe: too few digits show the code found so far; the whole code opens it.
  Restart();
  BuildItems();
  hand->maxDigits = 2;
  std::string error;
  GameObject* safe = InstantiatePrefab("safe_box", nullptr, error);
  ASSERT_NE(safe, nullptr) << error;
  safe->transform().SetPosition({0, 0, 1.3f});
  auto* lid = safe->GetComponentInChildren<SimpleDoor>();
  Frames(1);
  // The point is given in the lid's own space, so the aim follows wherever the prefab puts the
  // lid. It is worked out while the lid is still closed.
  const glm::vec3 dial = lid->transform().TransformPoint({0.3f, 0.4f, -0.05f});
  hand->SetPasswordViewText("4");
  ClickAt(dial);
  EXPECT_EQ(Hint(), Text("need_password"));
  EXPECT_EQ(lid->CurrentState(), SimpleDoor::State::CLOSED);
  hand->SetPasswordViewText("47");
  // Checked first so that the papers' absence after the click can be put down to the safe opening.
  ASSERT_TRUE(inventory->papersItem->activeSelf());
  ClickAt(dial);
  EXPECT_EQ(lid->CurrentState(), SimpleDoor::State::OPENING);
  EXPECT_FALSE(inventory->papersItem->activeSelf());
}

}  // namespace
}  // namespace lurk
