// The hospital's power in the monster's small level: the building's lights, the fuse box and
// the lamp wired to the tension cycle as the hospital scene wires them.
#include <gtest/gtest.h>

#include "engine/core/SceneLoader.h"
#include "engine/render/Light.h"
#include "engine/render/Shader.h"
#include "game/levels/LightController.h"
#include "game/levels/NoSpawnLamp.h"
#include "game/monster/tests/MonsterFixture.h"
#include "game/world/FuseBox.h"

namespace lurk {
namespace {

class HospitalPowerTest : public MonsterTest {
 protected:
  // The level with its power; the lamp's area covers `lampArea` (centre, size) when given.
  void BuildHospital(glm::vec3 lampCenter = {0, 0, 100}, glm::vec3 lampSize = {1, 1, 1}) {
    BuildLevel();
    GameObject* power = scene().CreateObject("Power");
    power->SetActive(false);
    lights = power->AddComponent<LightController>();
    box = power->AddComponent<FuseBox>();
    hum = scene().CreateObject("Hum", &power->transform())->AddComponent<AudioSource>();
    hum->clip = AudioClip::Find("hum");
    hum->loop = true;
    zap = scene().CreateObject("Zap", &power->transform())->AddComponent<AudioSource>();
    zap->clip = AudioClip::Find("door_slam");
    zap->playOnAwake = false;
    box->audioSource = hum;
    box->audioSourceZap = zap;
    box->lightController = lights;
    box->enemyManager = tension;
    box->brokeDelayRange = {1, 1};
    lights->fuseBox = box;
    lights->enemyManager = tension;
    lights->animationSpeed = 1;
    lights->blinkDurationRange = {2, 2};
    lights->jBlinkDurationRange = {1.5f, 1.5f};
    power->SetActive(true);

    GameObject* lampObject = scene().CreateObject("Lamp");
    lampObject->SetActive(false);
    lampObject->transform().SetPosition(lampCenter);
    lampBox = lampObject->AddComponent<BoxCollider>();
    lampBox->SetTrigger(true);
    lampBox->SetSize(lampSize);
    lamp = lampObject->AddComponent<NoSpawnLamp>();
    lamp->coll = lampBox;
    lamp->lightController = lights;
    lamp->lightObj = scene().CreateObject("Lamp Light", &lampObject->transform())->AddComponent<Light>();
    lamp->timeToDisable = {5, 5};
    lampObject->SetActive(true);

    tension->fuseBox = box;
    tension->lightController = lights;
    tension->nearLightTrigger = lamp;
    sense->SetEnabled(false);  // the monster never notices the player here
  }

  std::string Hint() const { return hint->hintView->activeSelf() ? hintLabel->text : ""; }
  static float Emission() { return Shader::GetGlobalFloat(Shader::EMISSION_MULT); }

  LightController* lights = nullptr;
  FuseBox* box = nullptr;
  AudioSource *hum = nullptr, *zap = nullptr;
  NoSpawnLamp* lamp = nullptr;
  BoxCollider* lampBox = nullptr;
};

// The warning flickers and comes back with its hint; every wave then flickers and goes dark
// before the monster is placed, and the light returns when the monster has gone.
TEST_F(HospitalPowerTest, TheLightsWarnThenFlickerOutBeforeEveryAppearanceAndReturnAfter) {
  BuildHospital();
  tension->firstTenseDelayRange = {3, 3};
  tension->appearDelayRange = {3, 3};  // longer than a flicker, as in the hospital
  tension->disappearDelayRange = {1, 1};
  bool dimmed = false, darkBeforeMonster = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        dimmed = dimmed || lights->LightIntensity() == LightLevel::MID;
        return lights->Blinking();
      },
      3));
  ASSERT_TRUE(RunUntil([&] { return !lights->Blinking(); }, 3));
  EXPECT_TRUE(dimmed);
  EXPECT_EQ(lights->LightIntensity(), LightLevel::HIGH) << "the warning leaves the light on";
  EXPECT_FLOAT_EQ(Emission(), 1);
  EXPECT_FALSE(monster->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return Hint() == "There must be something wrong with the light."; }, 2));

  for (int wave = 0; wave < 2; ++wave) {
    SCOPED_TRACE(wave);
    bool blinked = false;
    ASSERT_TRUE(RunUntil(
        [&] {
          blinked = blinked || lights->Blinking();
          if (!monster->activeSelf()) darkBeforeMonster = lights->LightIntensity() == LightLevel::LOW;
          return monster->activeSelf();
        },
        40));
    EXPECT_TRUE(blinked);
    EXPECT_TRUE(darkBeforeMonster) << "the monster came while the light was on";
    EXPECT_FLOAT_EQ(Emission(), 0);
    EXPECT_FALSE(box->Active());
    ASSERT_TRUE(RunUntil([&] { return !monster->activeSelf(); }, 20));
    ASSERT_TRUE(RunUntil([&] { return Emission() == 1 && !lights->Animating(); }, 5));
    EXPECT_EQ(lights->LightIntensity(), LightLevel::HIGH);
    EXPECT_TRUE(box->Active());
    EXPECT_TRUE(hum->isPlaying());
  }
}

// Three attempts: two restarts send the monster away and bring the light back, the third
// breaks the box for good with sparks and the two hints, once.
TEST_F(HospitalPowerTest, TheFuseBoxRestartsTwiceThenBreaksForGood) {
  BuildHospital();
  tension->gameObject().SetActive(false);
  Frames(1);
  box->TryTurnOn();
  EXPECT_EQ(Hint(), "The power box is already on.");
  EXPECT_EQ(box->Attempts(), 0);

  tension->gameObject().SetActive(true);
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    lights->StartBlink();
    ASSERT_TRUE(RunUntil([&] { return !lights->Blinking(); }, 5));
    EXPECT_FALSE(box->Active());
    PlaceMonster({0, 0, 10});
    tension->gameObject().SetActive(true);
    box->TryTurnOn();
    EXPECT_EQ(box->Attempts(), attempt);
    if (attempt < 3) {
      EXPECT_FALSE(monster->activeSelf()) << "a restart sends the monster away";
      ASSERT_TRUE(RunUntil([&] { return Emission() == 1 && box->Active(); }, 5));
      EXPECT_FALSE(box->IsBroken());
    } else {
      EXPECT_TRUE(box->IsBroken());
      EXPECT_TRUE(zap->isPlaying());
      EXPECT_TRUE(monster->activeSelf());
      Run(1);
      EXPECT_FALSE(box->Active());
      EXPECT_FLOAT_EQ(Emission(), 0);
    }
  }
  ASSERT_TRUE(RunUntil([&] { return Hint() == "Looks like the power box's burned out."; }, 4));
  ASSERT_TRUE(RunUntil([&] { return Hint() == "The lights won't come on again."; }, 4));
  Run(1);
  box->TryTurnOn();  // a spark once the zap is over, no hints again
  EXPECT_TRUE(zap->isPlaying());
  hint->TurnOff();
  Run(8);
  EXPECT_EQ(Hint(), "");
  EXPECT_FALSE(box->Active());
}

// Broken while powered, the light fades out a moment later and the monster leaves; broken
// while already dark, nothing more happens.
TEST_F(HospitalPowerTest, ABreakOrderDarkensAPoweredBuildingAndLeavesADarkOneAlone) {
  BuildHospital();
  tension->gameObject().SetActive(false);
  Frames(1);
  PlaceMonster({0, 0, 10});
  box->Broke();
  EXPECT_TRUE(box->IsBroken());
  EXPECT_TRUE(box->Active()) << "the break comes after its delay";
  ASSERT_TRUE(RunUntil([&] { return !box->Active(); }, 4));
  EXPECT_EQ(lights->LightIntensity(), LightLevel::LOW);
  EXPECT_FLOAT_EQ(Emission(), 0);
  EXPECT_FALSE(monster->activeSelf());
  EXPECT_TRUE(tension->enabled());
}

TEST_F(HospitalPowerTest, ABreakOrderInTheDarkGivesNoEffects) {
  BuildHospital();
  tension->gameObject().SetActive(false);
  Frames(1);
  lights->StartBlink();
  ASSERT_TRUE(RunUntil([&] { return !lights->Blinking(); }, 5));
  box->Broke();
  Run(2);
  EXPECT_FALSE(zap->isPlaying());
  EXPECT_FALSE(box->Active());
  EXPECT_EQ(Hint(), "");
}

// Every appearance lands outside the working lamp's area, which covers a good part of the
// ring's north side; once the lamp has burnt out the area is open again. The lamp burns only while
// the player lingers by it in the dark.
TEST_F(HospitalPowerTest, TheMonsterNeverAppearsInAWorkingLampsArea) {
  BuildHospital({0, 1, 10}, {16, 3, 8});
  tension->tenseDelayRange = {0.5f, 0.5f};
  int inLampArea = 0;
  auto countAppearances = [&](int waves) {
    for (int i = 0; i < waves; ++i) {
      ASSERT_TRUE(RunUntil([&] { return monster->activeSelf(); }, 30));
      if (tension->InLampArea(monster->transform().position())) ++inLampArea;
      tension->Disappear();
    }
  };
  countAppearances(12);
  EXPECT_EQ(inLampArea, 0);

  lamp->SetPlayerNear(true);
  EXPECT_TRUE(tension->PlayerHavesALight());
  ASSERT_TRUE(RunUntil([&] { return !lamp->Working(); }, 30)) << "lingering by it in the dark burns it out";
  EXPECT_FALSE(lamp->PlayerNearFromLight());
  tension->appearDistanceRange = {8, 12};
  // The player turns their back on the lamp: the monster never appears in view.
  player->transform().SetRotation(Rotation::LookRotation(glm::vec3(0, 0, -1)));
  countAppearances(24);
  EXPECT_GT(inLampArea, 0);
  EXPECT_TRUE(RunUntil([&] { return !lamp->lightObj->gameObject().activeSelf(); }, 5)) << "the light fades out";
}

TEST_F(HospitalPowerTest, TheLampNeverBurnsOutWithThePowerOn) {
  BuildHospital({0, 1, 10}, {4, 3, 4});
  tension->gameObject().SetActive(false);
  lamp->SetPlayerNear(true);
  Run(12);
  EXPECT_TRUE(lamp->Working());
  EXPECT_TRUE(lamp->PlayerNearFromLight());
}

}  // namespace
}  // namespace lurk

namespace lurk {
namespace {

// The stored Horrific preference alone (a one-player run after a Horrific two-player game)
// leaves the fuse box working and the building lit.
TEST_F(HospitalPowerTest, AOnePlayerRunAfterAHorrificGameStartsWithAWorkingFuseBox) {
  prefs->SetInt(GameSettings::OBSCURE_MODE_KEY, 1);
  BuildHospital();
  ASSERT_TRUE(settings->HorrificMode());
  Frames(1);
  EXPECT_TRUE(box->Active());
  EXPECT_FALSE(box->IsBroken());
  EXPECT_EQ(lights->LightIntensity(), LightLevel::HIGH);
  EXPECT_FLOAT_EQ(Emission(), 1);
}

TEST_F(HospitalPowerTest, ALevelWithASecondCreatureButNoPlacesForItIsRefused) {
  const std::string level = R"({"objects": [
    {"name": "Creature"},
    {"name": "Tension", "components": [{"type": "THHospitalManager", "badass": "Creature", "badassPlaces": []}]}]})";
  std::string error;
  EXPECT_FALSE(LoadSceneText(level, "no_places.json", scene(), error));
  EXPECT_NE(error.find("no_places.json:3:"), std::string::npos) << error;
  EXPECT_NE(error.find("badassPlaces"), std::string::npos) << error;
  EXPECT_EQ(scene().Find("Tension"), nullptr) << "nothing of a refused file goes live";
  const std::string withPlace = R"({"objects": [
    {"name": "Creature"}, {"name": "Place"},
    {"name": "Tension", "components": [{"type": "THHospitalManager", "badass": "Creature", "badassPlaces": ["Place"]}]}]})";
  EXPECT_TRUE(LoadSceneText(withPlace, "one_place.json", scene(), error)) << error;
}

}  // namespace
}  // namespace lurk
