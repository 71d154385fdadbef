/*
 * Tests what the player's motion drives: the head bob, footsteps and breathing sway, and also the
 * sound of a falling object. Most tests build the level, script input or set state by hand, run
 * simulated seconds and then read counters, phases or the current clip from the components. Bob
 * and steps are checked together because the bob's phase paces the steps. The last test needs no
 * level and compares two speed profiles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/GeneratedAssets.h"
#include "game/player/GroundSurface.h"
#include "game/player/GroundTypeLookup.h"
#include "game/player/MoveBob.h"
#include "game/player/MoveBobSecond.h"
#include "game/player/PerlinShake.h"
#include "game/player/PlayerFootstepSound.h"
#include "game/player/SecondFootstepSound.h"
#include "game/player/SecondPlayerMovement.h"
#include "game/player/SimpleFallSound.h"
#include "game/player/StandardControls.h"
#include "game/player/TouchLookField.h"
#include "game/player/tests/PlayerFixture.h"

namespace lurk {
namespace {

class EffectsTest : public PlayerTest {
 protected:
  // Clips such as footstep_metal_0 are looked up by name, so the assets are registered before a
  // test body runs.
  EffectsTest() { RegisterGeneratedAssets(); }
  // The query is static and one test's lambda refers to a local, so it must not outlive that test.
  ~EffectsTest() override { GroundTypeLookup::SetTerrainLayerQuery({}); }

  void Build() {
    BuildLevel();
    footsteps = body->GetComponent<PlayerFootstepSound>();
    bob = body->GetComponent<MoveBob>();
    source = body->GetComponent<AudioSource>();
    shake = body->GetComponent<PerlinShake>();
  }
  std::string ClipName() const { return source->clip ? source->clip->name() : ""; }

  PlayerFootstepSound* footsteps = nullptr;
  MoveBob* bob = nullptr;
  AudioSource* source = nullptr;
  PerlinShake* shake = nullptr;
};

TEST_F(EffectsTest, StepsFollowTheBobAndTheGroundUnderTheFeet) {
  Build();
  scene().Find("Floor")->AddComponent<GroundSurface>()->groundType = "wood";
  Script("at 0 key down W\n");
  Run(1);
  // The first second brings the body up to speed and is left out of the count.
  const int before = footsteps->stepsPlayed();
  Run(4);
  const int walking = footsteps->stepsPlayed() - before;
  // Two steps per turn of the phase: 4 s x 2.2 m/s x 2.9 / pi.
  EXPECT_NEAR(walking, 4 * 2.2f * bob->animationSpeed / Mathf::PI, 1.5f);
  // rfind from position 0 is a prefix test; with no clip the name is empty and the check fails.
  EXPECT_EQ(ClipName().rfind("footstep_wood_", 0), 0u) << ClipName();
  EXPECT_GE(source->pitch, 0.9f);
  EXPECT_LE(source->pitch, 1.1f);

  // Running steps come faster per second.
  Script("at 0 key down LeftShift\n");
  // W has had no key up, so it stays held under the new script.
  Run(1);
  const int beforeRun = footsteps->stepsPlayed();
  Run(4);
  EXPECT_GT(footsteps->stepsPlayed() - beforeRun, walking);
}

TEST_F(EffectsTest, OutdoorTerrainSoundsDirtExceptOnItsFirmTexture) {
  Build();
  scene().Find("Floor")->tag = GroundTypeLookup::TERRAIN_TAG;
  TerrainLayer layer{0, "sand"};
  // The lambda holds layer by reference, so each assignment below changes the next answer without
  // setting the query again.
  GroundTypeLookup::SetTerrainLayerQuery([&](const glm::vec3&) { return layer; });
  EXPECT_EQ(GroundTypeLookup::Sample({0, 0, 0}, 0xFFFFFFFFu).groundType, "dirt") << "a layer with no steps of its own";
  layer = {GroundTypeLookup::FIRM_TERRAIN_TEXTURE, "moss"};
  EXPECT_EQ(GroundTypeLookup::Sample({0, 0, 0}, 0xFFFFFFFFu).groundType, "grass");
  layer = {2, "gravel"};
  const GroundSample gravel = GroundTypeLookup::Sample({0, 0, 0}, 0xFFFFFFFFu);
  EXPECT_EQ(gravel.groundType, "gravel") << "a layer named after a ground sounds like it";
  EXPECT_TRUE(gravel.dirt) << "and still counts as off the firm ground";
  EXPECT_FALSE(GroundTypeLookup::Sample({0, 5, 0}, 0xFFFFFFFFu).hit);  // nothing within reach
  layer = {3, "sand"};
  Script("at 0 key down W\n");
  Run(2);
  EXPECT_EQ(ClipName().rfind("footstep_dirt_", 0), 0u) << ClipName();
}

TEST_F(EffectsTest, CrouchedOrAirborneBodiesMakeNoSteps) {
  Build();
  Frames(1);
  crouch->ToggleCrouch();
  Script("at 0 key down W\n");
  Run(3);
  // The count runs from the start of the level, so even one step while the body is still going
  // down would fail.
  EXPECT_EQ(footsteps->stepsPlayed(), 0);
  EXPECT_GT(bob->phase(), 0);  // the bob still runs

  crouch->ToggleCrouch();
  Run(1);
  controller->SetEnabled(false);
  // High enough to stay in the air: one second at a gravity of 25 drops about 12.5 m of the 40.
  body->transform().SetPosition({0, 40, 0});
  controller->SetEnabled(true);
  const int before = footsteps->stepsPlayed();
  Run(1);
  EXPECT_FALSE(controller->isGrounded());
  EXPECT_EQ(footsteps->stepsPlayed(), before);
}

TEST_F(EffectsTest, ClimbingPlaysRungsAtFullVolumeInTheBobsRhythm) {
  Build();
  Frames(1);
  rig->GetComponent<StandardControls>()->SetEnabled(false);
  footsteps->ladderSounds = {AudioClip::Find("footstep_metal_0")};
  movement->SetEnabled(false);  // a ladder holds the body
  hub->CurrentPlayerStatus = PlayerStatus::CLIMBING;
  Run(3);
  // Body speed counts as 1 on a ladder: 3 x 4 / pi steps.
  EXPECT_NEAR(footsteps->stepsPlayed(), 3 * bob->animationSpeedClimb / Mathf::PI, 1.5f);
  EXPECT_EQ(ClipName(), "footstep_metal_0");
  EXPECT_FLOAT_EQ(source->volume, 1);
  hub->CurrentPlayerStatus = PlayerStatus::IDLE;
  movement->SetEnabled(true);
}

TEST_F(EffectsTest, BobSettlesAtTheNearerEndOfItsCycle) {
  Build();
  Script("at 0 key down W\n");
  Run(1.3f);
  Script("at 0 key up W\n");
  // Read before another frame runs, as the phase decides the end: from 4 the bob goes on to 2 pi,
  // from 2 it goes back to 0.
  const float phase = bob->phase();
  Run(3);
  const float rest = phase > Mathf::PI ? SimpleMoveBob::TWO_PI : 0;
  EXPECT_NEAR(bob->phase(), rest, 0.35f);
  EXPECT_NEAR(bob->PosWaveslice, 0, 0.5f);
}

TEST_F(EffectsTest, BreathingSwayFadesInStandingStillAndOutWhileLooking) {
  BuildLevel(true);
  shake = body->GetComponent<PerlinShake>();
  auto* field = scene().Find("Player Rig/Touch Controls/Touch Look")->GetComponent<TouchLookField>();
  Run(2.5f);
  EXPECT_NEAR(shake->strength(), 0.5f, 0.03f);  // 0.2 per second
  Script("at 0 touch down 0 1500 500\n");
  Frames(1);
  PointerEventData e;
  field->OnPointerDown(e);
  // One second of looking takes off the same 0.2: 0.5 down to 0.3.
  Run(1);
  EXPECT_NEAR(shake->strength(), 0.3f, 0.03f);
  shake->SetEnabled(false);
  // Disabling clears the strength at once; no frame runs in between.
  EXPECT_EQ(shake->strength(), 0);
}

TEST_F(EffectsTest, FallSoundPlaysOnceOnTheNextHitWithTheGivenTag) {
  BuildLevel();
  GameObject* can = scene().CreateObject("Can");
  can->transform().SetPosition({2, 1, 2});
  can->AddComponent<SphereCollider>();
  can->AddComponent<Rigidbody>();
  auto* canSource = can->AddComponent<AudioSource>();
  canSource->playOnAwake = false;
  canSource->clip = AudioClip::Find("pickup");
  auto* fall = can->AddComponent<SimpleFallSound>();
  fall->audioSource = canSource;
  fall->SetActiveWithCollisionTag("Metal");
  Run(1.5f);
  EXPECT_TRUE(fall->armed());  // the floor is not tagged
  EXPECT_FALSE(canSource->isPlaying());
  // Armed without a tag, the sound accepts the same untagged floor and disarms. The can is lifted
  // again to make a fresh hit.
  fall->SetActive();
  can->transform().SetPosition({2, 1, 2});
  Run(1.5f);
  EXPECT_FALSE(fall->armed());
}

TEST(SecondPlayerProfiles, EachFormHasItsSpeedsBobAndSteps) {
  Engine engine;
  GameObject* o = engine.ActiveScene().CreateObject("Monster Player");
  auto* move = o->AddComponent<SecondPlayerMovement>();
  auto* bob = o->AddComponent<MoveBobSecond>();
  auto* steps = o->AddComponent<SecondFootstepSound>();
  auto* source = o->AddComponent<AudioSource>();
  steps->audioSource = source;
  // Only the sizes of these lists are compared, 2 and 1, so null clips will do.
  steps->bigStepSounds = {nullptr, nullptr};
  steps->smallStepSounds = {nullptr};
  // Big first, then small on the same components, so the second pass switches values already set.
  for (bool big : {true, false}) {
    move->SetSpeedProfile(big);
    bob->SetSpeedProfile(big);
    steps->SetSoundProfile(big);
    EXPECT_EQ(move->runSpeed, big ? move->runBigSpeed : move->runSmallSpeed);
    EXPECT_EQ(move->walkSpeed, big ? move->walkBigSpeed : move->walkSmallSpeed);
    EXPECT_EQ(bob->amount, big ? bob->amountBig : bob->amountSmall);
    EXPECT_EQ(bob->animationSpeedRunning, big ? bob->animationSpeedRunningBig : bob->animationSpeedRunningSmall);
    EXPECT_EQ(bob->angleCameraMult, big ? bob->angleCameraMultBig : bob->angleCameraMultSmall);
    EXPECT_EQ(source->volume, big ? steps->bigVolume : steps->smallVolume);
    EXPECT_EQ(steps->stepSounds.size(), big ? 2u : 1u);
  }
}

}  // namespace
}  // namespace lurk
