#include "engine/anim/TwoBoneIK.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/BoneController.h"
#include "engine/anim/tests/AnimTestKit.h"
#include "engine/core/Rotation.h"

namespace lurk {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// An arm of two 1 m bones along +z: Shoulder -> Elbow -> Hand.
class TwoBoneIKTest : public AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    shoulder = &arm->transform();
    elbow = &hand->transform();  // the fixture's Hand sits 1 m along z
    elbow->gameObject().name = "Elbow";
    wrist = &engine.ActiveScene().CreateObject("Hand", elbow)->transform();
    wrist->localPosition = glm::vec3(0, 0, 1);
  }
  float UpperLength() const { return glm::length(elbow->position() - shoulder->position()); }
  float LowerLength() const { return glm::length(wrist->position() - elbow->position()); }

  Transform* shoulder = nullptr;
  Transform* elbow = nullptr;
  Transform* wrist = nullptr;
};

TEST_F(TwoBoneIKTest, ReachesReachableTargetsAndStretchesTowardsOthers) {
  const glm::vec3 up(0, 1, 0);
  struct Case {
    glm::vec3 target;
    glm::vec3 hand;  // where the hand ends
  } cases[] = {
      {{1, 0, 1}, {1, 0, 1}},            // reachable: bends
      {{0, 0.5f, 0.5f}, {0, 0.5f, 0.5f}},  // close in: folds far
      {{0, 0, 5}, {0, 0, 2}},            // straight ahead, too far: straight towards it
      {{3, 4, 0}, {1.2f, 1.6f, 0}},      // too far to the side
      {{0, 0, 2}, {0, 0, 2}},            // exactly at full reach
  };
  for (const Case& k : cases) {
    shoulder->localRotation = elbow->localRotation = Rotation::Identity();
    TwoBoneIKGoal goal;
    goal.target = k.target;
    goal.hint = &up;
    SolveTwoBoneIK(*shoulder, *elbow, *wrist, goal);
    EXPECT_LT(glm::length(wrist->position() - k.hand), 1e-3f) << k.target.x << "," << k.target.y << "," << k.target.z;
    EXPECT_NEAR(UpperLength(), 1, 1e-4f);
    EXPECT_NEAR(LowerLength(), 1, 1e-4f);
    if (glm::length(k.target) < 1.99f) {
      EXPECT_GT(elbow->position().y, k.hand.y * 0.5f + 0.1f);  // bent towards the hint
    }
  }
}

TEST_F(TwoBoneIKTest, DegenerateGoalsLeaveFiniteBonesAndWeightsBlend) {
  const glm::vec3 nan(std::nanf(""), 0, 0);
  for (const glm::vec3& target : {glm::vec3(0), glm::vec3(0, 0, 1e-8f), nan}) {
    shoulder->localRotation = elbow->localRotation = Rotation::Identity();
    TwoBoneIKGoal goal;
    goal.target = target;
    goal.hint = &target;  // a hint on the line, or no usable hint at all
    SolveTwoBoneIK(*shoulder, *elbow, *wrist, goal);
    EXPECT_TRUE(Finite(elbow->position()) && Finite(wrist->position()));
    EXPECT_NEAR(UpperLength(), 1, 1e-4f);
    EXPECT_NEAR(LowerLength(), 1, 1e-4f);
  }
  // Half weight lands between the animated pose and the solution; rotation weight turns the end.
  shoulder->localRotation = elbow->localRotation = Rotation::Identity();
  TwoBoneIKGoal goal;
  goal.target = glm::vec3(1, 0, 1);
  goal.weight = 0.5f;
  const glm::quat palm = Rotation::Euler(0, 90, 0);
  goal.endRotation = &palm;
  SolveTwoBoneIK(*shoulder, *elbow, *wrist, goal);
  const float d = glm::length(wrist->position() - goal.target);
  EXPECT_GT(d, 0.05f);
  EXPECT_LT(d, glm::length(glm::vec3(0, 0, 2) - goal.target));
  EXPECT_LT(Rotation::Angle(wrist->rotation(), palm), 0.01f);
}

// Holds the right hand at a point, as an avatar holding a flashlight would.
struct HandHolder : Behaviour {
  glm::vec3 target{1, 0, 1};
  void OnAnimatorIK(int) {
    Animator* a = GetComponent<Animator>();
    a->SetIKPosition(AvatarIKGoal::RightHand, target);
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
  }
};

TEST_F(TwoBoneIKTest, TheAnimatorsIKPassBendsTheAnimatedPoseAndBoneControllersAddOnTop) {
  ComponentRegistry::Global().Add<HandHolder>("HandHolder", [](FieldSet<HandHolder>& f) {
    f.Method("OnAnimatorIK", &HandHolder::OnAnimatorIK);
  });
  // A clip that turns the elbow 40 degrees about x; IK runs after it.
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "bend";
  clip->wrapMode = WrapMode::Loop;
  TransformCurve c;
  c.path = "Arm/Elbow";
  c.rotation = {{0, Rotation::Euler(40, 0, 0)}, {1, Rotation::Euler(40, 0, 0)}};
  clip->curves.push_back(c);
  auto controller = std::make_shared<AnimatorController>();
  AnimatorLayer layer;
  layer.ikPass = true;
  AnimatorState bend;
  bend.name = "Bend";
  bend.clip = clip;
  layer.states.push_back(bend);
  controller->layers.push_back(layer);
  std::string error;
  ASSERT_TRUE(controller->Validate(error)) << error;

  Animator* animator = figure->AddComponent<Animator>();
  animator->rightHandChain = {"Arm", "Arm/Elbow", "Arm/Elbow/Hand"};
  animator->SetController(controller);
  HandHolder* holder = figure->AddComponent<HandHolder>();
  engine.Tick(0.02f);
  EXPECT_LT(glm::length(wrist->position() - holder->target), 1e-3f);

  // Without IK goals the clip alone poses the elbow; a controller inserted above the elbow
  // keeps the animation driving it and adds its own turn.
  Destroy(holder);
  Transform& ctrl = CreateBoneController(*elbow);
  EXPECT_EQ(elbow->parent(), &ctrl);
  EXPECT_EQ(ctrl.parent(), shoulder);
  EXPECT_EQ(ctrl.gameObject().layer, elbow->gameObject().layer);
  EXPECT_EQ(ctrl.localPosition, glm::vec3(0));
  ctrl.localRotation = Rotation::Euler(0, 30, 0);
  engine.Tick(0.02f);
  EXPECT_LT(Rotation::Angle(elbow->localRotation, Rotation::Euler(40, 0, 0)), 0.01f);
  const glm::quat expected = shoulder->rotation() * ctrl.localRotation * Rotation::Euler(40, 0, 0);
  EXPECT_LT(Rotation::Angle(elbow->rotation(), expected), 0.01f);
}

}  // namespace
}  // namespace lurk
