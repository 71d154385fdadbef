// The hinged door's own rules: the interaction's decision table, the locked rattles, pushing,
// the broken lock, forced opening and the face triggers, on copies of the content's doors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "game/GameComponents.h"
#include "game/core/GameLayers.h"
#include "game/world/tests/WorldFixture.h"

namespace lurk {
namespace {

using State = MovableDoor::State;

// Each case gets a door of its own, brought into a state and then used once.
TEST_F(WorldTest, TheInteractionOpensOrClosesByStateAndContacts) {
  struct Case {
    const char* name;
    std::function<void(MovableDoor&)> configure;  // before the door starts
    std::function<void(MovableDoor&)> prepare;    // after it started
    State after;
  };
  const auto settleOpen = [this](MovableDoor& d) {
    d.OpenOrClose();
    Settle(d);
  };
  const Case cases[] = {
      {"shut, nobody in front: opens", {}, {}, State::OPENING},
      {"shut, someone in front: stays shut", {}, [](MovableDoor& d) { d.SetTouchingEntityByFront(true); }, State::CLOSED},
      {"open, nobody behind: closes", {}, settleOpen, State::CLOSING},
      {"open, someone behind: stays", {},
       [&](MovableDoor& d) {
         settleOpen(d);
         d.SetTouchingEntityByBack(true);
       },
       State::OPEN},
      {"open, someone behind, prefers open: opens further", [](MovableDoor& d) { d.preferOpen = true; },
       [&](MovableDoor& d) {
         settleOpen(d);
         d.SetTouchingEntityByBack(true);
       },
       State::OPENING},
      {"opening, nobody behind: turns back", {},
       [this](MovableDoor& d) {
         d.OpenOrClose();
         Frames(3);
       },
       State::CLOSING},
      {"opening, someone behind: keeps opening", {},
       [this](MovableDoor& d) {
         d.OpenOrClose();
         Frames(3);
         d.SetTouchingEntityByBack(true);
       },
       State::OPENING},
      {"closing, nobody in front: opens again", {},
       [&](MovableDoor& d) {
         settleOpen(d);
         d.OpenOrClose();
         Frames(3);
       },
       State::OPENING},
      {"placed open: its first use opens it further", [](MovableDoor& d) { d.startRotation = 30; }, {}, State::OPENING},
      {"placed open, closes first: closes", [](MovableDoor& d) {
         d.startRotation = 30;
         d.preferCloseInFirstTime = true;
       },
       {}, State::CLOSING},
      {"being forced: ignored", {}, [](MovableDoor& d) { d.TryOpenForced(false); }, State::FORCED_OPENING},
      {"broken lock hanging ajar: opens", [](MovableDoor& d) { d.problemInTheLocker = true; }, {}, State::OPENING},
  };
  BuildDoorway("door_single");
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovableDoor* d = SpareDoor("door_single", {-15 + 2.5f * i++, 0, -10}, c.configure);
    ASSERT_TRUE(d);
    if (c.prepare) c.prepare(*d);
    d->OpenOrClose();
    EXPECT_EQ(d->currentState, c.after);
  }
  // A door placed open opens past where it stood, to the end of its ordinary range.
  MovableDoor* ajar = SpareDoor("door_single", {15, 0, -14}, [](MovableDoor& d) { d.startRotation = 30; });
  ajar->OpenOrClose();
  Settle(*ajar);
  EXPECT_GE(ajar->CurrentAngle(), ajar->openStopPointRange.rangeStart);
  EXPECT_LE(ajar->CurrentAngle(), ajar->openStopPointRange.rangeEnd);
}

TEST_F(WorldTest, ALockedDoorRattlesOnceThenRestsShut) {
  BuildDoorway("door_locked");
  MovableDoor* d = Leaf();
  ASSERT_TRUE(d && d->Locked());
  struct Rattle {
    bool slam;
    float peak;
    const char* clip;
  };
  for (const Rattle r : {Rattle{false, MovableDoor::LOCKED_ANIM_AMPLITUDE, "lock_rattle"},
                         Rattle{true, MovableDoor::LOCKED_SLAM_ANIM_AMPLITUDE, "door_slam"}}) {
    SCOPED_TRACE(r.clip);
    d->TryingOpenLocked(r.slam);
    EXPECT_EQ(d->currentState, State::LOCKED_ANIM);
    EXPECT_EQ(PlayingClip(*d), r.clip);
    EXPECT_TRUE(MovableDoor::PITCH_RANGE.InRange(d->audioSource->pitch)) << d->audioSource->pitch;
    float peak = 0;
    int frames = 0;
    for (; d->currentState == State::LOCKED_ANIM && frames < 200; ++frames) {
      if (frames == 5) d->TryingOpenLocked(r.slam);  // a second try during the rattle changes nothing
      peak = std::fmax(peak, std::fabs(HingeAngle(*d)));
      Frames(1);
    }
    EXPECT_EQ(d->currentState, State::CLOSED);
    EXPECT_NEAR(peak, r.peak, 0.05f);
    EXPECT_LE(peak, r.peak + 1e-4f);
    EXPECT_LT(frames * DT, MovableDoor::LOCKED_ANIM_DURATION + 1) << "the rattle fades within a second";
    EXPECT_EQ(HingeAngle(*d), 0);
    Run(1);  // the sound ends
  }
}

TEST_F(WorldTest, PushingMovesAnOpenLeafOnlyAndNeverPastItsLimit) {
  BuildDoorway("door_single");
  MovableDoor* d = SpareDoor("door_single", {0, 0, -10}, [](MovableDoor& door) { door.openStopPointRange = {76, 80}; });
  constexpr float POWER = 120;
  d->PlayerPushing(POWER);
  EXPECT_EQ(d->currentState, State::CLOSED) << "a shut door is opened by hand";
  EXPECT_EQ(d->CurrentAngle(), 0);

  d->OpenOrClose();
  Settle(*d);
  const float end = d->openStopPointRange.rangeEnd;
  for (int i = 0; i < 400 && d->CurrentAngle() <= end + 1; ++i) d->PlayerPushing(POWER);
  EXPECT_EQ(d->currentState, State::MOVING);
  // Past the end of its range the leaf resists: each step shrinks with the excess angle.
  const float before = d->CurrentAngle();
  d->PlayerPushing(POWER);
  EXPECT_NEAR(d->CurrentAngle() - before,
              POWER * Time::deltaTime() / (before - end) * MovableDoor::LIMIT_SMOOTHNESS, 1e-3f);
  for (int i = 0; i < 20000; ++i) d->PlayerPushing(POWER * 50);
  EXPECT_EQ(d->CurrentAngle(), MovableDoor::OPEN_LIMIT);
  d->PlayerPushing(0);
  EXPECT_EQ(d->currentState, State::OPEN) << "the player stopped";

  // Both faces touched: the leaf is held.
  d->SetTouchingEntityByFront(true);
  d->SetTouchingEntityByBack(true);
  d->PlayerPushing(POWER);
  EXPECT_EQ(d->CurrentAngle(), MovableDoor::OPEN_LIMIT);
  // From the front it swings shut, and shuts with its sound.
  d->SetTouchingEntityByBack(false);
  Run(2);  // the opening's creak has ended
  for (int i = 0; i < 2000 && d->currentState != State::CLOSED; ++i) d->PlayerPushing(POWER);
  EXPECT_EQ(d->currentState, State::CLOSED);
  EXPECT_EQ(d->CurrentAngle(), 0);
  EXPECT_EQ(HingeAngle(*d), 0);
  EXPECT_EQ(PlayingClip(*d), "door_close");
}

// The broken lock and the open test read and write the hinge on the door's own opening axis,
// here a flap hinged about z.
TEST_F(WorldTest, ABrokenLockNeverLetsTheDoorRestShut) {
  BuildDoorway("door_single");
  const auto onZ = [](MovableDoor& d) {
    d.problemInTheLocker = true;
    d.openAxis = MovableDoor::Axis::Z;
  };
  MovableDoor* d = SpareDoor("door_single", {-10, 0, -10}, onZ);
  const auto hangs = [&] {
    return MovableDoor::LOCKER_PROBLEM_SHIFT_RANGE.InRange(HingeAngle(*d, 2)) && HingeAngle(*d, 1) == 0;
  };
  EXPECT_EQ(d->currentState, State::OPEN);
  EXPECT_TRUE(hangs());
  EXPECT_TRUE(d->IsActuallyOpen());
  d->OpenOrClose();
  Settle(*d);
  d->OpenOrClose();
  bool swung = false;
  RunUntil(
      [&] {
        swung = swung || d->currentState == State::LOCKER_PROBLEM_MOVING;
        if (d->currentState == State::LOCKER_PROBLEM_MOVING) {
          EXPECT_EQ(PlayingClip(*d), "door_broken_lock");
        }
        return swung && d->currentState == State::OPEN;
      },
      15);
  EXPECT_TRUE(swung);
  EXPECT_TRUE(hangs());

  // Pushed shut from the front, it falls open again as soon as the front contact changes.
  d->SetTouchingEntityByFront(true);
  for (int i = 0; i < 2000 && d->currentState != State::CLOSED; ++i) d->PlayerPushing(100);
  ASSERT_EQ(d->currentState, State::CLOSED);
  EXPECT_FALSE(d->IsActuallyOpen());
  d->SetTouchingEntityByFront(false);
  EXPECT_EQ(d->currentState, State::LOCKER_PROBLEM_MOVING);
}

TEST_F(WorldTest, TheMonsterForcesOnlyAnUnlockedDoorThatIsNotYetOpen) {
  BuildDoorway("door_single");
  struct Case {
    const char* name;
    std::function<void(MovableDoor&)> prepare;
    bool forced;
  } cases[] = {
      {"shut", {}, true},
      {"locked", [](MovableDoor& d) { d.SetLocked(true); }, false},
      {"already open", [this](MovableDoor& d) {
         d.OpenOrClose();
         Settle(d);
       },
       false},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovableDoor* d = SpareDoor("door_single", {-15 + 3.0f * i++, 0, -10});
    if (c.prepare) c.prepare(*d);
    const float angle = d->CurrentAngle();
    d->TryOpenForced(false);
    EXPECT_EQ(d->currentState == State::FORCED_OPENING, c.forced);
    if (!c.forced) {
      Frames(5);
      EXPECT_EQ(d->CurrentAngle(), angle);
      continue;
    }
    EXPECT_EQ(PlayingClip(*d), "door_slam");
    Settle(*d);
    EXPECT_TRUE(d->_slamOpenStopPointRange.InRange(d->CurrentAngle())) << d->CurrentAngle();
  }
  // A chasing monster flings the door open faster than a prowling one.
  const auto secondsToOpen = [this](MovableDoor& d) {
    d.TryOpenForced(false);
    int frames = 0;
    for (; d.currentState == State::FORCED_OPENING && frames < 500; ++frames) Frames(1);
    return frames * DT;
  };
  MovableDoor* calm = SpareDoor("door_single", {10, 0, -10});
  const float calmTime = secondsToOpen(*calm);
  hub->EnemyFollowing = true;
  MovableDoor* chased = SpareDoor("door_single", {13, 0, -10});
  EXPECT_LT(secondsToOpen(*chased), calmTime);
}

// The monster enters the door's front trigger first, then the player; each is let go when it
// leaves, whatever the order.
TEST_F(WorldTest, EachBodyInAFaceTriggerIsReleasedWhenItLeaves) {
  BuildDoorway("door_single", 1, {0, 0, 0});
  MovableDoor* d = Leaf();
  const glm::vec3 front(0, 0, WALL_Z - 0.35f);  // inside the trigger on the south face
  intruder->transform().SetPosition(front + glm::vec3(0.25f, 0, 0));
  Frames(3);
  EXPECT_TRUE(d->TouchingEntityByFront());
  PutPlayer(front - glm::vec3(0.25f, 0, 0));
  Frames(3);
  EXPECT_TRUE(movement->TouchesDoor(d));
  PutPlayer({0, 0, 0});
  Frames(3);
  EXPECT_FALSE(movement->TouchesDoor(d)) << "the player's door was released";
  EXPECT_TRUE(d->TouchingEntityByFront()) << "the monster is still there";
  intruder->SetActive(false);  // switched off inside the volume
  Frames(3);
  EXPECT_FALSE(d->TouchingEntityByFront());
  EXPECT_FALSE(d->TouchingEntityByBack());
}

// A loose thing on the floor in front of a leaf (a plank prised off a boarded door) does not hold
// it: the leaf still opens, as it would push the plank aside.
TEST_F(WorldTest, ALooseObjectInFrontOfALeafDoesNotKeepItShut) {
  BuildDoorway("door_single", 1, {0, 0, 0});
  MovableDoor* d = Leaf();
  intruder->layer = GameLayers::FALL_OBJECT_INDEX;
  intruder->transform().SetPosition({0.25f, 0, WALL_Z - 0.35f});
  Frames(3);
  EXPECT_FALSE(d->TouchingEntityByFront());
  d->OpenOrClose();
  Frames(30);
  EXPECT_TRUE(d->IsReasonablyOpen());
}

// A sound request from the network names its clip and volume: a volume out of range is refused
// and counted; a name this machine does not know replays the current clip.
TEST_F(WorldTest, RemoteSoundRequestsAreCheckedAndTheDumpReportsEachDoor) {
  BuildDoorway("door_locked");
  MovableDoor* d = Leaf();
  const std::uint64_t refused = MovableDoor::RefusedRemoteCalls();
  d->PlayAudioRPC("door_slam", 7);
  EXPECT_EQ(MovableDoor::RefusedRemoteCalls(), refused + 1);
  EXPECT_EQ(PlayingClip(*d), "");
  d->PlayAudioRPC("door_slam", 0.5f);
  EXPECT_EQ(PlayingClip(*d), "door_slam");
  EXPECT_EQ(d->audioSource->volume, 0.5f);
  Run(2);
  d->PlayAudioRPC("kazoo", 0.5f);
  EXPECT_EQ(PlayingClip(*d), "door_slam");
  EXPECT_EQ(MovableDoor::RefusedRemoteCalls(), refused + 1);

  d->TryingOpenLocked(false);
  Frames(2);
  const std::string dump = DumpGameState();
  EXPECT_NE(dump.find("\"doors\": [{\"name\": \"Door/Leaf/Panel\", \"state\": \"LOCKED_ANIM\", \"angle\": "), std::string::npos)
      << dump;
  EXPECT_NE(dump.find("\"locked\": true}]"), std::string::npos) << dump;
}

}  // namespace
}  // namespace lurk
