#include <gtest/gtest.h>

#include "engine/core/Rotation.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcess.h"
#include "engine/render/RenderSystem.h"
#include "game/death/DeathAnimation.h"
#include "game/levels/Rain.h"
#include "game/levels/tests/FarmFixture.h"
#include "game/monster/DuzadArizevFarm.h"
#include "game/monster/THFarmManager.h"
#include "game/player/CameraLook.h"
#include "game/player/Crouch.h"
#include "game/player/GroundTypeLookup.h"
#include "game/player/Hypothermia.h"
#include "game/player/SimplePlayerMovement.h"
#include "game/player/WalkAreaLimit.h"

namespace lurk {
namespace {

class FarmStormTest : public FarmTest {
 protected:
  bool LoadStorm() {
    if (!Load()) return false;
    storm = On<Rain>("Storm");
    cold = On<Hypothermia>("Player Rig/Player");
    return storm && cold;
  }
  Rain* storm = nullptr;
  Hypothermia* cold = nullptr;
};

// Rain leaves rings where it meets the open ground, none under the roofs; the eaves and the
// leaks drip only once it rains, and a leak's drops ring on the floor where they land.
TEST_F(FarmStormTest, RainRingsTheOpenGroundAndDripsFromEavesAndLeaks) {
  std::string error;
  auto render = RenderSystem::Create({true, {}}, error);  // headless: particles as data
  ASSERT_TRUE(render) << error;
  engine->AddSystem(render.get(), RenderSystem::ORDER);
  ASSERT_TRUE(LoadStorm());
  scene().Find("Tension")->SetActive(false);
  auto* rings = On<ParticleSystem>("Storm/Splashes");
  auto* leak = On<ParticleSystem>("Drips/Barn Leak");
  auto* eave = On<ParticleSystem>("Drips/Barn South Eave");
  ASSERT_TRUE(rings && leak && eave);
  EXPECT_FALSE(leak->isPlaying());
  EXPECT_FALSE(eave->isPlaying());
  PutPlayer({45, 0, -12});  // in the barn
  storm->StartRainRPC();
  EXPECT_TRUE(leak->isPlaying());
  EXPECT_TRUE(eave->isPlaying());
  Run(3);
  ParticleBatch batch;
  rings->BatchInto(batch);
  ASSERT_FALSE(batch.particles.empty()) << "the leak's drops ring on the barn floor";
  for (const Particle& p : batch.particles) {
    const bool inBarn = p.position.x > 36 && p.position.x < 54 && p.position.z < -4 && p.position.z > -20;
    const bool underLeak = std::abs(p.position.x - 43.5f) < 0.6f && std::abs(p.position.z + 6.5f) < 0.6f;
    EXPECT_TRUE(!inBarn || underLeak) << "no rain rings under the roof: " << p.position.x << " " << p.position.z;
  }
  PutPlayer({30.5f, 0, -40});  // out in the yard
  Run(1);
  rings->BatchInto(batch);
  int onTheYard = 0;
  for (const Particle& p : batch.particles) onTheYard += glm::distance(p.position, glm::vec3(30.5f, 0, -40)) < 8 ? 1 : 0;
  EXPECT_GT(onTheYard, 10) << "rings all round the player outside";
}

// The storm comes after its delay in a one-player game; the first fuel brings it forward only
// when the new delay is shorter, and once it rains nothing changes.
TEST_F(FarmStormTest, TheStormStartsAfterItsDelayAndSoonerWithFuel) {
  ASSERT_TRUE(LoadStorm());
  EXPECT_FALSE(storm->IsRaining());
  const float scheduled = storm->StartRainScheduledTime();
  EXPECT_GE(scheduled - Time::time(), 40);
  storm->StartRainLaterIfFirstTime();
  const float sooner = storm->StartRainScheduledTime();
  EXPECT_LE(sooner - Time::time(), storm->startRainWhenInteractDelay.rangeEnd + 0.01f);
  storm->startRainWhenInteractDelay = MinMaxRange(30, 30);
  storm->StartRainLaterIfFirstTime();
  EXPECT_EQ(storm->StartRainScheduledTime(), sooner) << "a later start is no start at all";
  ASSERT_TRUE(RunUntil([&] { return storm->IsRaining(); }, 10));
  storm->StartRainLaterIfFirstTime();
  EXPECT_TRUE(storm->IsRaining());
}

// Outside in the rain the cold counts one a second; past the breathing share the picture tints,
// the warning comes once per cold spell; under a roof it falls, faster by the fire only standing;
// at the limit the player collapses once and the cold starts again from nothing.
TEST_F(FarmStormTest, TheColdRisesOutsideFallsInsideAndKills) {
  ASSERT_TRUE(LoadStorm());
  auto* death = On<DeathAnimation>("Player Rig/Player/Crouch Pivot/Head/Bob Pivot/Shake Pivot/Camera");
  scene().Find("Tension")->SetActive(false);  // no monster: the cold alone
  storm->StartRainRPC();
  PutPlayer({30.5f, 0, -40});
  Run(10);
  EXPECT_NEAR(cold->Counter(), 10, 0.2f);
  Run(cold->deadSeconds * cold->warningPercentage - 9);
  EXPECT_TRUE(cold->DisplayedWarning());
  EXPECT_EQ(Hint(), "I can't stand this cold, I'd better get back inside and warm up.");
  EXPECT_TRUE(hub->PostProcess()->colorize);
  storm->SetPlayerInsidePlace(true);
  const float before = cold->Counter();
  Run(2);
  EXPECT_NEAR(cold->Counter(), before - 2 * cold->warmSpeedMultiply, 0.2f);
  EXPECT_TRUE(cold->DisplayedWarning()) << "the spell is not over until the cold is gone";
  cold->SetPlayerInFastWarming(true);
  auto* crouch = player->GetComponent<Crouch>();
  crouch->ToggleCrouch();
  Run(1);
  const float crouched = cold->Counter();
  Run(1);
  EXPECT_NEAR(cold->Counter(), crouched - cold->warmSpeedMultiply, 0.2f) << "crouching by the fire warms slowly";
  crouch->ToggleCrouch();
  Run(1);
  const float standing = cold->Counter();
  Run(1);
  EXPECT_NEAR(cold->Counter(), std::max(0.0f, standing - cold->fastWarmSpeedMultiply), 0.2f);
  ASSERT_TRUE(RunUntil([&] { return cold->Counter() == 0; }, 20));
  EXPECT_FALSE(cold->DisplayedWarning());

  cold->SetPlayerInFastWarming(false);
  storm->SetPlayerInsidePlace(false);
  ASSERT_TRUE(RunUntil([&] { return death->CurrentStage() != DeathAnimation::Stage::Alive; }, cold->deadSeconds + 1));
  EXPECT_EQ(death->CurrentLifes, 3);
  EXPECT_EQ(cold->Counter(), 0);
  Run(3);
  EXPECT_EQ(death->CurrentLifes, 3) << "one collapse costs one life";
}

// Beyond the radius the player slows within the band and stops beyond it, unless walking back
// or standing still; heading back restores the full speed.
TEST_F(FarmTest, TheWalkableAreaHoldsThePlayerIn) {
  ASSERT_TRUE(Load());
  auto* limit = On<WalkAreaLimit>("Walk Area");
  auto* movement = player->GetComponent<SimplePlayerMovement>();
  auto* look = player->GetComponent<CameraLook>();
  ASSERT_TRUE(limit && movement && look);
  look->rotationX = 180;  // facing south, away from the centre
  look->UpdateTransformRotations();
  const glm::vec3 centre = limit->transform().position();
  struct Case {
    float distance;
    glm::vec2 input;  // the player faces away from the centre (south)
    float expected;   // the speed factor after a second
  };
  const Case cases[] = {{limit->radius - 2, {0, 1}, 1},
                        {limit->radius + 2, {0, 1}, std::max(0.0f, 1 - limit->decrementSpeed)},
                        {limit->radius + limit->passTolerance + 1, {0, 1}, 0},
                        {limit->radius + limit->passTolerance + 1, {0, -1}, 1},
                        {limit->radius + limit->passTolerance + 1, {0, 0}, 1}};
  for (const Case& c : cases) {
    movement->globalSpeedMult = 1;
    PutPlayer(centre + glm::vec3(0, 0, -c.distance));
    for (int i = 0; i < 50; ++i) {
      movement->inputVector = c.input;
      Frames(1);
      PutPlayer(centre + glm::vec3(0, 0, -c.distance));
    }
    EXPECT_NEAR(movement->globalSpeedMult, c.expected, 0.05f) << c.distance << " " << c.input.y;
  }
}

// The brain's state a test can set: what the reachability check would have found.
class ScriptedFarmMonster : public DuzadArizevFarm {
 public:
  void Set(bool disappointed, bool reachable, int stops) {
    _isDisappointed = disappointed;
    _canReachPlayerCached = reachable;
    _stopTimes = stops;
  }
  float SpeedFor(float speed) {
    UpdateAgentSpeed(speed);
    return agent->speed;
  }
  void UpdateMonsterBehaviour() override {}
};

// A monster that gave up on an unreachable player is removed after the manager's wait, not kept
// for ever; it runs until its first stop and whenever the manager waits for it to leave.
TEST_F(FarmTest, ADisappointedMonsterLeavesAfterTheTimeOut) {
  ScriptedFarmMonster* brain = nullptr;
  THFarmManager* tension = nullptr;
  ASSERT_TRUE(Load());
  tension = On<THFarmManager>("Tension");
  GameObject* monster = scene().Find("Monster", true);
  ASSERT_TRUE(tension && monster);
  brain = monster->AddComponent<ScriptedFarmMonster>();
  brain->agent = monster->GetComponent<NavMeshAgent>();
  brain->enemyManager = tension;
  brain->playerTransform = player;
  monster->GetComponent<DuzadArizevFarm>()->SetEnabled(false);
  hub->realEnemy = brain;
  tension->appearDelayRange = MinMaxRange(0, 0);
  tension->disappearDelayRange = MinMaxRange(0, 0);
  tension->disappointedTimeToWaitAgain = 4;
  tension->waitAgainTimeRange = MinMaxRange(2, 2);
  brain->Set(true, false, 1);
  PutPlayer({30.5f, 0, -40});
  tension->StartTensionStepIfFinished();
  ASSERT_TRUE(RunUntil([&] { return monster->activeSelf(); }, 5));
  brain->Set(true, false, 1);
  Run(3);
  EXPECT_TRUE(monster->activeSelf()) << "still waiting on the disappointed monster";
  EXPECT_GT(tension->DisappointedTimer(), 2);
  // Out of the player's view and not chasing, it goes once the wait is over.
  player->transform().SetRotation(Rotation::LookRotation(player->transform().position() - monster->transform().position()));
  EXPECT_TRUE(RunUntil([&] { return !monster->activeSelf(); }, 6));
  EXPECT_FALSE(tension->running);

  NavMeshAgent* navAgent = brain->agent.Get();
  ASSERT_TRUE(navAgent);
  brain->Set(false, true, 0);
  EXPECT_EQ(brain->SpeedFor(DuzadArizevBase::WALK_SPEED), DuzadArizevBase::RUN_SPEED) << "before its first stop";
  brain->Set(false, true, 1);
  EXPECT_EQ(brain->SpeedFor(DuzadArizevBase::WALK_SPEED), DuzadArizevBase::WALK_SPEED);
}

// The footsteps' ground: outside the terrain's painted grass, gravel, mud and dirt; inside the
// buildings' floors as the level names their rooms (wood, the kitchen's tiles, the barn's
// concrete, the hay loft's boards).
TEST_F(FarmTest, FootstepsFollowTheGroundUnderfoot) {
  ASSERT_TRUE(Load());
  struct Case {
    glm::vec3 feet;
    const char* ground;
  };
  const Case cases[] = {{{30.5f, 0, -53.5f}, "grass"}, {{30.5f, 0, -40}, "gravel"}, {{20, 0, -50}, "grass"},
                        {{23, 0, -44}, "mud"},          {{7.5f, 0, -6.5f}, "wood"},   {{7.5f, 0, -14.5f}, "tile"},
                        {{45, 0, -12}, "concrete"},     {{38, 3.4f, -10.5f}, "wood"}, {{10.5f, 0, -36}, "wood"}};
  for (const Case& c : cases)
    EXPECT_EQ(GroundTypeLookup::Sample(c.feet, hub->LayerDefault).groundType, c.ground) << c.feet.x << " " << c.feet.z;
}

}  // namespace
}  // namespace lurk
