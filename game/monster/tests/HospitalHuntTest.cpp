// A fair hunt in the real hospital: the monster comes only after the lights have gone out, never
// where the player could see it arrive nor inside the room the player stands in, and a player
// who shuts themselves away and keeps still lives through the wave.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "game/items/FlashlightController.h"
#include "game/items/HospitalPlayerHand.h"
#include "game/levels/LightController.h"
#include "game/monster/tests/HospitalFixture.h"
#include "game/world/MovableDoor.h"

namespace lurk {
namespace {

// The player wakes in ward 1 (plan columns 1-13, rows 1-8 of the first floor); the north
// corridor runs along row 10-11 behind the ward's wall, with the ward's doors at columns 6 and 12.
TEST_F(HospitalTest, TheMonsterIsNeverPutInThePlayersRoomOrView) {
  ASSERT_TRUE(Load());
  tension->gameObject().SetActive(false);
  PutPlayer(Cell(3, 4));
  Frames(30);
  LookAt(look->camTransform->transform().position() + glm::vec3(1, 0, 0));  // east, along the ward
  Frames(1);
  const MinMaxRange ring{7, 20};
  struct Case {
    const char* name;
    glm::vec3 at;
    bool fair;
  } cases[] = {
      {"in the ward, in view", Cell(12, 4), false},
      {"in the ward, behind the player", Cell(1, 8), false},
      {"the east doorway, on the ward's side of its shut door", glm::vec3(12.4f, FIRST_FLOOR, -9.35f), false},
      {"too near, behind the ward's wall", Cell(3, 10), false},
      {"the corridor behind the ward's wall", Cell(2, 11), true},
      {"the far corridor", Cell(20, 11), true},
      {"the room across the corridor", Cell(10, 14), true},
  };
  for (const Case& c : cases) EXPECT_EQ(tension->FairAppearPoint(c.at, ring), c.fair) << c.name;

  // Nor is the second creature, though ward 2 has a place for it nearest the player.
  PutPlayer(Cell(28, 23));
  Frames(2);
  for (int pick = 0; pick < 30; ++pick) {
    const GameObject* place = tension->GetRandomizedBadassPlace();
    ASSERT_NE(place, nullptr);
    EXPECT_NE(place->name, "Ward 2");
  }
}

// A player shut in ward 1 keeps the monster out of it; once a door stands open the monster comes
// (after the lights have gone out) somewhere the player cannot see, and a player who shuts the
// door again and keeps still, the lit flashlight on the wall, lives until it leaves.
TEST_F(HospitalTest, APlayerWhoShutsTheDoorAndKeepsStillLivesThroughTheWave) {
  ASSERT_TRUE(Load());
  tension->firstTenseDelayRange = {1, 1};
  tension->appearDelayRange = {4, 4};
  tension->disappearDelayRange = {3, 3};
  tension->tenseDelayRange = {600, 600};
  auto* hand = dynamic_cast<HospitalPlayerHand*>(hub->playerHand.Get());
  ASSERT_NE(hand, nullptr);
  hand->ForceFlashlightOnStart();
  hand->flashlightController->ResetTo(true);
  PutPlayer(Cell(9, 6));
  const glm::vec3 wall = Cell(0, 6) + glm::vec3(0, 1.2f, 0);
  LookAt(wall);
  auto* door = scene().Find("Hospital/Placements/door_single 1-2/Leaf/Panel")->GetComponent<MovableDoor>();
  ASSERT_NE(door, nullptr);
  const auto alive = [&] { return hub->CurrentPlayerStatus != PlayerStatus::DEAD; };

  tension->ShowWarning();
  ASSERT_TRUE(RunUntil([&] { return tension->CurrentPhase() == THManagerBase::Phase::Appearing; }, 20));
  Run(THManagerBase::MAX_TIME_TO_APPEAR + 4);  // the strict and the relaxed placement both fail
  EXPECT_FALSE(monster->activeSelf()) << "came into the shut ward at " << monster->transform().position().x << ", "
                                      << monster->transform().position().z;

  door->OpenOrClose();
  ASSERT_TRUE(RunUntil([&] { return monster->activeSelf(); }, 30));
  EXPECT_NE(hand->lightController->LightIntensity(), LightLevel::HIGH) << "it came with the lights on";
  const glm::vec3 at = monster->transform().position();
  EXPECT_TRUE(at.z < -9 || at.x > 14) << "appeared in the ward at " << at.x << ", " << at.z;
  EXPECT_TRUE(Physics::Linecast(look->camTransform->transform().position(), at + glm::vec3(0, 1.5f, 0),
                                hub->LayerDefault, QueryTriggerInteraction::Ignore))
      << "appeared in plain view";
  door->OpenOrClose();

  ASSERT_TRUE(RunUntil(
      [&] {
        LookAt(wall);
        return !alive() || !monster->activeSelf();
      },
      60));
  EXPECT_TRUE(alive());
  EXPECT_FALSE(monster->activeSelf()) << "still hunting";
}

}  // namespace
}  // namespace lurk

namespace lurk {
namespace {

// The way out ends the run on the win panel: the congratulations over the black fade, then the
// button back to the main menu, which takes clicks.
TEST_F(HospitalTest, AWinEndsOnTheCongratulationsAndTheWayBackToTheMenu) {
  ASSERT_TRUE(Load());
  CanvasGroup* win = hub->winCanvasGroup.Get();
  CanvasGroup* back = hub->backButtonGroup.Get();
  GameObject* fade = scene().Find("Canvas/Fade");
  ASSERT_TRUE(win && back && fade);
  EXPECT_GT(win->transform().GetSiblingIndex(), fade->transform().GetSiblingIndex()) << "drawn over the fade";
  EXPECT_GT(back->transform().GetSiblingIndex(), fade->transform().GetSiblingIndex()) << "drawn over the fade";
  const Label* title = scene().Find("Canvas/Win Canvas/Title")->GetComponent<Label>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "Congratulations!");

  hub->PlayerWin();
  ASSERT_TRUE(RunUntil([&] { return back->alpha >= 1; }, 30));
  EXPECT_GT(win->alpha, 0.99f);
  EXPECT_TRUE(back->blocksRaycasts);
  EXPECT_FALSE(monster->activeSelf());
}

}  // namespace
}  // namespace lurk
