// The monster player's side: the small creature's wound attack (a leap to a point by the
// survivor avatar's feet, the wound button spent until the survivor gets up again) and the
// direction hint towards a survivor left in the dark.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/GenericManager.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/net/Local_PlayerCanNotSeeHint.h"
#include "game/net/Local_PlayerCanNotSeeHintTunnels.h"
#include "game/net/Remote_OtherPlayerAnimatorBase.h"
#include "game/player/HorrorLoader.h"
#include "game/player/PlayerMovement.h"

namespace lurk {
namespace {

// Sets the stage for the leap: a walkable floor around the origin, the creature at z 6 and the
// survivor's head 1.6 above the origin. The animator gets its meter and head directly, and the
// creature is reachable through the hub.
class MonsterPlayerAttackTest : public GameTest {
 protected:
  void SetUp() override {
    GameObject* floor = scene().CreateObject("Floor");
    // Centre at y -0.1 with a height of 0.2 puts the walking surface at y 0, which the height
    // checks rely on.
    floor->transform().SetPosition({0, -0.1f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({20, 0.2f, 20});
    floor->AddComponent<NavMeshSource>();
    scene().CreateObject("Navigation")->AddComponent<NavMeshSurface>()->agentRadius = 0.3f;
    creature = Make<PlayerMovement>("Second Player");
    creature->transform().SetPosition({0, 0, 6});
    hub = Make<GenericManager>("Game Manager");
    hub->playerController2 = creature;
    meter = Make<HorrorLoader>("Horror Meter");
    head = scene().CreateObject("Survivor Head");
    head->transform().SetPosition({0, 1.6f, 0});
    attacks = Make<Remote_OtherPlayerAnimatorBase>("Other Player");
    attacks->horrorLoader = meter;
    attacks->playerHeadTransform = head;
    // The mesh is looked up only after a frame has run. If the lookup fails, the fatal assertion
    // in SetUp keeps the test body from running, so a missing mesh is not mistaken for a leap that
    // failed.
    Frames(1);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f, NavMesh::AllAreas)) << "the floor has its mesh";
  }

  // A member, so it exists before SetUp adds the surface and is destroyed before the base
  // fixture's own members.
  NavSystem nav;
  PlayerMovement* creature = nullptr;
  GenericManager* hub = nullptr;
  HorrorLoader* meter = nullptr;
  GameObject* head = nullptr;
  Remote_OtherPlayerAnimatorBase* attacks = nullptr;
};

TEST_F(MonsterPlayerAttackTest, TheCreatureLeapsToTheSurvivorsFeetAndTheButtonWaitsForTheGetUp) {
  attacks->AnnoyPlayer();
  EXPECT_TRUE(meter->Dirty) << "the wound button is spent at once";
  EXPECT_TRUE(attacks->Leaping());
  Frames(1);
  EXPECT_FALSE(creature->enabled()) << "no walking during the leap";
  const glm::vec3 before = creature->transform().position();
  attacks->AnnoyPlayer();  // a second press mid-leap changes nothing
  Run(1);
  EXPECT_FALSE(attacks->Leaping());
  EXPECT_TRUE(creature->enabled());
  const glm::vec3 at = creature->transform().position();
  // The landing point is expected about 0.7 from the survivor on the creature's side, since it
  // comes from z 6. The 0.6 tolerance accepts a landing at z 1.2 but not one at z 1.4.
  EXPECT_LT(glm::length(glm::vec2(at.x, at.z) - glm::vec2(0, 0.7f)), 0.6f) << at.x << " " << at.z;
  EXPECT_LT(glm::length(glm::vec2(at.x, at.z)), glm::length(glm::vec2(before.x, before.z)));
  EXPECT_LT(at.y, 0.5f) << "at the feet, not at the head";

  EXPECT_TRUE(meter->Dirty) << "spent until the survivor gets up";
  // Going down must leave the button spent; only the false that follows, the survivor getting up,
  // clears it.
  attacks->ReceiveSetPlayerRagdollActiveRPC(true);
  EXPECT_TRUE(meter->Dirty);
  attacks->ReceiveSetPlayerRagdollActiveRPC(false);
  EXPECT_FALSE(meter->Dirty);
}

TEST_F(MonsterPlayerAttackTest, NoMeshNearTheSurvivorsHeadMeansNoLeap) {
  // The floor ends at 10 on both axes, so its nearest corner is some 42 away from this head and no
  // landing point can be found.
  head->transform().SetPosition({40, 1.6f, 40});
  attacks->AnnoyPlayer();
  Run(0.5f);
  // An attack that cannot start must not cost the player the button.
  EXPECT_FALSE(meter->Dirty);
  EXPECT_FALSE(attacks->Leaping());
  // Exact equality is meant: without a leap the creature is not moved at all, not even by a
  // rounding error.
  EXPECT_EQ(creature->transform().position(), glm::vec3(0, 0, 6));
}

TEST(DirectionHintTest, ShowsOnlyForTheMonsterFormWhileTheSurvivorIsDarkAndPointsAtThem) {
  using H = Local_PlayerCanNotSeeHint;
  // The one combination that shows the hint. The three lines below each change a single argument
  // of it, so each condition is shown to matter by itself.
  EXPECT_TRUE(H::SurvivorUnseen(LightLevel::LOW, false, true));
  EXPECT_FALSE(H::SurvivorUnseen(LightLevel::LOW, true, true)) << "the flashlight gives the survivor away";
  EXPECT_FALSE(H::SurvivorUnseen(LightLevel::MID, false, true)) << "the building's lights still on";
  EXPECT_FALSE(H::SurvivorUnseen(LightLevel::LOW, false, false)) << "the small creature gets no hint";

  // The tunnels: the tunnel lights and the lighter instead of the building lights and the flashlight.
  struct TunnelsCase {
    bool lightsOn, lighterLit, monsterForm, shows;
  };
  // Columns are lights on, lighter lit, monster form, hint shown. As above, the first row shows
  // the hint and the others differ from it in one input.
  const TunnelsCase tunnels[] = {
      {false, false, true, true}, {false, true, true, false}, {true, false, true, false}, {false, false, false, false}};
  for (const TunnelsCase& c : tunnels)
    EXPECT_EQ(Local_PlayerCanNotSeeHintTunnels::SurvivorUnseen(c.lightsOn, c.lighterLit, c.monsterForm), c.shows)
        << "lights " << c.lightsOn << " lighter " << c.lighterLit << " monster " << c.monsterForm;

  // Counter-clockwise degrees of the arrow: 0 ahead, 90 left, -90 right.
  struct Case {
    glm::vec3 survivor;
    float yaw;
    float angle;
  };
  // The angle is the yaw minus the survivor's bearing. In the last row the bearing of (3, 3) is
  // 45, and 350 - 45 = 305, which is -55; the height of 4 plays no part.
  const Case cases[] = {
      {{0, 0, 5}, 0, 0},      {{-5, 0, 0}, 0, 90},   {{5, 0, 0}, 0, -90},  {{5, 0, 0}, 90, 0},
      {{0, 0, 5}, 270, -90},  {{0, 0, -5}, 0, 180},  {{3, 4, 3}, 350, -55},
  };
  // Compared through DeltaAngle because angles a full turn apart are the same direction: 305 and
  // -55, or 180 and -180, must both pass.
  for (const Case& c : cases)
    EXPECT_NEAR(Mathf::DeltaAngle(H::PointingAngle({0, 0, 0}, c.yaw, c.survivor), c.angle), 0, 0.01f)
        << c.survivor.x << "," << c.survivor.z << " yaw " << c.yaw;
}

}  // namespace
}  // namespace lurk
