// The survivor avatar's steps on the monster player's screen: one per foot coming down, none
// while the survivor crouches or stands still.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/net/Local_PlayerFootBasedFootstepSound.h"
#include "game/net/Remote_OtherPlayerAnimatorBase.h"

namespace lurk {
namespace {

class AvatarStepsTest : public GameTest {};

TEST_F(AvatarStepsTest, AFootComingDownStepsOnlyWhileTheSurvivorWalksUpright) {
  struct Case {
    const char* what;
    glm::vec2 move;
    bool crouching;
    int steps;
  };
  const Case cases[] = {
      {"walking", {0, 0.5f}, false, 3},
      {"strafing", {-0.4f, 0}, false, 3},
      {"crouching", {0, 0.5f}, true, 0},
      {"standing", {0.05f, 0.05f}, false, 0},
  };
  // Heights above the avatar (which stands at y 1): left down, right down, both up, left down.
  const std::vector<std::pair<float, float>> feet = {{0.3f, 0.3f}, {0.05f, 0.3f}, {0.05f, 0.05f}, {0.3f, 0.3f}, {0.08f, 0.3f}, {0.08f, 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* animator = Make<Remote_OtherPlayerAnimatorBase>("Other Player");
    animator->Player1MoveDir = c.move;
    animator->Player1IsCrouching = c.crouching;
    GameObject* avatar = scene().CreateObject("Survivor Avatar");
    avatar->transform().SetPosition({0, 1, 0});
    GameObject* left = scene().CreateObject("Foot.L");
    GameObject* right = scene().CreateObject("Foot.R");
    auto* steps = avatar->AddComponent<Local_PlayerFootBasedFootstepSound>();
    steps->playerAnimator = animator;
    steps->leftFoot = left;
    steps->rightFoot = right;
    for (const auto& [l, r] : feet) {
      left->transform().SetPosition({-0.1f, 1 + l, 0});
      right->transform().SetPosition({0.1f, 1 + r, 0});
      Frames(1);
    }
    EXPECT_EQ(steps->stepsTaken(), c.steps);
  }
}

}  // namespace
}  // namespace lurk
