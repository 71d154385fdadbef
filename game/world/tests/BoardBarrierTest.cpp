// Boarded doorways and the crowbar: two doors nailed shut as the hospital has them, one
// crowbar for both.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameLayers.h"
#include "game/items/Crowbar.h"
#include "game/items/HospitalInventoryMenu.h"
#include "game/world/BoardBarrier.h"
#include "game/world/BoardFallSound.h"
#include "game/world/MovableDoor.h"
#include "game/world/tests/WorldFixture.h"

namespace lurk {
namespace {

class BoardBarrierTest : public WorldTest {
 protected:
  void SetUp() override {
    BuildWall({{"boards", -3, 1}, {"boards", 3, 1}});
    tension->gameObject().SetActive(false);
    GameObject* menu = scene().CreateObject("Inventory");
    inventory = menu->AddComponent<HospitalInventoryMenu>();
    inventory->crowbarItem = scene().CreateObject("Crowbar Entry", &menu->transform());
    hub->inventoryMenu = inventory;
    Frames(1);
    inventory->SetCrowbarIconActive(true);
  }

  static BoardBarrier* Plank(GameObject* boards, int n) {
    Transform* t = boards->transform().Find("Plank " + std::to_string(n));
    return t ? t->gameObject().GetComponent<BoardBarrier>() : nullptr;
  }
  static MovableDoor* Leaf(GameObject* boards) {
    return boards->transform().Find("Leaf/Panel")->gameObject().GetComponent<MovableDoor>();
  }
  bool CrowbarHeld() const { return inventory->crowbarItem->activeSelf(); }

  HospitalInventoryMenu* inventory = nullptr;
};

// Each blow takes one plank; the door is usable after its third, and the crowbar goes only
// with the level's last plank (the second door), never twice.
TEST_F(BoardBarrierTest, ADoorOpensWithItsThirdPlankAndTheCrowbarGoesWithTheLevelsLast) {
  GameObject *first = doors[0], *second = doors[1];
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_NE(first->transform().Find("Leaf/Panel")->gameObject().tag, "Door");
    Plank(first, n)->Broke();
    EXPECT_TRUE(Plank(first, n)->Gone());
    EXPECT_FALSE(Plank(first, n)->gameObject().activeSelf());
  }
  EXPECT_EQ(Leaf(first)->gameObject().tag, "Door");
  EXPECT_EQ(Leaf(second)->gameObject().tag, "Untagged");
  EXPECT_TRUE(CrowbarHeld()) << "the other door still has its planks";

  Plank(first, 3)->BrokeRPC();  // a repeated broadcast
  EXPECT_TRUE(CrowbarHeld());
  for (int n = 1; n <= 3; ++n) Plank(second, n)->Broke();
  EXPECT_EQ(Leaf(second)->gameObject().tag, "Door");
  EXPECT_FALSE(CrowbarHeld());
}

// The nailed plank gives way to a loose one thrown off the door with a crack; its first
// contact is silent, each later knock quieter but not below the floor's minimum, and once it
// lies still it makes no more sound.
TEST_F(BoardBarrierTest, ALooseBoardFallsWithACrackAndKnocksQuieterUntilItRests) {
  BoardBarrier* plank = Plank(doors[0], 2);
  Rigidbody* loose = plank->body.Get();
  auto* knock = loose->gameObject().GetComponent<BoardFallSound>();
  AudioSource* knockSource = knock->audioSource.Get();
  const float startVolume = knockSource->volume;
  EXPECT_FALSE(loose->gameObject().activeSelf());
  plank->Broke();
  EXPECT_TRUE(loose->gameObject().activeSelf());
  EXPECT_FALSE(loose->isKinematic());
  EXPECT_EQ(loose->gameObject().layer, GameLayers::FALL_OBJECT_INDEX);
  EXPECT_TRUE(plank->audioSource->isPlaying()) << "the crack";
  bool knocked = false;
  float lowest = startVolume;
  ASSERT_TRUE(RunUntil(
      [&] {
        knocked = knocked || knockSource->isPlaying();
        lowest = std::min(lowest, knockSource->volume);
        return !knock->Active();
      },
      15))
      << "the board never came to rest";
  EXPECT_TRUE(knocked);
  EXPECT_LT(lowest, startVolume);
  EXPECT_GE(lowest, knock->minimumVolume);
  EXPECT_LT(loose->transform().position().z, WALL_Z) << "thrown to the south, the planks' side";
}

TEST_F(BoardBarrierTest, TheCrowbarsBlowBreaksTheBoardItWasSwungAt) {
  GameObject* tool = scene().CreateObject("Crowbar");
  auto* crowbar = tool->AddComponent<Crowbar>();
  // Without a swing animation to carry the events, the blow lands at once.
  crowbar->PlayAnim(Plank(doors[1], 1));
  EXPECT_FALSE(crowbar->IsPlayingAnim()) << "no swing without its animator";
  EXPECT_TRUE(Plank(doors[1], 1)->Gone());
  EXPECT_FALSE(Plank(doors[1], 2)->Gone());
  crowbar->BrokeWoodLocker();  // a late impact event of the same swing
  EXPECT_FALSE(Plank(doors[1], 2)->Gone());
}

}  // namespace
}  // namespace lurk
