// The lighter pieces: drawers, the sliding door, the safe's lid, the trapdoor and the exit.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Physics.h"
#include "game/world/Drawer.h"
#include "engine/ui/Outline.h"
#include "game/world/EndDoor.h"
#include "game/world/MuteDoor.h"
#include "game/world/SimpleDoor.h"
#include "game/world/SlideDoor.h"
#include "game/world/Trapdoor.h"
#include "game/world/WoodLocker.h"
#include "game/world/tests/WorldFixture.h"

namespace lurk {
namespace {

// Drives the movable pieces through their public calls, then steps frames until they report a
// state. A test builds the level, places its pieces well south of the wall (z = -10 against WALL_Z
// = 5), makes requests and compares state, pose and sound. The intruder is shared fixture state
// made by BuildWall, so a test that blocks a piece with Intrude must call BuildDoorway first;
// BuildLevel alone leaves `intruder` and `door` null.
class WorldPiecesTest : public WorldTest {
 protected:
  // A prefab standing free at `at`, with `configure` run before it starts.
  GameObject* Place(const std::string& prefab, glm::vec3 at, const std::function<void(GameObject&)>& configure = {}) {
    std::string error;
    GameObject* o = InstantiatePrefab(prefab, nullptr, error);
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void;
    // the null check below does the early exit.
    EXPECT_TRUE(o) << error;
    if (!o) return nullptr;
    o->transform().SetPosition(at);
    // Runs after positioning but before the first frame, so a piece that reads its pose or fields
    // at its start finds them already set.
    if (configure) configure(*o);
    Frames(1);
    return o;
  }
  // Null when either the path or the component is missing, so tests assert on the result before
  // using it. `root` itself must not be null.
  template <class T>
  static T* Part(GameObject* root, const std::string& path) {
    Transform* t = root->transform().Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
  }
  // Moves the intruder so that it stands in the volume of `way` (or far away with null).
  void Intrude(const GameObject* way) {
    // The intruder's capsule is centred 1 m above its origin, so the origin goes 1 m below the
    // volume's position to bring the two centres together.
    intruder->transform().SetPosition(way ? way->transform().position() - glm::vec3(0, 1, 0) : glm::vec3(0, 0, -15));
    Frames(2);
  }
  // Slides stop within a millimetre of where they aim.
  static bool NearRange(const MinMaxRange& r, float v) {
    // Widens the range by the stopping tolerance at both ends, since a slide aiming at the very
    // edge may rest just outside it. rangeStart must be the smaller number, also for ranges on the
    // negative side.
    return v >= r.rangeStart - Drawer::POSITION_REACHED && v <= r.rangeEnd + Drawer::POSITION_REACHED;
  }
  // Hides the fixture's overload for MovableDoor within this class. Yaw above 180 is turned into a
  // signed angle: 350 becomes -10, while 180 stays 180.
  static float HingeAngle(const GameObject& hinge) {
    const float a = hinge.transform().localEulerAngles().y;
    return a > 180 ? a - 360 : a;
  }
  // A null source, a stopped one and one without a clip all give the same result, so a check for
  // silence does not tell them apart.
  static std::string Clip(const AudioSource* s) { return s && s->isPlaying() && s->clip ? s->clip->name() : ""; }
};

using DrawerState = Drawer::State;

TEST_F(WorldPiecesTest, ADrawerStopsForWhoeverStandsInFrontButAlwaysCloses) {
  // The door in the wall plays no part here; the call is needed for the intruder it creates.
  BuildDoorway("door_single");
  GameObject* unit = Place("drawer_unit", {0, 0, -10});
  Drawer* drawer = Part<Drawer>(unit, "Drawer 1");
  GameObject* way = &unit->transform().Find("Drawer 1 Way")->gameObject();
  ASSERT_TRUE(drawer);
  const auto z = [&] { return drawer->transform().localPosition.z; };
  EXPECT_EQ(drawer->CurrentState(), DrawerState::CLOSED);

  drawer->OpenOrClose();
  EXPECT_EQ(drawer->CurrentState(), DrawerState::OPENING);
  EXPECT_EQ(Clip(drawer->audioSource.Get()), "drawer_open");
  drawer->OpenOrClose();  // ignored while it moves
  // Lets the drawer leave its start point, so that the part-way checks below have a distance to
  // measure.
  Frames(3);
  EXPECT_EQ(drawer->CurrentState(), DrawerState::OPENING);
  Intrude(way);
  EXPECT_EQ(drawer->CurrentState(), DrawerState::OPEN) << "stopped part-way";
  const float stopped = z();
  // Opening lowers local z. A drawer stopped part-way is therefore below startPoint but still
  // above rangeEnd, the shallow end of the range where a full opening stops.
  EXPECT_LT(stopped, drawer->startPoint);
  EXPECT_GT(stopped, drawer->openRange.rangeEnd);
  Run(1);
  // Compared exactly: with the intruder still in front, the drawer must not creep at all during
  // that second.
  EXPECT_EQ(z(), stopped);

  drawer->OpenOrClose();
  EXPECT_EQ(drawer->CurrentState(), DrawerState::CLOSING) << "closing goes ahead with someone in front";
  ASSERT_TRUE(RunUntil([&] { return drawer->CurrentState() == DrawerState::CLOSED; }, 3));
  EXPECT_NEAR(z(), drawer->startPoint, Drawer::POSITION_REACHED);
  // The intruder has not moved since it stopped the drawer, so this request is made from CLOSED
  // with the way blocked.
  drawer->OpenOrClose();
  EXPECT_EQ(drawer->CurrentState(), DrawerState::CLOSED) << "but it does not open on them";
  Intrude(nullptr);
  drawer->OpenOrClose();
  ASSERT_TRUE(RunUntil([&] { return drawer->CurrentState() == DrawerState::OPEN; }, 3));
  EXPECT_TRUE(NearRange(drawer->openRange, z()));

  // A drawer left open opens further at its first use.
  GameObject* other = Place("drawer_unit", {0, 0, -14}, [](GameObject& o) {
    // Set before the drawer starts, which is what makes it begin as OPEN instead of CLOSED.
    o.transform().Find("Drawer 2")->localPosition.z = -0.35f;
  });
  Drawer* ajar = Part<Drawer>(other, "Drawer 2");
  EXPECT_EQ(ajar->CurrentState(), DrawerState::OPEN);
  ajar->OpenOrClose();
  // OPEN alone does not decide the direction: the fully opened drawer above closes on its next
  // use, this one moves on outward.
  EXPECT_EQ(ajar->CurrentState(), DrawerState::OPENING);
}

using SlideState = SlideDoor::State;

TEST_F(WorldPiecesTest, ASlidingDoorStopsClosingOnSomeoneAndReversesOnRequest) {
  BuildDoorway("door_single");
  GameObject* o = Place("door_sliding", {0, 0, -10});
  SlideDoor* slide = Part<SlideDoor>(o, "Leaf");
  GameObject* way = &o->transform().Find("Way")->gameObject();
  ASSERT_TRUE(slide);
  EXPECT_TRUE(slide->Locked());
  // The prefab starts locked, so it is unlocked before the first request.
  slide->Unlock();
  EXPECT_FALSE(slide->Locked());
  // Local x is 0 when shut and grows as the leaf opens.
  const auto x = [&] { return slide->transform().localPosition.x; };

  slide->OpenOrClose();
  EXPECT_EQ(slide->CurrentState(), SlideState::OPENING);
  EXPECT_EQ(Clip(slide->audioSource.Get()), "slide_door");
  Frames(5);
  slide->OpenOrClose();  // a request while it opens turns it back
  EXPECT_EQ(slide->CurrentState(), SlideState::CLOSING);
  ASSERT_TRUE(RunUntil([&] { return slide->CurrentState() == SlideState::CLOSED; }, 5));
  slide->OpenOrClose();
  ASSERT_TRUE(RunUntil([&] { return slide->CurrentState() == SlideState::OPEN; }, 5));
  EXPECT_TRUE(NearRange(slide->targetOpenPos, x()));

  slide->OpenOrClose();
  Frames(5);
  Intrude(way);
  // OPEN here means at rest and not shut: the leaf was already on its way back from its open
  // position when the intruder halted it.
  EXPECT_EQ(slide->CurrentState(), SlideState::OPEN) << "it stops where it was";
  EXPECT_EQ(Clip(slide->audioSource.Get()), "");
  const float stopped = x();
  // Makes sure the leaf was caught well before it shut; otherwise the blocked request below would
  // prove nothing.
  EXPECT_GT(stopped, 0.1f);
  slide->OpenOrClose();
  Run(1);
  EXPECT_EQ(x(), stopped) << "pressed again while blocked: nothing";
  Intrude(nullptr);
  // The same request that did nothing while blocked now closes the leaf from where it had stopped.
  slide->OpenOrClose();
  ASSERT_TRUE(RunUntil([&] { return slide->CurrentState() == SlideState::CLOSED; }, 5));
  EXPECT_NEAR(x(), 0, SlideDoor::POSITION_REACHED);
}

TEST_F(WorldPiecesTest, ASafeLidPlacedAjarStillCountsAsShut) {
  BuildDoorway("door_single");
  GameObject* safe = Place("safe_box", {0, 0, -10}, [](GameObject& o) {
    // Turned before the lid starts. Unlike a drawer, whose starting position decides its state,
    // the lid begins as CLOSED despite the 20 degrees, so its first use opens it.
    o.transform().Find("Safe Door")->SetLocalEulerAngles({0, 20, 0});
  });
  SimpleDoor* lid = Part<SimpleDoor>(safe, "Safe Door");
  ASSERT_TRUE(lid);
  EXPECT_EQ(lid->CurrentState(), SimpleDoor::State::CLOSED);
  lid->OpenOrClose();
  EXPECT_EQ(lid->CurrentState(), SimpleDoor::State::OPENING);
  EXPECT_EQ(Clip(lid->audioSource.Get()), "door_squeak");
  EXPECT_TRUE(lid->_pitchRange.InRange(lid->audioSource->pitch));
  lid->OpenOrClose();  // ignored while it moves
  ASSERT_TRUE(RunUntil([&] { return lid->CurrentState() == SimpleDoor::State::OPEN; }, 5));
  EXPECT_TRUE(lid->_openStopPointRange.InRange(lid->CurrentAngle()));
  lid->OpenOrClose();
  ASSERT_TRUE(RunUntil([&] { return lid->CurrentState() == SimpleDoor::State::CLOSED; }, 5));
  // Exactly 0, with no tolerance: closing ends at the shut angle, not at the 20 degrees the lid
  // was placed at.
  EXPECT_EQ(lid->CurrentAngle(), 0);
  // Checked as soon as the lid reports CLOSED, because Clip names a sound only while it is still
  // playing.
  EXPECT_EQ(Clip(lid->audioSource.Get()), "door_close");
}

// The fuel flap: silent, opening toward negative angles when not straight, and no longer
// highlighted once opened.
TEST_F(WorldPiecesTest, AMutedFlapSwingsAndDropsItsHighlight) {
  BuildDoorway("door_single");
  // The flap turns its pivot, a separate object that is not its parent here, so the angles below
  // are read from the hinge.
  GameObject* hinge = scene().CreateObject("Flap Hinge");
  GameObject* o = scene().CreateObject("Flap");
  auto* outline = o->AddComponent<Outline>();
  auto* flap = o->AddComponent<MuteDoor>();
  flap->pivot = hinge;
  flap->straight = false;
  flap->myOutline = outline;
  Frames(1);
  flap->OpenOrClose();
  EXPECT_EQ(flap->CurrentState(), MuteDoor::State::OPENING);
  // The highlight goes when opening begins, not when the flap reaches its open angle.
  EXPECT_FALSE(outline->enabled());
  ASSERT_TRUE(RunUntil([&] { return flap->CurrentState() == MuteDoor::State::OPEN; }, 3));
  EXPECT_TRUE(flap->_openStopPointRange.InRange(flap->CurrentAngle()));
  // CurrentAngle stays positive while the hinge turns the other way: at a CurrentAngle of 90 the
  // hinge would read -90.
  EXPECT_NEAR(HingeAngle(*flap->pivot), -flap->CurrentAngle(), 1e-3f);
  flap->OpenOrClose();
  ASSERT_TRUE(RunUntil([&] { return flap->CurrentState() == MuteDoor::State::CLOSED; }, 3));
  EXPECT_NEAR(HingeAngle(*flap->pivot), 0, 1e-3f);
}

TEST_F(WorldPiecesTest, TheTrapdoorOpensOnlyUnscrewedAndFree) {
  BuildDoorway("door_single");
  GameObject* o = Place("trapdoor", {0, 0, -10});
  Trapdoor* hatch = o->GetComponent<Trapdoor>();
  ASSERT_TRUE(hatch);
  const Collider* lid = Part<Collider>(o, "Hatch/Lid");
  hatch->OpenOrClose();
  EXPECT_FALSE(hatch->IsAnimating());
  EXPECT_EQ(hint->GetText(), "This trap door's bolted, I need a screwdriver.");

  // The prefab counts two screws, so after the first one the hatch must still stay put.
  hatch->DecreaseLockerCount();
  EXPECT_FALSE(hatch->IsAnimating());
  hatch->DecreaseLockerCount();  // the last screw out: it opens by itself
  EXPECT_TRUE(hatch->IsAnimating());
  // The lid turns into a trigger and the obstacle comes on as the swing begins; both are back to
  // their shut state once the closing swing has ended.
  EXPECT_TRUE(lid->isTrigger()) << "the hole can be passed";
  EXPECT_TRUE(hatch->obstacle->enabled());
  hatch->OpenOrClose();  // ignored while it swings
  ASSERT_TRUE(RunUntil([&] { return !hatch->IsAnimating(); }, 5));
  // Also shows that the request made during the swing was dropped and not kept for later, as that
  // would have shut the hatch again.
  EXPECT_TRUE(hatch->IsOpen());

  hatch->OpenOrClose();
  ASSERT_TRUE(RunUntil([&] { return !hatch->IsAnimating(); }, 5));
  EXPECT_FALSE(hatch->IsOpen());
  EXPECT_FALSE(lid->isTrigger());
  EXPECT_FALSE(hatch->obstacle->enabled());
  // Three refusals follow, from a shut hatch and with one cause at a time: the flag, the monster,
  // the player's status. Each cause is cleared before the next is set, so a refusal can be put
  // down to the one being tested.
  hatch->SetBlockingOpening(true);
  hatch->OpenOrClose();
  EXPECT_FALSE(hatch->IsAnimating());
  hatch->SetBlockingOpening(false);
  tension->gameObject().SetActive(false);
  monster->transform().SetPosition({0, 0, -10});
  monster->SetActive(true);
  // No frame runs between placing the monster and this request, so the hatch has to notice it
  // without waiting for a physics step.
  hatch->OpenOrClose();
  EXPECT_FALSE(hatch->IsAnimating()) << "not while the monster stands on it";
  monster->SetActive(false);
  hub->CurrentPlayerStatus = PlayerStatus::DOWNSTAIRS;
  hatch->OpenOrClose();
  EXPECT_FALSE(hatch->IsAnimating()) << "not while the player is on the ladder below";
}

TEST_F(WorldPiecesTest, TheExitWinsAndTheRunawaySoundFollowsASecondLater) {
  BuildDoorway("door_single");
  GameObject* exit = Place("door_final", {0, 0, -10});
  EndDoor* end = exit->GetComponent<EndDoor>();
  ASSERT_TRUE(end && end->runawayAudio);
  end->PlayerWin();
  EXPECT_TRUE(hub->PlayerAlreadyWon);
  // Stops 0.06 s short of the delay; the next run ends 0.04 s past it. The margins leave room for
  // time advancing in whole frames.
  Run(EndDoor::PLAY_RUN_AUDIO_DELAY - 0.06f);
  EXPECT_FALSE(end->runawayAudio->isPlaying());
  Run(0.1f);
  EXPECT_TRUE(end->runawayAudio->isPlaying());
}

// What the level hides in a drawer unit lies behind a drawer's front, inside the unit's body: it
// comes out with that drawer and goes back in with it, and only then can a hand's ray reach it.
// A cabinet is hollow behind its doors, so what lies on its shelf shows once they open.
TEST_F(WorldPiecesTest, WhatIsHiddenInADrawerComesOutWithItAndACabinetShowsItsShelf) {
  BuildLevel({0, 0, 2});
  GameObject* unit = Place("drawer_unit", {0, 0, -10});
  const auto key = [&](const glm::vec3& local) {
    std::string error;
    GameObject* k = InstantiatePrefab("key", nullptr, error);
    EXPECT_TRUE(k) << error;
    k->transform().SetPosition(unit->transform().TransformPoint(local));
    return k;
  };
  GameObject* inside = key({1, 0.6f, 0});  // the unit's hiding place, in its lower east drawer's row
  // A control: it lies above the drawers' row and must stay where it is when they move.
  GameObject* onTop = key({1, 0.91f, 0});
  Frames(1);
  const glm::vec3 hidden = inside->transform().position(), top = onTop->transform().position();
  const auto reached = [&](const GameObject* thing) {
    const glm::vec3 at = thing->transform().position() + glm::vec3(0, 0.01f, 0);
    // The eye is 1 m above the target and 0.5 m toward -z, the side the drawers open to. For a
    // thing at height 0.6 the ray runs from 1.61 down to 0.51, a tenth beyond its aim, so it does
    // not end short of the surface. The first solid thing hit must be the target or its child.
    const glm::vec3 eye = at + glm::vec3(0, 1, -0.5f);
    RaycastHit hit;
    return Physics::Linecast(eye, at + (at - eye) * 0.1f, hit, Physics::ALL_LAYERS, QueryTriggerInteraction::Ignore) &&
           hit.gameObject() && hit.gameObject()->transform().IsChildOf(thing->transform());
  };
  EXPECT_FALSE(reached(inside)) << "shut in";

  Drawer* beside = Part<Drawer>(unit, "Drawer 5");
  beside->OpenOrClose();
  ASSERT_TRUE(RunUntil([&] { return beside->CurrentState() == DrawerState::OPEN; }, 3));
  EXPECT_EQ(inside->transform().position(), hidden) << "another drawer leaves it where it is";

  Drawer* drawer = Part<Drawer>(unit, "Drawer 6");
  drawer->OpenOrClose();
  ASSERT_TRUE(RunUntil([&] { return drawer->CurrentState() == DrawerState::OPEN; }, 3));
  // Negative, as opening lowers z. Comparing this local distance with the key's world movement
  // works because the unit's z axis lies along the world's.
  const float pulled = drawer->transform().localPosition.z - drawer->startPoint;
  EXPECT_NEAR(inside->transform().position().z - hidden.z, pulled, 1e-3f);
  EXPECT_EQ(onTop->transform().position(), top);
  EXPECT_TRUE(reached(inside));
  drawer->OpenOrClose();
  ASSERT_TRUE(RunUntil([&] { return drawer->CurrentState() == DrawerState::CLOSED; }, 3));
  EXPECT_NEAR(glm::length(inside->transform().position() - hidden), 0, 1e-3f);

  GameObject* cabinet = Place("cabinet", {6, 0, -10});
  std::string error;
  GameObject* paper = InstantiatePrefab("paper", nullptr, error);
  ASSERT_TRUE(paper) << error;
  paper->transform().SetPosition(cabinet->transform().TransformPoint({1, 1.1f, 0}));
  Frames(1);
  EXPECT_FALSE(reached(paper)) << "behind its doors";
  for (const char* side : {"Door Left/Panel", "Door Right/Panel"}) Part<MovableDoor>(cabinet, side)->OpenOrClose();
  Run(2);
  EXPECT_TRUE(reached(paper));
}

// The padlocked cabinet: its doors start without the "Door" tag and get it only after the
// delay; breaking it again changes nothing.
TEST_F(WorldPiecesTest, TheWoodLockerBreaksOnceAndItsDoorsOpenAfterTheDelay) {
  BuildDoorway("door_single");
  // SpareDoor runs this before the door's first frame, so the doors start without the tag.
  const auto untagged = [](MovableDoor& d) { d.gameObject().tag = "Untagged"; };
  MovableDoor* a = SpareDoor("door_single", {-3, 0, -10}, untagged);
  MovableDoor* b = SpareDoor("door_single", {3, 0, -10}, untagged);
  GameObject* o = scene().CreateObject("Wood Locker");
  auto* holder = o->AddComponent<BoxCollider>();
  auto* chain = scene().CreateObject("Chain Link")->AddComponent<Rigidbody>();
  // Held in place until the break, so that its turning non-kinematic shows the chain was released.
  chain->SetKinematic(true);
  auto* locker = o->AddComponent<WoodLocker>();
  locker->coll = holder;
  locker->doorA = a;
  locker->doorB = b;
  locker->chainBodies = {chain};
  locker->allowOpenDoorDelay = 1;
  Frames(1);
  locker->Broke();
  EXPECT_TRUE(locker->Broken());
  EXPECT_FALSE(chain->isKinematic()) << "the chain falls";
  EXPECT_FALSE(holder->enabled());
  // With a delay of 1 s, the tags are checked at 0.9 s and again at about 1.1 s, on either side of
  // the change.
  Run(0.9f);
  EXPECT_EQ(a->gameObject().tag, "Untagged");
  Run(0.2f);
  EXPECT_EQ(a->gameObject().tag, "Door");
  EXPECT_EQ(b->gameObject().tag, "Door");
  // Set back by hand as a marker: a second break that took effect would release the chain again.
  chain->SetKinematic(true);
  locker->Broke();
  EXPECT_TRUE(chain->isKinematic()) << "broken once only";
}

}  // namespace
}  // namespace lurk
