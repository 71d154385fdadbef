#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Light.h"
#include "game/items/FarmPlayerHand.h"
#include "game/levels/tests/FarmFixture.h"
#include "game/player/CameraLook.h"
#include "game/player/Crouch.h"
#include "game/player/LadderClimb.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/SpinButton.h"
#include "game/world/Clock.h"
#include "game/world/Fan.h"
#include "game/world/MovableDoor.h"
#include "game/world/ScrewRotator.h"
#include "game/world/ShedLightToggle.h"
#include "game/world/Trapdoor.h"

namespace lurk {
namespace {

class FarmMachinesTest : public FarmTest {
 protected:
  bool Start() {
    if (!Load()) return false;
    scene().Find("Tension")->SetActive(false);
    hand = FarmPlayerHand::Current();
    crouch = player->GetComponent<Crouch>();
    return hand && crouch;
  }
  // Aims the hand at a point and clicks, as the player would.
  void Use(const glm::vec3& at) {
    Run(0.3f);  // the outlines catch up with the player
    const glm::vec3 eye = hand->camTransform->transform().position();
    hand->UpdateInteraction(glm::normalize(at - eye));
    Run(0.1f);
  }
  glm::vec3 At(const std::string& path) { return scene().Find(path, true)->transform().position(); }
  void TakeFrom(const std::string& item, const glm::vec3& standOffset) {
    const glm::vec3 where = At(item);
    PutPlayer(where + standOffset);
    Use(where + glm::vec3(0, 0.02f, 0));
  }
  static void Key(KeyCode key, bool down) {
    InputEvent e;
    e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
    e.key = key;
    InputSystem::Post(e);
  }
  std::string Text(const std::string& id) const {
    return LocalizationManager::Instance->GetLocalizedText(id).value_or("?");
  }
  void Crouched(bool down) {
    if ((crouch->CrouchStatus == Crouch::Status::DOWN) != down) crouch->ToggleCrouch();
    Run(0.6f);
  }

  FarmPlayerHand* hand = nullptr;
  Crouch* crouch = nullptr;
};

// The hatch in the hay loft is screwed shut. With the screwdriver each screw turns only while
// the player crouches in its volume and holds the spin button (or "Interact"); standing up or
// dying pauses it, progress is kept, and the second screw out opens the hatch by itself.
TEST_F(FarmMachinesTest, TheTrapdoorsScrewsComeOutCrouchingAndTheHatchOpens) {
  ASSERT_TRUE(Start());
  auto* hatch = On<Trapdoor>("Trapdoor");
  auto* screwA = On<ScrewRotator>("Trapdoor Screws/Screw A");
  auto* screwB = On<ScrewRotator>("Trapdoor Screws/Screw B");
  auto* spin = On<SpinButton>("Player Rig/Touch Controls/Spin Button");
  ASSERT_TRUE(hatch && screwA && screwB && spin);
  const glm::vec3 lid = At("Trapdoor/Hatch/Lid");
  PutPlayer({38.5f, 3.4f, -11.4f});
  Use(lid);
  EXPECT_EQ(Hint(), Text("trapdoor_locked"));
  EXPECT_FALSE(hatch->IsOpen());

  TakeFrom("Farm/Placements/Screwdriver", {0, 0, 1});
  ASSERT_TRUE(hand->HoldingScrewdriver());
  PutPlayer({37.5f, 3.4f, -12.5f});
  Run(0.3f);
  EXPECT_TRUE(screwA->InTrigger());
  EXPECT_FALSE(screwB->InTrigger()) << "the screws' volumes do not overlap";
  EXPECT_FALSE(spin->enabled()) << "standing: no spin button";
  Use(At("Trapdoor Screws/Screw A/Screw"));
  Run(0.6f);
  EXPECT_EQ(crouch->CrouchStatus, Crouch::Status::DOWN) << "the hand kneels to the screw";
  EXPECT_TRUE(spin->enabled());
  Key(KeyCode::Mouse0, true);  // "Interact" holds the spin button
  Run(1);
  Key(KeyCode::Mouse0, false);
  Run(0.1f);
  const float turned = screwA->Progress();
  EXPECT_NEAR(turned, 1, 0.1f);
  Crouched(false);
  EXPECT_FALSE(spin->enabled()) << "standing up hides it";
  spin->SetRotating(true);
  Run(0.5f);
  EXPECT_FLOAT_EQ(screwA->Progress(), turned) << "and pauses the turning";
  Crouched(true);
  spin->SetRotating(true);
  ASSERT_TRUE(RunUntil([&] { return screwA->TurnedOut(); }, 2));
  EXPECT_EQ(hatch->LockerCount(), 1);
  EXPECT_FALSE(hatch->IsOpen());
  EXPECT_FALSE(spin->enabled());
  EXPECT_LT(glm::distance(At("Trapdoor Screws/Screw A/Screw"), At("Trapdoor Screws/Screw A/Rest")), 0.01f) << "it lies on the floor";
  Run(0.6f);
  EXPECT_TRUE(screwA->Finished());

  PutPlayer({39.5f, 3.4f, -12.5f});
  Crouched(true);
  ASSERT_TRUE(screwB->InTrigger());
  hub->CurrentPlayerStatus = PlayerStatus::DEAD;
  spin->SetRotating(true);
  Run(0.5f);
  EXPECT_EQ(screwB->Progress(), 0) << "no turning while dead";
  hub->CurrentPlayerStatus = PlayerStatus::IDLE;
  PutPlayer({39.6f, 3.4f, -12.5f});  // back into the volume
  Run(0.3f);
  spin->SetRotating(true);
  ASSERT_TRUE(RunUntil([&] { return screwB->TurnedOut(); }, 4));
  EXPECT_EQ(hatch->LockerCount(), 0);
  EXPECT_FALSE(hand->HoldingScrewdriver()) << "the screwdriver is put away";
  EXPECT_TRUE(RunUntil([&] { return hatch->IsOpen(); }, 3)) << "the last screw out opens the hatch";
  ASSERT_TRUE(scene().Find("Trapdoor Ladder/Top Trigger", true)->activeSelf());
  // Down the hatch's ladder into the tack room, where the gripper lies.
  auto* ladder = On<LadderClimb>("Trapdoor Ladder/Volume");
  Crouched(false);
  PutPlayer({38.5f, 3.4f, -11.3f});
  player->GetComponent<CameraLook>()->rotationX = 0;
  Run(0.3f);
  Key(KeyCode::S, true);
  ASSERT_TRUE(RunUntil([&] { return ladder->PlayerCatch; }, 3));
  ASSERT_TRUE(RunUntil([&] { return !ladder->PlayerCatch; }, 6));
  Key(KeyCode::S, false);
  Run(0.3f);
  EXPECT_NEAR(player->transform().position().y, 0, 0.15f) << "in the tack room";
  EXPECT_LT(glm::distance(player->transform().position(), At("Farm/Placements/Gripper")), 2);
}

// The hay loft's ladder: grabbed at its foot facing it with forward held, climbed to the loft
// and left there; from the loft, walking back over the edge carries the player onto it, and
// backward climbs down to the barn floor.
TEST_F(FarmMachinesTest, TheLadderClimbsToTheHayLoftAndBackDown) {
  ASSERT_TRUE(Start());
  auto* ladder = On<LadderClimb>("Loft Ladder/Volume");
  auto* look = player->GetComponent<CameraLook>();
  ASSERT_TRUE(ladder && look);
  PutPlayer({41.1f, 0, -12.5f});
  look->rotationX = -90;  // facing west, the ladder
  Run(0.2f);
  Key(KeyCode::W, true);
  ASSERT_TRUE(RunUntil([&] { return ladder->PlayerCatch; }, 1));
  ASSERT_TRUE(RunUntil([&] { return !ladder->PlayerCatch; }, 5));
  Run(0.8f);
  Key(KeyCode::W, false);
  Run(0.3f);
  EXPECT_NEAR(player->transform().position().y, 3.4f, 0.15f) << "on the loft";
  EXPECT_LT(player->transform().position().x, 40.1f);
  // Back to the edge, facing away from the ladder, and over it.
  PutPlayer({39.4f, 3.4f, -12.5f});
  look->rotationX = -90;
  Run(0.3f);
  Key(KeyCode::S, true);
  ASSERT_TRUE(RunUntil([&] { return ladder->PlayerCatch; }, 3)) << "carried onto the ladder";
  ASSERT_TRUE(RunUntil([&] { return !ladder->PlayerCatch; }, 6));
  Key(KeyCode::S, false);
  Run(0.3f);
  EXPECT_NEAR(player->transform().position().y, 0, 0.15f) << "down on the barn floor";
}

// The shed is dark: its entrance says so once; the power box does nothing behind its shut
// cover, asks for the gripper behind the open one, and with it the cable is reconnected once
// and the shed's own light comes on.
TEST_F(FarmMachinesTest, ThePowerBoxLightsTheShedWithTheGripper) {
  ASSERT_TRUE(Start());
  auto* box = On<ShedLightToggle>("Power Box");
  auto* shedLight = On<Light>("Farm/Placements/Shed Light/Light");
  auto* cover = On<MovableDoor>("Power Box/Cover Pivot/Cover");
  ASSERT_TRUE(box && shedLight && cover);
  Run(0.1f);
  EXPECT_FALSE(shedLight->enabled());
  PutPlayer({12.3f, 0, -35.5f});
  Run(1);
  EXPECT_EQ(Hint(), Text("dark_place"));
  EXPECT_FALSE(scene().Find("Shed Entrance", true)->activeSelf()) << "said once";

  const glm::vec3 cable = At("Power Box/Cable Off");
  PutPlayer({8.6f, 0, -36.5f});
  hub->ShowHintRaw("");
  Use(cable);
  EXPECT_EQ(Hint(), "") << "a shut cover: nothing, not even the gripper hint";
  Use(At("Power Box/Cover Pivot/Cover"));
  Run(1.5f);
  EXPECT_GE(std::abs(cover->CurrentAngle()), ShedLightToggle::COVER_OPEN_ANGLE);
  Use(cable);
  EXPECT_EQ(Hint(), Text("need_grip"));
  EXPECT_FALSE(box->LightsOn());

  TakeFrom("Farm/Placements/Gripper", {0, 0, 1});
  ASSERT_TRUE(hand->HoldingGripper());
  PutPlayer({8.6f, 0, -36.5f});
  Use(cable);
  EXPECT_TRUE(box->LightsOn());
  EXPECT_TRUE(shedLight->enabled());
  EXPECT_TRUE(On<Light>("Power Box/Green Lamp")->enabled());
  EXPECT_FALSE(On<Light>("Power Box/Red Lamp")->enabled());
  EXPECT_TRUE(scene().Find("Power Box/Cable On", true)->activeSelf());
  EXPECT_FALSE(hand->HoldingGripper()) << "the gripper stays in the box";
  Use(At("Power Box/Case"));
  EXPECT_EQ(Hint(), Text("power_box_already_on"));
}

// The kitchen clock ticks once per whole second of level time; the living room's fan, switched
// by the hand, spins up to its speed with its hum growing as the square of it, and runs down.
TEST_F(FarmMachinesTest, TheClockTicksAndTheFanSpinsUpAndDown) {
  ASSERT_TRUE(Start());
  auto* clock = On<Clock>("Farm/Placements/Wall Clock");
  auto* fan = On<Fan>("Farm/Placements/Fan/Blades");
  auto* hum = On<AudioSource>("Farm/Placements/Fan/Blades");
  ASSERT_TRUE(clock && fan && hum);
  const int ticks = clock->Ticks();
  Run(3);
  EXPECT_EQ(clock->Ticks(), ticks + 3);
  EXPECT_EQ(clock->Seconds(), clock->Ticks());

  const glm::vec3 motor = At("Farm/Placements/Fan/Motor");
  PutPlayer(motor + glm::vec3(-1.2f, -1.2f, 0));
  Use(motor);
  EXPECT_TRUE(fan->isRotating);
  Run(0.3f);
  const float early = fan->CurrentRotationSpeed();
  EXPECT_GT(early, 0);
  EXPECT_LT(early, fan->rotationSpeed * 0.5f) << "it spins up smoothly";
  Run(8);
  EXPECT_NEAR(fan->CurrentRotationSpeed(), fan->rotationSpeed, fan->rotationSpeed * 0.02f);
  const float share = fan->CurrentRotationSpeed() / fan->rotationSpeed;
  EXPECT_NEAR(hum->volume, share * share, 1e-4f);
  Use(motor);
  EXPECT_FALSE(fan->isRotating);
  Run(8);
  EXPECT_LT(fan->CurrentRotationSpeed(), fan->rotationSpeed * 0.02f);
  EXPECT_LT(hum->volume, 0.001f);
}

}  // namespace
}  // namespace lurk
