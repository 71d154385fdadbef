#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/levels/AmbientSound.h"

namespace lurk {
namespace {

class AmbienceTest : public GameTest {};

// Switched off and at once on again, the hum fades back up from where it had got to; switched
// off for good it stops once silent.
TEST_F(AmbienceTest, TheHumFadesOutAndBackFromTheVolumeItReached) {
  GameObject* object = scene().CreateObject("Ambience");
  auto* source = object->AddComponent<AudioSource>();
  source->clip = AudioClip::Find("room_tone");
  source->loop = true;
  source->volume = 0.5f;
  auto* ambience = object->AddComponent<AmbientSound>();
  ambience->audioSource = source;
  ambience->defaultVolume = 0.5f;
  ambience->fadeSpeed = 0.25f;
  Frames(1);
  ambience->TurnOff();
  EXPECT_FALSE(ambience->On());
  Run(1);
  EXPECT_NEAR(source->volume, 0.25f, 0.01f);
  ambience->TurnOn();
  Frames(1);
  EXPECT_NEAR(source->volume, 0.255f, 0.01f) << "from the volume reached, not from silence";
  Run(1.2f);
  EXPECT_FLOAT_EQ(source->volume, 0.5f);
  EXPECT_TRUE(source->isPlaying());
  ambience->UpdateDefaultVolume(0.3f);
  EXPECT_FLOAT_EQ(source->volume, 0.3f);
  ambience->TurnOff();
  Run(1.5f);
  EXPECT_FLOAT_EQ(source->volume, 0);
  EXPECT_FALSE(source->isPlaying());
  ambience->UpdateDefaultVolume(0.4f);
  EXPECT_FLOAT_EQ(source->volume, 0) << "off, a new volume waits for the next TurnOn";
}

}  // namespace
}  // namespace lurk
