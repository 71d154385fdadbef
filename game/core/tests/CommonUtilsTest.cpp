/*
 * Checks the CommonUtils helpers, first the pure ones on plain values and then those that need a
 * running engine or scene objects. Limits are probed from both sides and at the exact bound. Tests
 * that draw random numbers seed the generator first, so a failure can be repeated, and check that
 * results stay inside the allowed range as well as that they spread over it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Rotation.h"
#include "game/core/CommonUtils.h"
#include "game/core/tests/GameTestSupport.h"

namespace lurk {
namespace {

// Values on the limit itself, such as 0.1, 0.01, 1 and 0.001, must fail, and slightly larger ones
// pass. The negative rows separate two families: IsMeasurable and IsMeasurablePrecise judge the
// magnitude, so -0.2 and -0.002 pass, while the Flat variants reject negatives, even -0.5 against
// a limit of 0.001.
TEST(CommonUtilsTest, MeasurableThresholdsAreStrict) {
  struct Case {
    const char* name;
    bool (*test)(float);
    float value;
    bool expected;
  };
  const Case cases[] = {
      {"IsMeasurable", CommonUtils::IsMeasurable, 0.1f, false},
      {"IsMeasurable", CommonUtils::IsMeasurable, -0.2f, true},
      {"IsMeasurable", CommonUtils::IsMeasurable, 0.11f, true},
      {"IsMeasurableFlat", CommonUtils::IsMeasurableFlat, -0.2f, false},
      {"IsMeasurableFlat", CommonUtils::IsMeasurableFlat, 0.2f, true},
      {"IsMeasurableSquared", CommonUtils::IsMeasurableSquared, 0.01f, false},
      {"IsMeasurableSquared", CommonUtils::IsMeasurableSquared, 0.0101f, true},
      {"IsMeasurableImpreciseFlat", CommonUtils::IsMeasurableImpreciseFlat, 1.0f, false},
      {"IsMeasurableImpreciseFlat", CommonUtils::IsMeasurableImpreciseFlat, 1.01f, true},
      {"IsMeasurablePreciseFlat", CommonUtils::IsMeasurablePreciseFlat, 0.001f, false},
      {"IsMeasurablePreciseFlat", CommonUtils::IsMeasurablePreciseFlat, -0.5f, false},
      {"IsMeasurablePrecise", CommonUtils::IsMeasurablePrecise, -0.002f, true},
      {"IsMeasurablePrecise", CommonUtils::IsMeasurablePrecise, 0.001f, false},
      {"IsMeasurablePreciseSquared", CommonUtils::IsMeasurablePreciseSquared, 1e-6f, false},
      {"IsMeasurablePreciseSquared", CommonUtils::IsMeasurablePreciseSquared, 1.1e-6f, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.test(c.value), c.expected) << c.name << "(" << c.value << ")";
  EXPECT_FALSE(CommonUtils::IsMeasurableSigned(-0.5f, true));
  EXPECT_TRUE(CommonUtils::IsMeasurableSigned(0.5f, false));
}

TEST(CommonUtilsTest, AnglesAndPlanarHelpers) {
  EXPECT_EQ(CommonUtils::GetSignedAngle(180), 180);
  // Angles above 180 come back a full turn lower: 181 - 360 = -179, while 180 itself stays
  // positive.
  EXPECT_EQ(CommonUtils::GetSignedAngle(181), -179);
  EXPECT_EQ(CommonUtils::GetSignedAngle(0), 0);
  // The height is left out: 3 * 3 + 4 * 4 = 25, although the points are 12 apart in y. The 3D
  // version below counts it: 1 + 4 + 9 = 14.
  EXPECT_FLOAT_EQ(CommonUtils::Get2DSqrDistance({1, 5, 1}, {4, -7, 5}), 25);
  EXPECT_FLOAT_EQ(CommonUtils::Get3DSqrDistance({1, 1, 1}, {2, 3, 4}), 14);
  EXPECT_EQ(CommonUtils::Vector2YToVector3Z({2, 3}), glm::vec3(2, 0, 3));
  EXPECT_EQ(CommonUtils::Vector3ZToVector2Y({2, 9, 3}), glm::vec2(2, 3));

  struct Case {
    glm::vec3 forward;
    float angle, low, high;
  };
  // Headings are measured from +z towards +x, so +x is 90 and the limits are 90 - 30 and 90 + 30.
  // Facing -z gives 180 + 45 = 225, which wraps to -135; the start of a range can therefore be
  // greater than its end.
  const Case cases[] = {{{0, 0, 1}, 30, -30, 30}, {{1, 0, 0}, 30, 60, 120}, {{0, 0, -1}, 45, 135, -135}};
  for (const Case& c : cases) {
    const MinMaxRange r = CommonUtils::GetMinMaxAngle(c.forward, c.angle);
    EXPECT_NEAR(r.rangeStart, c.low, 1e-3) << c.forward.x << "," << c.forward.z;
    EXPECT_NEAR(r.rangeEnd, c.high, 1e-3) << c.forward.x << "," << c.forward.z;
  }
}

TEST(CommonUtilsTest, RangesSquareTheirBoundsAndDrawInside) {
  const MinMaxRange r(2, 5);
  // InSqrRange takes a squared distance and compares it with the squared bounds, here 4 and 25,
  // both included. Callers can so skip the square root.
  EXPECT_TRUE(r.InSqrRange(4));
  EXPECT_TRUE(r.InSqrRange(25));
  EXPECT_FALSE(r.InSqrRange(3.9f));
  EXPECT_FALSE(r.InSqrRange(25.1f));
  EXPECT_TRUE(r.InRange(2) && r.InRange(5) && !r.InRange(5.01f));
  Random::Seed(7);
  bool sawNegative = false, sawPositive = false;
  for (int i = 0; i < 200; ++i) {
    const float v = r.GetRandomValue();
    EXPECT_TRUE(r.InRange(v)) << v;
    const float s = r.GetRandomValueWithRandomSign();
    // The magnitude is what must lie in 2..5; the sign is drawn separately, and both signs have to
    // turn up within the 200 draws.
    EXPECT_TRUE(r.InRange(std::fabs(s))) << s;
    (s < 0 ? sawNegative : sawPositive) = true;
  }
  EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(CommonUtilsTest, PathLengthCountsCornersAndStopsPastTheEnd) {
  // A single corner has no segments, so its length is 0 and not its distance from the origin: it
  // fits 0..10 but misses a range that starts at 0.5.
  const NavigationPath one{NavigationPathStatus::Complete, {{3, 0, 3}}};
  EXPECT_TRUE(CommonUtils::IsPathLengthInRange(one, {0, 10}));
  EXPECT_FALSE(CommonUtils::IsPathLengthInRange(one, {0.5f, 10}));
  const NavigationPath bent{NavigationPathStatus::Complete, {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}};  // 3 + 4
  // A range of 7..7 accepts a length of exactly 7, so both bounds are inclusive; the next two
  // checks miss it by 0.1 on either side.
  EXPECT_TRUE(CommonUtils::IsPathLengthInRange(bent, {7, 7}));
  EXPECT_FALSE(CommonUtils::IsPathLengthInRange(bent, {0, 6.9f}));
  EXPECT_FALSE(CommonUtils::IsPathLengthInRange(bent, {7.1f, 20}));
}

TEST(CommonUtilsTest, RingPointsLieOnTheRingAtTheOriginsHeight) {
  Random::Seed(3);
  const MinMaxRange ring(4, 9);
  const glm::vec3 origin(10, 2, -5);
  // Both start on the wrong side of what is expected, so only real draws can bring them to the
  // values checked after the loop.
  float nearest = 100, farthest = 0;
  for (int i = 0; i < 500; ++i) {
    const glm::vec3 p = CommonUtils::RandomCircleAreaMinMax(origin, ring);
    EXPECT_FLOAT_EQ(p.y, origin.y);
    const float d = std::sqrt(CommonUtils::Get2DSqrDistance(origin, p));
    // The small tolerance covers the rounding from adding the origin and taking the distance back
    // out.
    EXPECT_GE(d, 4 - 1e-4f);
    EXPECT_LE(d, 9 + 1e-4f);
    nearest = std::fmin(nearest, d);
    farthest = std::fmax(farthest, d);
  }
  // Staying between 4 and 9 is not enough: the points must also come within 1 of each edge, which
  // a generator stuck on one radius would fail.
  EXPECT_LT(nearest, 5);
  EXPECT_GT(farthest, 8);
}

class CommonUtilsSceneTest : public GameTest {};

TEST_F(CommonUtilsSceneTest, LinearApproximationStepsOneFrameAndNeverOvershoots) {
  // The helpers step by speed times the frame time, so one tick of 0.1 s at speed 2 makes the step
  // 0.2: 0.5 becomes 0.7, and 0.95 would become 1.15 but is held at 1. A start already past the
  // target, such as 3 or -1, returns the target.
  engine->Tick(0.1f);
  EXPECT_FLOAT_EQ(CommonUtils::LinearApproximationUp(0.5f, 1, 2), 0.7f);
  EXPECT_FLOAT_EQ(CommonUtils::LinearApproximationUp(0.95f, 1, 2), 1);
  EXPECT_FLOAT_EQ(CommonUtils::LinearApproximationUp(3, 1, 2), 1);
  EXPECT_FLOAT_EQ(CommonUtils::LinearApproximationDown(0.5f, 0, 2), 0.3f);
  EXPECT_FLOAT_EQ(CommonUtils::LinearApproximationDown(0.1f, 0, 2), 0);
  EXPECT_FLOAT_EQ(CommonUtils::LinearApproximationDown(-1, 0, 2), 0);
}

TEST_F(CommonUtilsSceneTest, BoneControllerSitsBetweenBoneAndParentKeepingThePose) {
  GameObject* arm = scene().CreateObject("Arm");
  arm->transform().localPosition = {1, 2, 3};
  GameObject* bone = scene().CreateObject("Hand", &arm->transform());
  bone->layer = 11;
  bone->transform().localPosition = {0, 1, 0};
  // A rotated bone is used so that a lost or doubled rotation would show; the arm itself is
  // unrotated, so the world rotation expected at the end is the same 90 degrees.
  bone->transform().localRotation = Rotation::Euler(0, 90, 0);
  const glm::vec3 worldBefore = bone->transform().position();

  Transform& controller = CommonUtils::CreateBoneController(bone->transform());
  EXPECT_EQ(controller.parent(), &arm->transform());
  EXPECT_EQ(bone->transform().parent(), &controller);
  EXPECT_EQ(controller.gameObject().layer, 11);
  // The controller sits at the arm's origin with no offset or scale of its own, which is why the
  // bone can keep its local pose and still not move in the world.
  EXPECT_EQ(controller.localPosition, glm::vec3(0));
  EXPECT_EQ(controller.localScale, glm::vec3(1));
  const glm::vec3 worldAfter = bone->transform().position();
  EXPECT_NEAR(glm::length(worldAfter - worldBefore), 0, 1e-5);
  EXPECT_NEAR(Rotation::Angle(bone->transform().rotation(), Rotation::Euler(0, 90, 0)), 0, 1e-3);
}

TEST_F(CommonUtilsSceneTest, SelectionKeepsExactlyOneObject) {
  std::vector<Handle<GameObject>> keys;
  for (int i = 0; i < 4; ++i) keys.emplace_back(scene().CreateObject("Key " + std::to_string(i)));
  CommonUtils::SelectOnlyThisObject(keys, keys[2].Get());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(keys[static_cast<size_t>(i)]->activeSelf(), i == 2) << i;

  Random::Seed(11);
  // Everything is switched on again, so the final count of one proves that the other three were
  // switched off by the call.
  for (auto& k : keys) k->SetActive(true);
  CommonUtils::SelectOnlyOne(keys);
  int active = 0;
  for (auto& k : keys) active += k->activeSelf() ? 1 : 0;
  EXPECT_EQ(active, 1);
  CommonUtils::SelectOnlyOne({});  // nothing to pick from: nothing happens
}

}  // namespace
}  // namespace lurk
