// The other player's avatars: the survivor's flashlight falls with the survivor and is back in
// the hand on getting up; on the host the small creature's steps follow the monster player's
// speed, the monster avatar's clip events play the bite the monster player heard and its steps,
// and every event the avatars' clips raise has its receiver.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/net/Local_PlayerFootBasedFootstepSound.h"
#include "game/net/Local_SecondPlayerAnimationEvents.h"
#include "game/net/Local_SecondPlayerFootstepSmall.h"
#include "game/net/Remote_OtherPlayerAnimatorHospital.h"
#include "game/net/Remote_OtherPlayerDataReceiver.h"
#include "game/player/SecondFootstepSound.h"

namespace lurk {
namespace {

// Counts every clip start by clip name in `played`, so the tests can check sounds without
// listening to them.
class AvatarSoundsTest : public GameTest {
 protected:
  AvatarSoundsTest() {
    AudioSource::SetPlayListener([this](const AudioSource&, const AudioClip& clip) { ++played[clip.name()]; });
  }
  // The listener captures this fixture, so it is removed before `played` is destroyed.
  ~AvatarSoundsTest() override { AudioSource::SetPlayListener(nullptr); }

  static AudioClipRef Clip(const std::string& name) {
    std::string error;
    // The samples are all zero, since the tests look only at a clip's name.
    return AudioClip::FromFloats(name, 1, 8000, std::vector<float>(800, 0.0f), error);
  }
  AudioSource* Source(GameObject& o) {
    auto* s = o.AddComponent<AudioSource>();
    // Keeps the counts to sounds the tested components start themselves.
    s->playOnAwake = false;
    return s;
  }

  PhysicsSystem physics;
  std::map<std::string, int> played;
};

// Drops the lamp through the ragdoll call, lets physics settle it, then picks it up again and
// checks parent, body, collider and position at each stage.
TEST_F(AvatarSoundsTest, TheFlashlightDropsWithTheFallAndIsBackInTheHandOnGettingUp) {
  GameObject* floor = scene().CreateObject("Floor");
  floor->transform().SetPosition({0, -0.1f, 0});
  // Centred at -0.1 and 0.2 high, the floor has its top at y = 0.
  floor->AddComponent<BoxCollider>()->SetSize({10, 0.2f, 10});
  GameObject* hand = scene().CreateObject("Hand.R");
  hand->transform().SetPosition({0.3f, 1.2f, 0.4f});
  GameObject* lamp = scene().CreateObject("Flashlight");
  lamp->transform().SetParent(&hand->transform(), false);
  lamp->transform().localPosition = {0, -0.08f, 0};
  auto* body = lamp->AddComponent<Rigidbody>();
  // A kinematic body and a disabled collider make up the held state, which the fall must reverse
  // and getting up must restore.
  body->SetKinematic(true);
  auto* collider = lamp->AddComponent<BoxCollider>();
  collider->SetSize({0.05f, 0.2f, 0.05f});
  collider->SetEnabled(false);
  auto* avatar = Make<Remote_OtherPlayerAnimatorHospital>("Other Player");
  avatar->flashlightTransform = lamp;
  avatar->flashlightBody = body;
  avatar->flashlightCollider = collider;
  // Equal to the lamp's starting local position, so a correct return brings it back to where it
  // began.
  avatar->defaultFlashlightPos = {0, -0.08f, 0};
  Frames(2);
  // The later checks mean something only if the avatar's own set-up has left the lamp in the hand.
  ASSERT_EQ(lamp->transform().parent(), &hand->transform());

  // The RPC's body is called directly, so the test needs no second instance.
  avatar->ReceiveSetPlayerRagdollActiveRPC(true);
  EXPECT_EQ(lamp->transform().parent(), nullptr) << "the lamp falls free of the hand";
  EXPECT_FALSE(body->isKinematic());
  EXPECT_TRUE(collider->enabled());
  // The lamp's lower end starts about 1.02 above the floor, a fall of under half a second at 9.81
  // m/s², which leaves time to settle.
  Run(1.5f);
  const glm::vec3 fallen = lamp->transform().position();
  // Half the lamp's height is 0.1, so resting upright or on its side its centre stays below 0.2.
  EXPECT_LT(fallen.y, 0.2f) << "it lies on the floor";
  EXPECT_GT(fallen.y, -0.1f) << "and not through it";

  avatar->ReceiveSetPlayerRagdollActiveRPC(false);
  EXPECT_EQ(lamp->transform().parent(), &hand->transform());
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(collider->enabled());
  Frames(3);
  const glm::vec3 held = lamp->transform().position();
  EXPECT_NEAR(held.x, 0.3f, 1e-4f);
  // The hand's 1.2 less the lamp's offset of 0.08.
  EXPECT_NEAR(held.y, 1.12f, 1e-4f) << "where the hand holds it, not where it lay";
  EXPECT_NEAR(held.z, 0.4f, 1e-4f);
}

// Runs the same span of time for three movement vectors, each with a new animator and creature,
// and compares the number of steps heard.
TEST_F(AvatarSoundsTest, TheSmallCreatureStepsFasterTheFasterItMoves) {
  struct Case {
    const char* what;
    glm::vec2 move;
    int steps;  // in 2.1 s at speedMult 2
  };
  // The counts fit a rate of vector length times speedMult: 0.5 × 2 is 1 step a second, so 2 in
  // 2.1 s; a length of about 1.04 gives 2.09 a second, so 4.
  const Case cases[] = {
      {"standing", {0, 0}, 0},
      {"walking", {0, 0.5f}, 2},
      {"backing away sideways", {-1, -0.3f}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    played.clear();
    auto* animator = Make<Remote_OtherPlayerAnimatorBase>("Other Player");
    animator->Player2MoveDir = c.move;
    GameObject* creature = scene().CreateObject("Creature Avatar");
    auto* clips = creature->AddComponent<SecondFootstepSound>();
    clips->smallStepSounds = {Clip("small_step")};
    clips->bigStepSounds = {Clip("big_step")};
    // The component is only a holder of clips here; the steps component gets it through its own
    // handle.
    clips->SetEnabled(false);
    auto* steps = creature->AddComponent<Local_SecondPlayerFootstepSmall>();
    steps->otherPlayerAnimator = animator;
    steps->secondFootstepSound = clips;
    steps->audioSource = Source(*creature);
    steps->speedMult = 2;
    // A little over 2 s, so a step due at exactly 2 s is not lost to rounding.
    Run(2.1f);
    // Indexing the map adds a zero entry for a clip that was not played, which is what the
    // standing case compares with.
    EXPECT_EQ(played["small_step"], c.steps);
    EXPECT_EQ(played["big_step"], 0);
    // Both objects go before the next case, so its steps are not mixed with those of this
    // creature.
    Destroy(creature);
    Destroy(&animator->gameObject());
    Frames(1);
  }
}

// Sets the replicated clip index, raises the attack event on the avatar and checks which bite
// sounds, then does the same with a list too short for the index.
TEST_F(AvatarSoundsTest, TheMonsterAvatarsAttackPlaysTheBiteTheMonsterPlayerHeard) {
  GameObject* monster = scene().CreateObject("Monster Avatar");
  auto* data = Make<Remote_OtherPlayerDataReceiver>("Other Player");
  // Index 1 is in range only with a count of 2; the default is 1.
  data->mouthClipCount = 2;
  auto* events = monster->AddComponent<Local_SecondPlayerAnimationEvents>();
  events->attackSounds = {Clip("bite_0"), Clip("bite_1")};
  events->mouthAudioSource = Source(*monster);
  events->dataReceiver = data;
  events->stepSounds = {Clip("heavy_step")};
  GameObject* feet = scene().CreateObject("Steps");
  events->stepAudioSource = Source(*feet);
  Frames(1);
  // Not the default 0, so playing the first clip regardless would fail the next check.
  data->mouthClipIndexPlayer2.Set(1);
  SendAnimationEvent(*monster, AnimationEvent{0, "MonsterEventStartAttack", {}});
  EXPECT_EQ(played["bite_1"], 1);
  // A list shorter than the other side's: the first clip rather than nothing or a bad read.
  events->attackSounds.pop_back();
  // The index is still 1, but the list now holds one clip.
  SendAnimationEvent(*monster, AnimationEvent{0, "MonsterEventStartAttack", {}});
  EXPECT_EQ(played["bite_0"], 1);
  SendAnimationEvent(*monster, AnimationEvent{0, "MonsterEventPlayStepSound", {}});
  EXPECT_EQ(played["heavy_step"], 1);
}

// Raises each event name on the avatar meant to take it, with bare components that have no clips
// or sources assigned.
TEST_F(AvatarSoundsTest, EveryEventOfTheAvatarsClipsHasAReceiver) {
  GameObject* survivor = scene().CreateObject("Survivor Avatar");
  survivor->AddComponent<Local_PlayerFootBasedFootstepSound>();
  GameObject* monster = scene().CreateObject("Monster Avatar");
  monster->AddComponent<Local_SecondPlayerAnimationEvents>();
  GameObject* creature = scene().CreateObject("Creature Avatar");
  creature->AddComponent<Local_SecondPlayerFootstepSmall>();
  Frames(1);
  const std::vector<std::pair<GameObject*, std::string>> events = {
      {survivor, "AvatarEventPlayStepSound"},       {monster, "MonsterEventStartAttack"},
      {monster, "MonsterEventFinishAttack"},        {monster, "MonsterEventPlayStepSound"},
      {creature, "CreatureEventPlayStepSound"},
  };
  // Exactly 1 is expected, so an event that nobody takes fails, and so does one taken twice.
  for (const auto& [target, name] : events)
    EXPECT_EQ(SendAnimationEvent(*target, AnimationEvent{0, name, {}}), 1) << name;
  // Also shows that the receivers cope with an empty set-up without starting a sound.
  EXPECT_TRUE(played.empty()) << "nothing set up to sound";
}

}  // namespace
}  // namespace lurk
