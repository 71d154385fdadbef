// The monster in the real hospital: what it notices through the building's walls and floors,
// and the player's view holding it in place.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/items/FlashlightController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/items/GlowObject.h"
#include "game/items/Crowbar.h"
#include "game/items/HospitalPlayerHand.h"
#include "game/items/ObjectOutline.h"
#include "game/levels/LightController.h"
#include "game/levels/NoSpawnLamp.h"
#include "game/monster/MoveCoarpseWhenBlink.h"
#include "engine/anim/Animator.h"
#include "game/player/SimpleFallSound.h"
#include "game/monster/tests/HospitalFixture.h"
#include "game/world/BoardBarrier.h"
#include "game/world/EndDoor.h"
#include "game/world/MovableDoor.h"
#include "game/world/FuseBox.h"
#include "game/world/SecurityCard.h"

namespace lurk {
namespace {

// Ward 1 on the first floor and the north corridor outside it, with the ward's solid north
// wall between the two (plan row 9). The monster stands still (its agent off) facing the
// player, who stands or walks along the ward by a held axis; only what
// the monster's senses give can start a chase.
TEST_F(HospitalTest, OnlyASeenOrHeardPlayerIsFoundThroughTheWardWall) {
  const glm::vec3 corridor = Cell(3, 11);
  const glm::vec3 east(1, 0, 0);
  struct Case {
    const char* name;
    glm::vec3 monsterAt, playerAt, walk;  // walk: the direction walked, zero to stand
    bool found;
  } cases[] = {
      {"silent behind the wall, 3 m away", corridor, Cell(3, 8), {}, false},
      {"silent behind the wall, 9 m away in its view", corridor, Cell(5, 2), {}, false},
      {"walking behind the wall, out of earshot", corridor, Cell(2, 4), east, false},
      {"silent on the floor below", Cell(3, 11, 0), corridor, {}, false},
      {"walking along the wall, within earshot", corridor, Cell(1, 8), east, true},
      {"silent in the open ward, 6 m away", Cell(3, 1), Cell(3, 7), {}, true},
  };
  ASSERT_TRUE(Load());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutPlayer(c.playerAt);
    PutMonster(c.monsterAt, c.playerAt);
    agent->SetEnabled(false);
    sense->SetEnabled(false);
    Frames(50);  // the player comes to rest on the floor
    hub->EnemyFollowing = false;
    hub->CurrentPlayerStatus = PlayerStatus::IDLE;
    sense->SetEnabled(true);
    const bool walking = glm::dot(c.walk, c.walk) > 0;
    LookAt(look->camTransform->transform().position() + (walking ? c.walk : c.monsterAt - c.playerAt));
    HoldAxis("Vertical", walking ? 1 : 0);
    bool chased = false, walked = false;
    RunUntil(
        [&] {
          walked = walked || hub->CurrentPlayerStatus == PlayerStatus::WALKING;
          return chased = chased || hub->EnemyFollowing;
        },
        3);
    HoldAxis("Vertical", 0);
    EXPECT_EQ(walked, walking);
    EXPECT_EQ(chased, c.found);
    EXPECT_EQ(brain->SawPlayer(), c.found);
    EXPECT_NE(hub->CurrentPlayerStatus, PlayerStatus::DEAD);
    agent->SetEnabled(true);
  }
}

// The tension cycle brings the monster; it never notices the player, so only the player's
// lit flashlight keeps it from leaving once its time is up: it goes only while the light is on
// and points elsewhere.
TEST_F(HospitalTest, AMonsterThePlayerLightsUpDoesNotVanish) {
  ASSERT_TRUE(Load());
  tension->firstTenseDelayRange = {1, 1};
  tension->appearDelayRange = {1, 1};
  tension->fastAppearDelayRange = {1, 1};
  tension->disappearDelayRange = {2, 2};
  sense->SetEnabled(false);
  PutPlayer(Cell(20, 11));  // the north corridor: a shut ward keeps the monster out
  tension->ShowWarning();
  ASSERT_TRUE(RunUntil([&] { return monster->activeSelf(); }, 20));
  sense->SetEnabled(false);
  // The light comes on once the monster is there (in the dark it comes closer).
  auto* hand = dynamic_cast<HospitalPlayerHand*>(hub->playerHand.Get());
  ASSERT_NE(hand, nullptr);
  hand->ForceFlashlightOnStart();
  hand->flashlightController->ResetTo(true);
  const auto monsterBody = [&] { return monster->transform().position() + glm::vec3(0, 1, 0); };
  for (int i = 0; i < static_cast<int>(20 / DT); ++i) {
    LookAt(monsterBody());
    Frames(1);
    ASSERT_TRUE(monster->activeSelf()) << "vanished in the beam after " << i << " frames";
  }
  EXPECT_TRUE(tension->WaitingToDisappear());
  EXPECT_EQ(tension->CurrentPhase(), THManagerBase::Phase::Vanishing);

  ASSERT_TRUE(RunUntil(
      [&] {
        const glm::vec3 eye = look->camTransform->transform().position();
        LookAt(2.0f * eye - monsterBody());
        return !monster->activeSelf();
      },
      20));
  EXPECT_EQ(tension->CurrentPhase(), THManagerBase::Phase::Resting);
}

// The level builder places the machines and exits the hand uses; the hand finds them all.
TEST_F(HospitalTest, TheHandFindsTheMachinesAndTheCardExitTheLevelBuilderPlaced) {
  ASSERT_TRUE(Load());
  auto* hand = dynamic_cast<HospitalPlayerHand*>(hub->playerHand.Get());
  ASSERT_NE(hand, nullptr);
  EXPECT_NE(hand->computer.Get(), nullptr);
  EXPECT_EQ(hand->fuseBox.Get(), tension->fuseBox.Get());
  EXPECT_NE(hand->crowBar.Get(), nullptr);
  ASSERT_NE(hand->electronicDoor.Get(), nullptr);
  EXPECT_TRUE(hand->electronicDoor->gameObject().CompareTag("Door Computer"));
  EXPECT_EQ(hand->securityCard.Get(), SecurityCard::Instance.Get());
  EXPECT_NE(hand->securityCard.Get(), nullptr);
  EXPECT_FALSE(hand->infoCollectors.empty());
  for (const Handle<GlowObject>& glow : hand->infoCollectors) EXPECT_FALSE(glow->enabled());
  EXPECT_EQ(hand->BuildingLightLevel(), hand->lightController->LightIntensity());
  // The boarded doors glow for the player, and are outlined only once the crowbar is held.
  EXPECT_FALSE(hand->boardBarriersGlow.empty());
  ASSERT_FALSE(hand->boardBarriersOutline.empty());
  for (const Handle<ObjectOutline>& outline : hand->boardBarriersOutline) EXPECT_TRUE(outline->ignoreActivation);
}

// A death drops the held flashlight: it leaves the hand, falls as a loose body to the floor and
// stops draining; on waking up it is back in hand, switched off, and follows the look again.
TEST_F(HospitalTest, DeathDropsTheFlashlightAndWakingUpPutsItBack) {
  ASSERT_TRUE(Load());
  tension->gameObject().SetActive(false);
  auto* hand = dynamic_cast<HospitalPlayerHand*>(hub->playerHand.Get());
  ASSERT_NE(hand, nullptr);
  FlashlightController* flashlight = hand->flashlightController.Get();
  hand->ForceFlashlightOnStart();
  flashlight->ResetTo(true);
  Run(2);
  Transform* rig = flashlight->transform().parent();
  ASSERT_NE(rig, nullptr);
  auto* body = flashlight->gameObject().GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);

  Random::Seed(1);  // the drop's push is random: the same one whatever ran before
  death->KillPlayer(&monster->transform(), true);
  SimpleFallSound* knock = death->holdingObject.Get();
  ASSERT_NE(knock, nullptr);
  EXPECT_TRUE(knock->armed()) << "a player dying standing lets the flashlight knock on the floor";
  EXPECT_EQ(flashlight->transform().parent(), nullptr);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_FALSE(flashlight->enabled());
  ASSERT_TRUE(RunUntil([&] { return flashlight->transform().position().y < FIRST_FLOOR + 0.3f; }, 5))
      << "the flashlight lies at " << flashlight->transform().position().y;
  EXPECT_TRUE(RunUntil([&] { return !knock->armed(); }, 2)) << "it knocks when it lands";
  const float charge = flashlight->BatteryLevel();
  Run(1);
  EXPECT_EQ(flashlight->BatteryLevel(), charge);

  ASSERT_TRUE(RunUntil([&] { return hub->CurrentPlayerStatus == PlayerStatus::IDLE && flashlight->enabled(); }, 25));
  EXPECT_EQ(flashlight->transform().parent(), rig);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(flashlight->IsLightOn());
  Frames(2);
  EXPECT_LT(glm::distance(flashlight->transform().position(), look->camTransform->transform().position()), 1);
}

// Death as the hospital scene wires it: the camera leaves the head and falls to the floor as a
// loose body with a thump, the blood overlay shows, the picture is tinted and goes black, the
// counter shows the lives left, and the player wakes up on the mesh with the camera back in
// the head.
TEST_F(HospitalTest, DeathFallsThumpsFadesCountsAndWakesInTheWard) {
  ASSERT_TRUE(Load());
  tension->gameObject().SetActive(false);
  Run(2);  // past the opening fade
  Transform& camera = death->transform();
  Transform* head = camera.parent();
  const float eyeHeight = camera.position().y;
  auto* thump = scene().Find("Player Rig/Player/Crouch Pivot/Head/Bob Pivot/Shake Pivot/Camera/Thump")->GetComponent<AudioSource>();
  auto* blood = scene().Find("Canvas/Blood")->GetComponent<Image>();
  auto* fade = scene().Find("Canvas/Fade")->GetComponent<Image>();
  auto* count = scene().Find("Canvas/Lives Counter/Count")->GetComponent<Label>();
  PostProcess* post = hub->PostProcess().Get();
  ASSERT_TRUE(thump && blood && fade && count && post && head);

  death->KillPlayer(&monster->transform(), true);
  EXPECT_EQ(camera.parent(), nullptr);
  bool thumped = false;
  ASSERT_TRUE(RunUntil([&] { return (thumped = thumped || thump->isPlaying()) && camera.position().y < FIRST_FLOOR + 0.5f; }, 5))
      << "the camera lies at " << camera.position().y;
  EXPECT_TRUE(blood->enabled());
  EXPECT_FLOAT_EQ(blood->color.a, death->zeroBloodStage.a);
  ASSERT_TRUE(RunUntil([&] { return UiController::IsOpen(*counter); }, 20));
  EXPECT_GT(post->colorizeColor.a, 0) << "the picture is tinted while dying";
  EXPECT_FLOAT_EQ(fade->color.a, 1);
  EXPECT_EQ(count->text, "3");
  ASSERT_TRUE(RunUntil([&] { return hub->CurrentPlayerStatus == PlayerStatus::IDLE; }, 20));
  EXPECT_EQ(camera.parent(), head);
  EXPECT_TRUE(player->activeSelf());
  EXPECT_TRUE(OnMesh(player->transform().position() - glm::vec3(0, controller->skinWidth, 0)));
  EXPECT_NEAR(camera.position().y - player->transform().position().y, eyeHeight - FIRST_FLOOR, 0.2f);
  EXPECT_FALSE(blood->enabled()) << "the first wound does not stay";
  EXPECT_EQ(death->CurrentLifes, 3);
}

}  // namespace
}  // namespace lurk

namespace lurk {
namespace {

// The hospital's monster as the scene has it: prowling a player without light it stops right
// at its points; by the lamp it keeps its distance; once the fuse box is broken for good it
// always runs.
TEST_F(HospitalTest, TheMonsterHuntsCloserInTheDarkAndRunsOnceThePowerIsGoneForGood) {
  ASSERT_TRUE(Load());
  auto* lamp = scene().Find("Hospital/Placements/Lamp")->GetComponent<NoSpawnLamp>();
  auto* box = scene().Find("Hospital/Placements/Fuse Box")->GetComponent<FuseBox>();
  ASSERT_TRUE(lamp && box);
  PutPlayer(Cell(3, 4));
  PutMonster(Cell(30, 10), Cell(3, 4));
  sense->SetEnabled(false);
  Frames(5);
  EXPECT_FLOAT_EQ(agent->stoppingDistance, DuzadArizevBase::FOLLOWING_PLAYER_STOPPING_DISTANCE);
  EXPECT_FLOAT_EQ(agent->speed, DuzadArizevBase::WALK_SPEED);
  lamp->SetPlayerNear(true);
  Frames(2);
  EXPECT_FLOAT_EQ(agent->stoppingDistance, DuzadArizevBase::WANDERING_STOPPING_DISTANCE);
  box->Broke();
  Frames(2);
  EXPECT_FLOAT_EQ(agent->speed, DuzadArizevBase::RUN_SPEED);
}

}  // namespace
}  // namespace lurk

namespace lurk {
namespace {

// In the dark the hand outlines only what light falls on: the lamp's pool whatever the
// flashlight does, elsewhere only the flashlight's beam.
TEST_F(HospitalTest, TheLampLightsWhatLiesInItsAreaForTheHand) {
  ASSERT_TRUE(Load());
  auto* hand = dynamic_cast<HospitalPlayerHand*>(hub->playerHand.Get());
  ASSERT_NE(hand, nullptr);
  const NoSpawnLamp* lamp = tension->nearLightTrigger.Get();
  ASSERT_NE(lamp, nullptr);
  const glm::vec3 byTheLamp = lamp->GetTriggerBounds().center();
  const glm::vec3 elsewhere = Cell(40, 35);
  EXPECT_TRUE(hand->IsObjectLitBylight(byTheLamp));
  EXPECT_FALSE(hand->IsObjectLitBylight(elsewhere));
  hand->ForceFlashlightOnStart();
  hand->flashlightController->ResetTo(true);
  PutPlayer(Cell(40, 37));
  LookAt(elsewhere);
  Run(2);  // the flashlight follows the look smoothly
  EXPECT_TRUE(hand->IsObjectLitBylight(elsewhere)) << "in the beam";
  EXPECT_TRUE(hand->IsObjectLitBylight(byTheLamp));
}

}  // namespace
}  // namespace lurk

namespace lurk {
namespace {

// The hospital's cabinets burst open as the monster brushes past them in the dark; the player's
// lit flashlight keeps them shut.
TEST_F(HospitalTest, TheMonsterBurstsTheCabinetsItPassesUnlessTheFlashlightIsOn) {
  ASSERT_TRUE(Load());
  auto* hand = dynamic_cast<HospitalPlayerHand*>(hub->playerHand.Get());
  ASSERT_NE(hand, nullptr);
  hand->ForceFlashlightOnStart();
  struct Case {
    const char* cabinet;
    bool lit, bursts;
  } cases[] = {{"Cabinet 1", true, false}, {"Cabinet 2", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cabinet);
    GameObject* volume = scene().Find(std::string("Hospital/Placements/") + c.cabinet + "/Burst Volume");
    ASSERT_NE(volume, nullptr);
    auto* left = scene().Find(std::string("Hospital/Placements/") + c.cabinet + "/Door Left/Panel")->GetComponent<MovableDoor>();
    hand->flashlightController->ResetTo(c.lit);
    const glm::vec3 at = volume->transform().position() - glm::vec3(0, 1, 0);
    PutMonster(at, at + volume->transform().forward());
    agent->SetEnabled(false);
    sense->SetEnabled(false);
    Run(0.5f);
    EXPECT_EQ(left->currentState != MovableDoor::State::CLOSED, c.bursts);
    monster->SetActive(false);
    agent->SetEnabled(true);
    sense->SetEnabled(true);
  }
}

}  // namespace
}  // namespace lurk

namespace lurk {
namespace {

// The leaks in the hospital's ceilings: a drop falls now and then and drips where it lands,
// heard near it and not across the building.
TEST_F(HospitalTest, TheLeaksDripWhereTheirDropsLandAndAreHeardOnlyNearThem) {
  ASSERT_TRUE(Load());
  tension->gameObject().SetActive(false);
  GameObject* leak = scene().Find("Leaks/Toilets Leak");
  ASSERT_NE(leak, nullptr);
  auto* drip = leak->GetComponent<AudioSource>();
  auto* drops = leak->GetComponent<ParticleSystem>();
  PutPlayer(Cell(3, 16));
  // The particles step with the drawing, which this fixture has not: they step here.
  ASSERT_TRUE(RunUntil(
      [&] {
        drops->Simulate(DT);
        return drip->isPlaying();
      },
      5))
      << "no drop landed";
  EXPECT_GT(drip->volume, 0.5f);
  PutPlayer(Cell(40, 35));
  Frames(2);
  EXPECT_EQ(drip->volume, 0) << "heard across the building";
}

}  // namespace
}  // namespace lurk

namespace lurk {
namespace {

// The crowbar in hand swings ("Bam"): it rises into view, whooshes, and pries the plank it was
// swung at off at the impact; then it is out of view again.
TEST_F(HospitalTest, TheCrowbarSwingsIntoViewAndPriesThePlankOffAtTheImpact) {
  ASSERT_TRUE(Load());
  tension->gameObject().SetActive(false);
  auto* hand = dynamic_cast<HospitalPlayerHand*>(hub->playerHand.Get());
  ASSERT_NE(hand, nullptr);
  Crowbar* bar = hand->crowBar.Get();
  ASSERT_NE(bar, nullptr);
  GameObject* plank = scene().Find("Hospital/Placements/Records Office Boards/Plank 1");
  ASSERT_NE(plank, nullptr);
  const Transform* pivot = bar->transform().Find("Pivot");
  ASSERT_NE(pivot, nullptr);
  const float rest = pivot->localPosition.y;
  bar->PlayAnim(plank->GetComponent<BoardBarrier>());
  Frames(2);
  EXPECT_TRUE(bar->IsPlayingAnim());
  float highest = rest;
  bool whooshed = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        highest = std::max(highest, pivot->localPosition.y);
        whooshed = whooshed || bar->audioSource->isPlaying();
        return !plank->activeSelf();
      },
      2))
      << "the plank stays";
  EXPECT_TRUE(whooshed);
  EXPECT_GT(highest, rest + 0.4f) << "the swing came into view";
  ASSERT_TRUE(RunUntil([&] { return !bar->IsPlayingAnim(); }, 2));
  Frames(10);
  EXPECT_NEAR(pivot->localPosition.y, rest, 0.05f) << "out of view again";
}

}  // namespace
}  // namespace lurk

namespace lurk {
namespace {

// The corpse on the corpse room's table lies still until the lights flicker with the player near
// it; then, after the first dim phase, it shakes with the candles lit beside it, and lies still
// again once the flicker is over, for good.
TEST_F(HospitalTest, TheCorpseShakesWhenTheLightsFlickerNearIt) {
  ASSERT_TRUE(Load());
  tension->gameObject().SetActive(false);
  GameObject* table = scene().Find("Corpse Table");
  ASSERT_NE(table, nullptr);
  auto* corpse = table->GetComponent<MoveCoarpseWhenBlink>();
  Animator* body = corpse ? corpse->manAnimator.Get() : nullptr;
  GameObject* candle = scene().Find("Corpse Table/Candle 1", true);
  LightController* lights = LightController::Instance.Get();
  ASSERT_TRUE(corpse && body && candle && lights);
  const auto shaking = [&] { return body->GetCurrentAnimatorStateInfo(0).IsName("Shaking"); };

  lights->StartJBlink();  // the warning flicker: the power stays on
  Run(1);
  EXPECT_FALSE(corpse->Animating()) << "shook with nobody in the room";
  ASSERT_TRUE(RunUntil([&] { return !lights->Blinking(); }, 30));
  PutPlayer(Cell(44, 19, 0));
  Run(1);
  EXPECT_FALSE(corpse->Animating()) << "shook with the lights steady";

  lights->StartJBlink();
  ASSERT_TRUE(RunUntil([&] { return candle->activeSelf(); }, 20)) << "no candle lit during the flicker";
  EXPECT_EQ(lights->LightIntensity(), LightLevel::MID);
  EXPECT_TRUE(RunUntil([&] { return shaking(); }, 0.5f)) << "the body lay still";
  ASSERT_TRUE(RunUntil([&] { return !lights->Blinking(); }, 30));
  Run(1);
  EXPECT_FALSE(shaking());
  EXPECT_FALSE(candle->activeSelf());

  lights->StartJBlink();
  Run(5);
  EXPECT_FALSE(corpse->Animating()) << "shook a second time";
}

}  // namespace
}  // namespace lurk
