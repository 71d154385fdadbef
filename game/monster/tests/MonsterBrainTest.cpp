#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/SceneLoader.h"
#include "engine/render/RenderSystem.h"
#include "game/monster/EnemyArmTrigger.h"
#include "game/monster/MonsterDebugOverlay.h"
#include "game/monster/tests/MonsterFixture.h"

namespace lurk {
namespace {

std::string ClipName(const AudioSource* source) { return source && source->clip ? source->clip->name() : ""; }

TEST_F(MonsterTest, TheFirstChaseFrameRoarsAndGrowlsFollow) {
  BuildLevel();
  brain->wanderSoundPlayRange = {1, 1};
  Frames(1);
  agent->SetEnabled(false);  // it stands where it is put: the player stays out of reach
  PlaceMonster({0, 0, 8});
  ASSERT_TRUE(RunUntil([&] { return brain->SawPlayer(); }, 2));
  Frames(1);
  EXPECT_EQ(ClipName(mouth), "monster_roar");
  ASSERT_TRUE(RunUntil([&] { return ClipName(mouth) == "monster_growl_0"; }, 2.5f));

  // Out of sight again and re-enabled: the next chase roars afresh.
  monster->SetActive(false);
  EXPECT_FALSE(brain->SawPlayer());
  mouth->clip = nullptr;
  monster->SetActive(true);
  ASSERT_TRUE(RunUntil([&] { return brain->SawPlayer(); }, 2));
  Frames(1);
  EXPECT_EQ(ClipName(mouth), "monster_roar");
}

TEST_F(MonsterTest, AWonPlayerIsNeitherAttackedNorKilledByContact) {
  BuildLevel({0, 0, 0});
  Frames(1);
  hub->PlayerAlreadyWon = true;
  PlaceMonster({0, 0, 1.5f});
  Run(3);
  EXPECT_FALSE(brain->CanAttack());
  brain->OnTriggerEnter(controller);
  EXPECT_EQ(death->CurrentLifes, 4);
  EXPECT_NE(hub->CurrentPlayerStatus, PlayerStatus::DEAD);
}

TEST_F(MonsterTest, AWarningLaterThanTheScheduledOneChangesNothing) {
  BuildLevel();
  tension->warningDelayRange = {20, 20};
  Frames(1);
  const float scheduled = tension->warningScheduledTime();
  tension->SkipWarningDelay(25);
  EXPECT_FLOAT_EQ(tension->warningScheduledTime(), scheduled);
  tension->SkipWarningDelay(2);
  EXPECT_LT(tension->warningScheduledTime(), scheduled);
  Run(2.5f);
  EXPECT_TRUE(tension->running);
}

TEST_F(MonsterTest, TheDebugOverlayIsOffUntilToggledThenDrawsTheMonster) {
  std::string error;
  auto render = RenderSystem::Create({true, {}}, error);  // headless: the frame as data
  ASSERT_NE(render, nullptr) << error;
  engine->AddSystem(render.get(), RenderSystem::ORDER);
  BuildLevel({3, 0, -2});
  auto* overlay = Make<MonsterDebugOverlay>("Monster Debug");
  overlay->monster = brain;
  overlay->sense = sense;
  overlay->tensionManager = tension;
  ASSERT_TRUE(RunUntil([&] { return hub->EnemyFollowing; }, 30));
  EXPECT_TRUE(overlay->lines().empty());
  EXPECT_TRUE(overlay->text().empty());
  EXPECT_TRUE(render->lastFrame().lines.empty()) << "hidden: nothing drawn";
  overlay->Toggle();
  Frames(1);
  EXPECT_NE(overlay->text().find("monster: chasing"), std::string::npos) << overlay->text();
  EXPECT_NE(overlay->text().find("tension: hunting"), std::string::npos) << overlay->text();
  // Two cone edges, the hearing circle and the line to the target at least, each drawn in
  // this frame in its own colour.
  EXPECT_GE(overlay->lines().size(), 2u * (2 + MonsterDebugOverlay::CIRCLE_SEGMENTS + 1));
  const std::vector<DebugLine>& drawn = render->lastFrame().lines;
  ASSERT_EQ(drawn.size(), overlay->colors().size());
  ASSERT_EQ(overlay->lines().size(), 2 * drawn.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].from, overlay->lines()[2 * i]);
    EXPECT_EQ(drawn[i].to, overlay->lines()[2 * i + 1]);
    EXPECT_EQ(drawn[i].color, overlay->colors()[i]);
  }
  for (Color c : {MonsterDebugOverlay::SIGHT_COLOR, MonsterDebugOverlay::HEARING_COLOR, MonsterDebugOverlay::PATH_COLOR,
                  MonsterDebugOverlay::TARGET_COLOR})
    EXPECT_NE(std::find(overlay->colors().begin(), overlay->colors().end(), c), overlay->colors().end());
  overlay->Toggle();
  EXPECT_TRUE(overlay->lines().empty());
  Frames(1);
  EXPECT_TRUE(render->lastFrame().lines.empty());
  engine->RemoveSystem(render.get());
}

// The stand-in prefab in place of the code-built monster: the level data wires everything the
// brain needs except the scene's own pieces, and the shared animator's attack kills.
TEST_F(MonsterTest, TheMonsterRigPrefabHuntsAndKills) {
  BuildLevel({3, 0, -2});
  std::string error;
  GameObject* rig = InstantiatePrefab("monster_rig", nullptr, error);
  ASSERT_NE(rig, nullptr) << error;
  auto* rigBrain = rig->GetComponent<DuzadArizevBase>();
  auto* rigSense = rig->GetComponent<EnemySense>();
  ASSERT_TRUE(rigBrain && rigSense);
  EXPECT_EQ(rigBrain->agent.Get(), rig->GetComponent<NavMeshAgent>());
  EXPECT_EQ(rigBrain->hoarSounds.size(), 1u);
  EXPECT_EQ(rigBrain->wanderSounds.size(), 3u);
  EXPECT_EQ(rigBrain->wanderDelayRange.rangeEnd, 5);
  rigSense->playerTransform = player;
  rigSense->playerColliderToRaycast = bodyBox;
  rigBrain->playerTransform = player;
  rigBrain->deathAnimation = death;
  rigBrain->enemyManager = tension;
  // No contact: only the attack clip's events can kill.
  rig->GetComponent<CapsuleCollider>()->SetEnabled(false);
  Destroy(monster);
  hub->enemyObject = rig;
  hub->realEnemy = rigBrain;
  hub->realEnemySense = rigSense;
  ASSERT_TRUE(RunUntil([&] { return hub->CurrentPlayerStatus == PlayerStatus::DEAD; }, 40));
  EXPECT_EQ(death->CurrentLifes, 3);
}

}  // namespace
}  // namespace lurk

namespace lurk {
namespace {

// The rig's attack knows when a wall or a shut door stands in front of its chest, and its arm
// turns away from it; the player in front of it never blocks it.
TEST_F(MonsterTest, TheMonsterRigsAttackIsBlockedByAWallNotByThePlayer) {
  BuildLevel({0, 0, 1});
  tension->gameObject().SetActive(false);
  std::string error;
  GameObject* rig = InstantiatePrefab("monster_rig", nullptr, error);
  ASSERT_NE(rig, nullptr) << error;
  rig->GetComponent<DuzadArizevBase>()->SetEnabled(false);
  rig->GetComponent<EnemySense>()->SetEnabled(false);
  rig->SetActive(true);
  const auto blocked = [&] {
    Frames(3);
    return rig->GetComponent<Animator>()->GetBool("Attack Blocked");
  };
  EXPECT_FALSE(blocked()) << "the player in front";
  auto* arm = rig->transform().Find("Arm Trigger")->gameObject().GetComponent<EnemyArmTrigger>();
  Transform* shoulder = rig->transform().Find("Hips/Spine/Chest/Shoulder.R Controller/Shoulder.R");
  ASSERT_NE(shoulder, nullptr) << "the arm's controller sits above its bone";
  const glm::quat before = shoulder->localRotation;
  Frames(20);
  EXPECT_NE(shoulder->localRotation, before) << "the arm is still animated";
  EXPECT_NEAR(arm->CurrentYaw(), 0, 0.5f) << "nothing before the arm";
  GameObject* wall = Box("Shut Door", {0, 1, 0.8f}, {2, 2, 0.1f});
  EXPECT_TRUE(blocked());
  Frames(40);
  EXPECT_LT(arm->CurrentYaw(), -15) << "the arm turns away from the wall";
  Destroy(wall);
  EXPECT_FALSE(blocked());
}

}  // namespace
}  // namespace lurk
