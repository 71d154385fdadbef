// The small pieces around the monster: cabinets it bursts open, the corpse that moves in a
// flicker, the cabinet a player hides in, the trapdoor held shut, sounds that fade with
// distance.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/items/FlashlightController.h"
#include "game/levels/LightController.h"
#include "game/monster/AudioHearLimit.h"
#include "game/monster/EntityTrapdoorBlock.h"
#include "game/monster/HospitalEnemyOpenCabinetTrigger.h"
#include "game/monster/MoveCoarpseWhenBlink.h"
#include "game/monster/OcclusionAreaView.h"
#include "game/monster/OcclusionByCabinetCrouchTrigger.h"
#include "game/player/Crouch.h"
#include "game/world/tests/WorldFixture.h"

namespace lurk {
namespace {

// Keeps the tension cycle switched off, so the monster appears only when a test activates it.
// Trigger handlers are mostly called directly with the collider of choice, which makes each test
// independent of real physics contacts.
class MonsterTriggersTest : public WorldTest {
 protected:
  void SetUp() override {
    BuildLevel();
    tension->gameObject().SetActive(false);
    Frames(1);
  }
  // Counts every state but CLOSED, so a door that has only begun to move is already seen as
  // opening.
  static bool Opening(const MovableDoor* door) { return door->currentState != MovableDoor::State::CLOSED; }
};

TEST_F(MonsterTriggersTest, TheMonsterBurstsAHospitalCabinetOpenOnlyWhileTheFlashlightIsOff) {
  GameObject* beamObject = scene().CreateObject("Beam");
  Light* beam = beamObject->AddComponent<Light>();
  auto* flashlight = beamObject->AddComponent<FlashlightController>();
  flashlight->SetEnabled(false);  // only its beam matters here
  flashlight->lightObj = beam;
  struct Case {
    const char* name;
    bool monster, beamOn, bursts;
  } cases[] = {
      {"the monster, flashlight off", true, false, true},
      {"the monster, flashlight on", true, true, false},
      {"the player, flashlight off", false, false, false},
  };
  // Each case gets its own pair of doors, 4 m further along: -15 and -13.8, then -11 and -9.8,
  // then -7 and -5.8. A door burst open in one case therefore can't affect the next.
  float x = -15;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovableDoor* left = SpareDoor("door_single", {x, 0, -10});
    MovableDoor* right = SpareDoor("door_single", {x + 1.2f, 0, -10});
    x += 4;
    auto* cabinet = scene().CreateObject("Cabinet Trigger")->AddComponent<HospitalEnemyOpenCabinetTrigger>();
    cabinet->doors = {left, right};
    cabinet->flashlightController = flashlight;
    Frames(1);
    beam->SetEnabled(c.beamOn);
    // The monster is active in all three cases, so the last one differs from the first only in
    // whose collider enters.
    monster->SetActive(true);
    cabinet->OnTriggerEnter(c.monster ? monster->GetComponent<Collider>() : bodyBox);
    Frames(5);
    EXPECT_EQ(Opening(left), c.bursts);
    EXPECT_EQ(Opening(right), c.bursts);
  }
}

// The corpse shakes from the dim phase after `appearBlinkCounter` of them, with its candles
// lit only in dim phases, stops with the flicker, and never again.
TEST_F(MonsterTriggersTest, TheCorpseShakesLateInAFlickerAndOnlyOnce) {
  auto* lights = scene().CreateObject("Lights")->AddComponent<LightController>();
  // Equal bounds take the chance out of the flicker's length, leaving it long enough for the dim
  // phases counted below.
  lights->blinkDurationRange = {6, 6};
  GameObject* corpseObject = scene().CreateObject("Corpse");
  auto* volume = corpseObject->AddComponent<BoxCollider>();
  volume->SetTrigger(true);
  auto* corpse = corpseObject->AddComponent<MoveCoarpseWhenBlink>();
  corpse->trigger = volume;
  corpse->appearBlinkCounter = 2;
  corpse->lightController = lights;
  GameObject* candle = scene().CreateObject("Candle");
  candle->SetActive(false);
  corpse->candles = {candle};
  Frames(1);

  // This early call must not use up the effect: the same call has to work once the flicker runs.
  corpse->OnTriggerStay(bodyBox);
  EXPECT_FALSE(corpse->Animating()) << "no flicker, no effect";
  lights->StartBlink();
  corpse->OnTriggerStay(bodyBox);
  EXPECT_TRUE(corpse->Animating());
  // The volume switches itself off as the effect starts, which keeps further contacts from
  // starting it again.
  EXPECT_FALSE(volume->enabled());
  int dimPhases = 0, litInDim = 0, litOutsideDim = 0, dimPhaseWhenFirstLit = 0;
  LightLevel last = LightLevel::HIGH;
  while (lights->Blinking()) {
    Frames(1);
    const LightLevel now = lights->LightIntensity();
    // Counts entries into MID, not frames spent there: HIGH, MID, MID, HIGH, MID makes two dim
    // phases.
    if (now == LightLevel::MID && last != LightLevel::MID) ++dimPhases;
    last = now;
    if (candle->activeSelf()) {
      (now == LightLevel::MID ? litInDim : litOutsideDim)++;
      // Zero means not recorded yet. A candle lit in a dim phase finds the count at one or more,
      // so the first value stays.
      if (!dimPhaseWhenFirstLit) dimPhaseWhenFirstLit = dimPhases;
    }
  }
  // The flicker must go on past the third dim phase, or the check on when the candle first lights
  // could fail for lack of time.
  ASSERT_GT(dimPhases, 3) << "the flicker needs more dim phases for this test";
  // With `appearBlinkCounter` at 2, two dim phases pass dark and the third is the first with a lit
  // candle.
  EXPECT_EQ(dimPhaseWhenFirstLit, 3);
  EXPECT_GT(litInDim, 0);
  EXPECT_EQ(litOutsideDim, 0);
  // Gives the corpse one frame to notice that the flicker has ended and to put its candle out.
  Frames(1);
  EXPECT_FALSE(corpse->Animating());
  EXPECT_FALSE(candle->activeSelf());

  lights->StartBlink();
  // Called directly, this gets past the disabled volume, so the corpse itself has to remember that
  // it is done.
  corpse->OnTriggerStay(bodyBox);
  EXPECT_FALSE(corpse->Animating()) << "it happens once";
}

// Hiding crouched in a cabinet with both doors shut hides the room outside; standing up or
// an open door shows it again.
TEST_F(MonsterTriggersTest, OnlyAPlayerCrouchedInAClosedCabinetStopsSeeingTheRoom) {
  auto* crouch = player->AddComponent<Crouch>();
  MovableDoor* left = SpareDoor("door_single", {-10, 0, -10});
  MovableDoor* right = SpareDoor("door_single", {-8.8f, 0, -10});
  GameObject* room = scene().CreateObject("Room");
  auto* wallRenderer = room->AddComponent<MeshRenderer>();
  auto* area = room->AddComponent<OcclusionAreaView>();
  area->renderers = {wallRenderer};
  auto* hide = scene().CreateObject("Cabinet Inside")->AddComponent<OcclusionByCabinetCrouchTrigger>();
  hide->crouch = crouch;
  hide->movableDoorA = left;
  hide->movableDoorB = right;
  hide->occlusionAreaView = area;
  Frames(1);
  bodyBox->gameObject().tag = "Player";
  hide->OnTriggerEnter(bodyBox);
  EXPECT_TRUE(hide->InTrigger());
  // The doors are shut and the player is inside, but not crouched: that alone must keep the room
  // drawn.
  Frames(2);
  EXPECT_TRUE(area->Rendering()) << "standing in the cabinet";
  crouch->ToggleCrouch();
  // Toggling only asks for the crouch; the wait lasts until the player is really down, because the
  // view depends on that.
  ASSERT_TRUE(RunUntil([&] { return crouch->ActuallyCrouched(); }, 3));
  Frames(1);
  EXPECT_FALSE(area->Rendering());
  EXPECT_FALSE(wallRenderer->enabled());
  // Only the left door opens, which shows that one is enough to bring the room back.
  left->TryOpenForced(true);
  Frames(2);
  EXPECT_TRUE(area->Rendering()) << "a door opened";
  // Death takes the player out of the cabinet without an exit event, so the trigger has to be told
  // to forget him.
  hide->NotifyPlayerDead();
  EXPECT_FALSE(hide->InTrigger());
}

TEST_F(MonsterTriggersTest, ATrapdoorIsHeldByTheActiveMonsterOrACanOnIt) {
  GameObject* trapdoor = scene().CreateObject("Trapdoor Block");
  trapdoor->transform().SetPosition({5, 0.5f, 5});
  auto* box = trapdoor->AddComponent<BoxCollider>();
  box->SetTrigger(true);
  // Around its centre at (5, 0.5, 5) the box spans x 4 to 6, y 0 to 1 and z 4 to 6. The can starts
  // outside at x -5 and later lies inside at x 5.5.
  box->SetSize({2, 1, 2});
  auto* block = trapdoor->AddComponent<EntityTrapdoorBlock>();
  block->trigger = box;
  GameObject* can = scene().CreateObject("Jerrycan");
  can->transform().SetPosition({-5, 0.2f, 5});
  block->jerrycans = {can};
  Frames(1);
  EXPECT_FALSE(block->IsSomethingAboveTrigger());
  monster->transform().SetPosition({5, 0.1f, 5});
  EXPECT_FALSE(block->IsSomethingAboveTrigger()) << "an inactive monster is not there";
  monster->SetActive(true);
  EXPECT_TRUE(block->IsSomethingAboveTrigger());
  // The monster leaves before the can arrives, so the next result can come from the can alone.
  monster->SetActive(false);
  can->transform().SetPosition({5.5f, 0.2f, 5});
  EXPECT_TRUE(block->IsSomethingAboveTrigger());
  // The can stays where it is: being inactive is enough for it not to count, as with the monster.
  can->SetActive(false);
  EXPECT_FALSE(block->IsSomethingAboveTrigger());
}

TEST_F(MonsterTriggersTest, ASoundFadesWithTheSquaredDistanceAndAfterDeath) {
  GameObject* ears = scene().CreateObject("Ears");
  auto* listener = ears->AddComponent<AudioListener>();
  GameObject* drip = scene().CreateObject("Drip");
  auto* source = drip->AddComponent<AudioSource>();
  auto* limit = drip->AddComponent<AudioHearLimit>();
  limit->audioListener = listener;
  limit->audioSource = source;
  const struct {
    float start, end, distance, volume;
  } cases[] = {{5, 15, 3, 1}, {5, 15, 15, 0}, {5, 15, 20, 0}, {5, 15, std::sqrt(125.0f), 0.5f}, {8, 8, 30, 1}};
  for (const auto& c : cases) {
    limit->linearReductionStart = c.start;
    limit->linearReductionEnd = c.end;
    drip->transform().SetPosition({c.distance, 0, 0});
    Frames(1);
    EXPECT_NEAR(source->volume, c.volume, 1e-4f) << c.start << ".." << c.end << " at " << c.distance;
  }
  // The last case left the volume at 1, so two seconds of fading should take off twice FADE_SPEED;
  // reordering the cases would change this starting point.
  hub->CurrentPlayerStatus = PlayerStatus::DEAD;
  Run(2);
  EXPECT_NEAR(source->volume, 1 - 2 * AudioHearLimit::FADE_SPEED, 0.02f);
  // Coming back to life restores the volume within one frame, with no fade in.
  hub->CurrentPlayerStatus = PlayerStatus::IDLE;
  Frames(1);
  EXPECT_FLOAT_EQ(source->volume, 1);
}

}  // namespace
}  // namespace lurk
