/*
 * Runs audio through the whole engine: a scene is loaded from JSON text, activated, and ticked
 * with an AudioSystem added. The component types and the "hum" clip must be registered before
 * loading, because the scene refers to them by name. One test listens to the mixed samples of a
 * loopback output, one runs with no output at all, and the last stops at loading.
 */
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/audio/tests/TestTone.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"

namespace lurk {
namespace {


// A camera with a listener looking down -x (its right is +z), and a looping radio 3 m to its
// left.
const char* SCENE = R"({ "objects": [
  { "name": "Camera", "rotation": [0, 270, 0], "components": [ { "type": "AudioListener" } ] },
  { "name": "Radio", "position": [0, 0, -3], "components": [
      { "type": "AudioSource", "clip": "hum", "volume": 0.5, "loop": true, "spatialBlend": 1,
        "minDistance": 2, "maxDistance": 20, "rolloffMode": 1 } ] } ] })";

// The component registry and the registered clips are global and outlive a test. TearDown clears
// the clips; the component types are registered anew for each test, which the registry allows by
// refreshing the existing entry.
class AudioSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterAudioComponents(ComponentRegistry::Global());
    AudioClip::Register(std::const_pointer_cast<AudioClip>(TestTone("hum", 1.0f, 300)));
  }
  void TearDown() override { AudioClip::ClearRegistered(); }

  // The returned pointer belongs to the active scene. It is null if there is no object named
  // "Radio" or it has no AudioSource; a load error fails the test, but the scene is activated all
  // the same.
  AudioSource* Load(const char* text) {
    auto scene = std::make_unique<Scene>("audio");
    std::string error;
    EXPECT_TRUE(LoadSceneText(text, "audio.json", *scene, error)) << error;
    engine.ActivateScene(std::move(scene));
    GameObject* radio = engine.ActiveScene().Find("Radio");
    return radio ? radio->GetComponent<AudioSource>() : nullptr;
  }

  Engine engine;
};

TEST_F(AudioSystemTest, SceneSourcesPlayOnAwakeAndAreHeardFromTheListenersSide) {
  std::string error;
  std::shared_ptr<OpenAlOutput> output = OpenAlOutput::OpenLoopback(TEST_RATE, error);
  ASSERT_TRUE(output) << error;
  AudioSystem system(output);
  engine.AddSystem(&system);
  AudioSource* radio = Load(SCENE);
  ASSERT_NE(radio, nullptr);
  EXPECT_TRUE(radio->isPlaying());
  EXPECT_EQ(radio->rolloffMode, AudioRolloffMode::Linear);
  ASSERT_NE(AudioListener::current(), nullptr);
  // Interleaved left and right samples; 960 per channel at 48000 Hz are 0.02 s, the same as one
  // tick.
  std::vector<float> buffer(2 * 960);
  float left = 0, right = 0;
  for (int frame = 0; frame < 5; ++frame) {
    engine.Tick(0.02f);
    output->Render(buffer.data(), 960);
    if (frame < 2) continue;  // let the gain settle
    for (int i = 0; i < 960; ++i) {
      // Sums of squares, so the factor 4 demanded below means about twice the amplitude on the
      // left.
      left += buffer[2 * i] * buffer[2 * i];
      right += buffer[2 * i + 1] * buffer[2 * i + 1];
    }
  }
  EXPECT_GT(left, 4 * right);
  // Five ticks, of which the first counts nothing: 4 * 0.02 = 0.08 s.
  EXPECT_NEAR(radio->time(), 0.08f, 1e-4f);
  // Linear falloff from 2 to 20 m: at 3 m, 17/18 of the volume.
  EXPECT_NEAR(radio->effectiveGain(), 0.5f * 17.0f / 18.0f, 1e-5f);
  engine.RemoveSystem(&system);
}

TEST_F(AudioSystemTest, TheClockIsRealTimeAndInactiveSourcesDoNotPlay) {
  AudioSystem system(nullptr);  // no device at all: the same state, silently
  engine.AddSystem(&system);
  AudioSource* radio = Load(SCENE);
  ASSERT_NE(radio, nullptr);
  Time::SetTimeScale(0);  // a paused game still hears its sounds advance
  engine.Tick(0.1f);
  engine.Tick(0.1f);
  // The first tick only starts the clock, so two ticks of 0.1 s make 0.1 s.
  EXPECT_NEAR(radio->time(), 0.1f, 1e-5f);
  // The time scale is static and would otherwise stay at 0 for tests that run later in the
  // process.
  Time::SetTimeScale(1);
  radio->gameObject().SetActive(false);
  EXPECT_FALSE(radio->isPlaying());
  // Play on an inactive object has no effect, and the later activation begins at time 0.
  radio->Play();
  EXPECT_FALSE(radio->isPlaying());
  radio->gameObject().SetActive(true);  // plays on awake again
  EXPECT_TRUE(radio->isPlaying());
  EXPECT_EQ(radio->time(), 0.0f);
  engine.RemoveSystem(&system);
}

TEST_F(AudioSystemTest, AnUnknownClipNameRefusesTheScene) {
  auto scene = std::make_unique<Scene>("audio");
  std::string error;
  EXPECT_FALSE(LoadSceneText(R"({ "objects": [ { "name": "Radio", "components": [
      { "type": "AudioSource", "clip": "missing" } ] } ] })",
                             "bad.json", *scene, error));
  // The AudioSource entry is on the second line of the text, so the message has to lead to the
  // component and not just to the file.
  EXPECT_NE(error.find("bad.json:2"), std::string::npos) << error;
  EXPECT_NE(error.find("no audio clip named \"missing\""), std::string::npos) << error;
}

}  // namespace
}  // namespace lurk
