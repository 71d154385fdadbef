#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "game/items/tests/ItemsFixture.h"

namespace lurk {
namespace {

class FlashlightTest : public ItemsTest {
 protected:
  // The flashlight in hand, its icon on the screen, its clicks silent (so toggles apply on the
  // next frame).
  void Hold() {
    BuildItems();
    icon = Make<Image>("Battery Icon");
    flashlight->batteryIcon = icon;
    flashlight->audioSource = nullptr;
    hand->ForceFlashlightOnStart();
    Frames(1);
  }
  // "Use" as a person presses it: the F key.
  void PressUse() {
    Script("at 0 key down F\nframe 2 key up F\n");
    Frames(3);
  }
  Image* icon = nullptr;
};

TEST_F(FlashlightTest, UseSwitchesItOnAndItDrainsFlickersAndDies) {
  Hold();
  EXPECT_FALSE(flashlight->IsLightOn());
  EXPECT_EQ(icon->sprite, "battery_4");
  PressUse();
  ASSERT_TRUE(flashlight->IsLightOn());
  flashlight->batteryDecrement = 0.1f;
  Run(2);
  EXPECT_NEAR(flashlight->BatteryLevel(), 0.8f, 0.02f);
  EXPECT_EQ(icon->sprite, "battery_4");  // index floor(0.8 x 4) = 3
  Run(6.6f);                             // about 0.14 left: below the flicker trigger
  EXPECT_TRUE(flashlight->Blinking());
  bool sawOff = false, sawOn = false;
  for (int i = 0; i < 60 && flashlight->BatteryLevel() > 0; ++i) {
    Frames(1);
    (flashlight->IsLightOn() ? sawOn : sawOff) = true;
    if (!flashlight->IsLightOn() && flashlight->BatteryLevel() > 0) {
      EXPECT_EQ(icon->sprite, "battery_blink");
    }
  }
  EXPECT_TRUE(sawOn && sawOff);  // the beam goes out and back while it flickers
  Run(1.5f);
  EXPECT_EQ(flashlight->BatteryLevel(), 0);
  EXPECT_FALSE(flashlight->IsLightOn());
  EXPECT_FALSE(flashlight->LightMarkedOn());
  EXPECT_EQ(icon->sprite, "battery_empty");

  // Empty: "Use" fails and changes nothing; a battery brings it back.
  PressUse();
  EXPECT_FALSE(flashlight->LightMarkedOn());
  flashlight->AddBattery();
  EXPECT_NEAR(flashlight->BatteryLevel(), 1.0f / 3, 1e-5f);
  PressUse();
  EXPECT_TRUE(flashlight->IsLightOn());
}

TEST_F(FlashlightTest, ABatteryDuringTheFlickerEndsItAtOnce) {
  Hold();
  flashlight->ResetTo(true);
  flashlight->SetBattery(0.1f);
  for (int i = 0; i < 200 && flashlight->IsLightOn(); ++i) flashlight->SetBattery(0.1f), Frames(1);
  ASSERT_FALSE(flashlight->IsLightOn());
  flashlight->AddBattery();
  EXPECT_FALSE(flashlight->Blinking());
  EXPECT_TRUE(flashlight->IsLightOn());
  EXPECT_EQ(icon->sprite, "battery_2");
}

TEST_F(FlashlightTest, TheBeamChangesOnlyAfterTheClickAndASecondToggleMeanwhileIsIgnored) {
  AudioSystem audio(nullptr);  // plays the click to its end without a sound card
  engine->AddSystem(&audio);
  Hold();
  auto* source = flashlight->gameObject().GetComponent<AudioSource>();
  flashlight->audioSource = source;
  flashlight->Toggle();
  ASSERT_TRUE(flashlight->ToggleScheduled());
  EXPECT_FALSE(flashlight->IsLightOn());
  flashlight->Toggle();  // ignored: the first click still sounds
  EXPECT_TRUE(flashlight->LightMarkedOn());
  ASSERT_TRUE(RunUntil([&] { return flashlight->IsLightOn(); }, 2));
  EXPECT_FALSE(flashlight->ToggleScheduled());
  engine->RemoveSystem(&audio);
}

TEST_F(FlashlightTest, TheBeamTestIgnoresHeightAndPadsRangeAndAngle) {
  Hold();
  flashlight->ResetTo(true);
  Frames(1);
  const Transform& b = *flashlight->GetLightTransform();
  const glm::vec3 flatForward = glm::normalize(glm::vec3(b.forward().x, 0, b.forward().z));
  const glm::vec3 side = glm::cross(flatForward, glm::vec3(0, 1, 0));
  const float range = flashlight->GetLightRange(), half = (flashlight->GetLightAngle() + 10) / 2;
  auto at = [&](float distance, float degrees, float height) {
    const float r = glm::radians(degrees);
    return b.position() + (flatForward * std::cos(r) + side * std::sin(r)) * distance + glm::vec3(0, height, 0);
  };
  EXPECT_TRUE(flashlight->InFlashlightFrustum(at(5, 0, 6)));            // far above the beam
  EXPECT_TRUE(flashlight->InFlashlightFrustum(at(range + 0.9f, 0, 0)));  // within the padding
  EXPECT_FALSE(flashlight->InFlashlightFrustum(at(range + 1.2f, 0, 0)));
  EXPECT_TRUE(flashlight->InFlashlightFrustum(at(5, half - 1, 0)));
  EXPECT_FALSE(flashlight->InFlashlightFrustum(at(5, half + 1, 0)));
  flashlight->ResetTo(false);
  EXPECT_FALSE(flashlight->InFlashlightFrustum(at(5, 0, 0)));
}

TEST_F(FlashlightTest, WithASingleIconABatteryFillsItInsteadOfDividingByZero) {
  Hold();
  flashlight->levels = {"battery_4"};
  flashlight->SetBattery(0.2f);
  flashlight->AddBattery();
  EXPECT_EQ(flashlight->BatteryLevel(), 1);
  EXPECT_TRUE(flashlight->IsFull());
}

}  // namespace
}  // namespace lurk
