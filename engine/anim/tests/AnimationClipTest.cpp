/*
 * Checks clips on their own, with no engine or scene: sampling curves, mapping play time,
 * collecting events and parsing clip text. The first tests build clips in code, the last two go
 * through ParseAnimationClip. Tests that need many inputs loop over a table and print the failing
 * row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationData.h"
#include "engine/core/Rotation.h"

namespace lurk {
namespace {

// The position turns a corner at 1 s: along x to 2 in the first second, then along y to 4 in the
// second. The rotation has only two keys, 120 degrees over 2 s, and scale has none.
AnimationClip TwoKeyClip(Tangent tangent) {
  AnimationClip c;
  c.length = 2;
  TransformCurve curve;
  curve.path = "Arm";
  curve.tangent = tangent;
  curve.position = {{0, {0, 0, 0}}, {1, {2, 0, 0}}, {2, {2, 4, 0}}};
  curve.rotation = {{0, Rotation::Euler(0, 0, 0)}, {2, Rotation::Euler(0, 120, 0)}};
  c.curves.push_back(curve);
  return c;
}

TEST(AnimationClipTest, KeysInterpolateLinearlyAndRotationsSlerp) {
  const AnimationClip c = TwoKeyClip(Tangent::Linear);
  BonePose p;
  c.SampleCurve(0, 0.5f, p);
  EXPECT_NEAR(p.position.x, 1, 1e-5f);
  // Halfway through a 120 degree turn about Y is 60 degrees about Y, not a lerp of matrices.
  c.SampleCurve(0, 1.0f, p);
  EXPECT_NEAR(Rotation::Angle(p.rotation, Rotation::Euler(0, 60, 0)), 0, 0.01f);
  EXPECT_NEAR(glm::length(p.rotation), 1, 1e-5f);
  // Halfway along the second leg, from (2, 0, 0) to (2, 4, 0), which gives (2, 2, 0).
  c.SampleCurve(0, 1.5f, p);
  EXPECT_NEAR(p.position.x, 2, 1e-5f);
  EXPECT_NEAR(p.position.y, 2, 1e-5f);
  // Before the first and after the last key the end keys hold.
  c.SampleCurve(0, -1.0f, p);
  EXPECT_EQ(p.position, glm::vec3(0));
  c.SampleCurve(0, 5.0f, p);
  EXPECT_EQ(p.position, glm::vec3(2, 4, 0));
  EXPECT_EQ(p.scale, glm::vec3(1));  // an unkeyed channel is left alone
}

TEST(AnimationClipTest, SmoothTangentsPassThroughKeysAndEaseRotations) {
  const AnimationClip c = TwoKeyClip(Tangent::Smooth);
  BonePose p;
  c.SampleCurve(0, 1.0f, p);
  EXPECT_NEAR(glm::length(p.position - glm::vec3(2, 0, 0)), 0, 1e-5f);
  // The curve passes the corner key already rising in y, so it has to dip below zero on the way
  // there, while x runs ahead of the linear value of 1.
  c.SampleCurve(0, 0.5f, p);
  EXPECT_GT(p.position.x, 1.0f);    // the spline overshoots the straight line towards the turn
  EXPECT_LT(p.position.y, 0.0f);
  // Linear turning is 120 / 2 = 60 degrees a second, or 12 degrees at 0.2 s, which is the limit
  // tested here.
  c.SampleCurve(0, 0.2f, p);  // eased: slower than linear near a key
  EXPECT_LT(Rotation::Angle(p.rotation, Rotation::Identity()), 12.0f);
}

// With length 2, Loop takes 5 to 5 - 4 = 1, and exactly 4 to 0, not to the end. PingPong repeats
// every 4 s: 3 is one second into the way back and shows 1, 4.5 shows 0.5, and 2 is the turning
// point.
TEST(AnimationClipTest, WrapModesMapPlayTime) {
  AnimationClip c;
  c.length = 2;
  struct Case {
    WrapMode mode;
    double playTime;
    float shown;
  } cases[] = {
      {WrapMode::Once, 3, 2},         {WrapMode::ClampForever, -1, 0}, {WrapMode::Loop, 5, 1},
      {WrapMode::Loop, 4, 0},         {WrapMode::PingPong, 3, 1},      {WrapMode::PingPong, 4.5, 0.5},
      {WrapMode::PingPong, 2, 2},
  };
  for (const Case& k : cases)
    EXPECT_NEAR(c.WrapTime(k.playTime, k.mode), k.shown, 1e-6f) << static_cast<int>(k.mode) << " " << k.playTime;
}

// An event counts when it lies after from and up to and including to; includeFrom adds the
// starting instant. Loop from 0.2 to 3.2 passes B at 0.5, then C and A together at 1, and so on up
// to the wrap at 3. PingPong passes the event at a turning point once, so 0.2 to 2.6 gives B, C,
// B, A, B.
TEST(AnimationClipTest, EventsArePassedOncePerCrossing) {
  AnimationClip c;
  c.length = 1;
  c.events = {{0, "A", {}}, {0.5f, "B", {}}, {1, "C", {}}};
  struct Case {
    WrapMode mode;
    double from, to;
    bool includeFrom;
    std::string passed;
  } cases[] = {
      {WrapMode::Once, 0, 0.5, true, "AB"},       // a play from 0 passes its first instant
      {WrapMode::Once, 0, 0.5, false, "B"},
      {WrapMode::Once, 0.5, 0.9, false, ""},      // a frame that ended exactly on B does not repeat it
      {WrapMode::Once, 0.9, 3, false, "C"},       // nothing after the end
      {WrapMode::ClampForever, 1, 5, false, ""},
      {WrapMode::Loop, 0.2, 3.2, false, "BCABCABCA"},  // C (at 1) and A (at 0) meet at every wrap
      {WrapMode::PingPong, 0.2, 2.6, false, "BCBAB"},  // forwards, backwards, forwards
      {WrapMode::Loop, 0.6, 0.6, true, ""},
  };
  for (const Case& k : cases) {
    std::vector<const AnimationEvent*> out;
    c.CollectEvents(k.from, k.to, k.includeFrom, k.mode, out);
    // Joining the names lets one comparison check both the number of events and their order.
    std::string names;
    for (const AnimationEvent* e : out) names += e->function;
    EXPECT_EQ(names, k.passed) << static_cast<int>(k.mode) << " " << k.from << ".." << k.to;
  }
}

// A rotation key with three values after the time is Euler angles in degrees; one with four is a
// quaternion in x, y, z, w order. The text gives no length, so it comes from the last key, and the
// events are listed out of order on purpose.
TEST(AnimationClipTest, ClipFilesReadKeysOfEveryFormAndEventArguments) {
  const char* text = R"({ "name": "Wave", "wrapMode": "pingPong",
    "curves": [ { "path": "Arm", "tangent": "smooth",
                  "position": [[0, 0, 0, 0], [1, 0, 1, 0]],
                  "rotation": [[0, 0, 90, 0], [1, 0, 0.7071068, 0, 0.7071068]],
                  "scale": [[0.5, 2, 2, 2]] } ],
    "events": [ { "time": 0.75, "function": "Say", "string": "hi" }, { "time": 0.25, "function": "Hit", "int": 3 } ] })";
  AnimationClip c;
  std::string error;
  ASSERT_TRUE(ParseAnimationClip(text, "wave.json", c, error)) << error;
  EXPECT_EQ(c.name, "Wave");
  EXPECT_EQ(c.wrapMode, WrapMode::PingPong);
  EXPECT_FLOAT_EQ(c.length, 1);  // the last key
  EXPECT_EQ(c.curves[0].tangent, Tangent::Smooth);
  // The Euler key and the quaternion key are the same turn: 90 degrees about Y.
  EXPECT_NEAR(Rotation::Angle(c.curves[0].rotation[0].value, c.curves[0].rotation[1].value), 0, 0.01f);
  ASSERT_EQ(c.events.size(), 2u);
  EXPECT_EQ(c.events[0].function, "Hit");  // sorted by time
  EXPECT_EQ(std::get<int>(c.events[0].argument), 3);
  EXPECT_EQ(std::get<std::string>(c.events[1].argument), "hi");
}

// Errors start with file, line and column, both counted from 1. For the unknown key the column is
// that of its value: the 1 is the 13th character. Key numbers inside messages count from 0, so
// "position key 1" is the second key, whose time 0.5 follows 1. The last case has neither a length
// nor a key to derive one from.
TEST(AnimationClipTest, BadClipFilesAreRefusedWithTheirPlace) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"{ \"curves\": [ }", "bad.json:1:15:"},
      {"{ \"lenght\": 1 }", "bad.json:1:13: unknown key \"lenght\""},
      {"{ \"wrapMode\": \"forever\" }", "bad.json:1:15: expected one of once, loop, clampForever, pingPong"},
      {"{ \"curves\": [ { \"position\": [[0, 1, 2, 3]] } ] }", "bad.json:1:15: a curve needs a \"path\""},
      {"{ \"curves\": [ { \"path\": \"A\",\n \"position\": [[0, 1, 2]] } ] }", "bad.json:2:15: expected a key [time, x, y, z]"},
      {"{ \"curves\": [ { \"path\": \"A\", \"rotation\": [[0, 0, 0, 0, 0]] } ] }", "bad.json:1:43: a rotation quaternion cannot be zero"},
      {"{ \"length\": 2, \"curves\": [ { \"path\": \"A\", \"position\": [[1, 0, 0, 0], [0.5, 1, 1, 1]] } ] }",
       "bad.json:1:28: position key 1 does not come after the one before"},
      {"{ \"length\": 1, \"events\": [ { \"time\": 2, \"function\": \"F\" } ] }",
       "bad.json:1:28: event \"F\" lies outside the clip"},
      {"{ \"events\": [ { \"time\": 0.5, \"function\": \"F\", \"int\": 1, \"float\": 2 } ] }",
       "bad.json:1:15: an event takes at most one argument"},
      {"{ \"events\": [ { \"time\": 0.5, \"function\": \"F\", \"int\": 1.5 } ] }", "bad.json:1:54: expected a whole number"},
      {"{ \"curves\": [] }", "bad.json:1:1: clip length must be a positive number"},
  };
  for (const Case& k : cases) {
    AnimationClip c;
    std::string error;
    EXPECT_FALSE(ParseAnimationClip(k.text, "bad.json", c, error)) << k.text;
    // A starts-with test, so an expected text may stop early; the first case checks only the
    // place.
    EXPECT_EQ(error.rfind(k.error, 0), 0u) << "got: " << error;
  }
}

}  // namespace
}  // namespace lurk
