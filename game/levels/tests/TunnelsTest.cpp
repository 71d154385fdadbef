// The tunnels' run on the real scene: the end door's valve and oil, the bars and the saw, the
// lever and the elevator, the telephone's call with the countdown and the train's arrival, the
// final cut-scene, and dying in the final phase.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/core/UiController.h"
#include "game/death/TunnelsDeathAnimation.h"
#include "game/items/Lighter.h"
#include "game/items/LighterBatteryIndicator.h"
#include "game/items/TunnelsInventoryMenu.h"
#include "game/levels/AmbientSound.h"
#include "game/levels/TunnelsLevelManager.h"
#include "game/levels/tests/TunnelsFixture.h"
#include "game/net/GameNetworking.h"
#include "game/world/BarCutter.h"
#include "game/world/ElevatorSwitch.h"
#include "game/world/LeverTunnels.h"

namespace lurk {

namespace {

constexpr const char* END_DOOR = "Tunnels/Placements/End Door";
const glm::vec3 VALVE_HUB{9.5f, 1.1f, -13.5f};

bool Shows(const TunnelsInventoryMenu& inventory, const std::string& entry) {
  const std::vector<std::string> shown = inventory.ShownEntries();
  return std::find(shown.begin(), shown.end(), entry) != shown.end();
}

TEST(TunnelsCountdown, ShowsWholeSecondsHalvesToEvenNeverBelowZero) {
  const struct {
    float remaining;
    const char* text;
  } cases[] = {{60, "60"}, {3.4f, "3"}, {2.5f, "2"}, {3.5f, "4"}, {0.49f, "0"}, {0, "0"}, {-0.7f, "0"}};
  for (const auto& c : cases) EXPECT_EQ(TunnelsPlayerHand::CountdownText(c.remaining), c.text) << c.remaining;
}

// The end door wants its valve first, then the oil; the oil works once and opens the door.
TEST_F(TunnelsTest, TheEndDoorTakesTheValveThenTheOilAndSlidesOpen) {
  ASSERT_TRUE(Load());
  auto* inventory = dynamic_cast<TunnelsInventoryMenu*>(hub->inventoryMenu.Get());
  GameObject* wheel = scene().Find(std::string(END_DOOR) + "/Leaf/Valve Wheel", true);
  GameObject* hub3d = scene().Find(std::string(END_DOOR) + "/Leaf/Valve Hub", true);
  GameObject* leaf = scene().Find(std::string(END_DOOR) + "/Leaf");
  auto* animator = scene().Find(END_DOOR)->GetComponent<Animator>();
  ASSERT_TRUE(inventory && wheel && hub3d && leaf && animator);
  EXPECT_FALSE(wheel->activeSelf()) << "the valve is missing at the start";

  PutPlayer(Cell(11, 13));
  UseAt(VALVE_HUB);
  EXPECT_EQ(Hint(), Text("need_valve"));
  Take("Tunnels/Placements/Valve");
  EXPECT_TRUE(hand->HoldingValve());
  EXPECT_TRUE(Shows(*inventory, "Valve"));
  UseAt(VALVE_HUB);
  EXPECT_TRUE(wheel->activeSelf());
  EXPECT_FALSE(Shows(*inventory, "Valve"));
  UseAt(VALVE_HUB);
  EXPECT_EQ(Hint(), Text("need_oil"));
  EXPECT_FALSE(hand->IsDone());

  Take("Items/Oil");
  UseAt(VALVE_HUB);
  EXPECT_TRUE(hand->IsDone());
  EXPECT_FALSE(hub3d->activeSelf());
  EXPECT_FALSE(Shows(*inventory, "Oil"));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Door Unlocker"));
  EXPECT_EQ(hand->InteractionCount(), 4) << "valve, fitting, oil, oiling";
  Run(3.5f);
  EXPECT_GT(leaf->transform().localPosition.x, 0.9f) << "the leaf slid into the wall";
  UseAt(VALVE_HUB);
  EXPECT_EQ(hand->InteractionCount(), 4) << "the oil works once";
}

// The saw's button shows only at the bars with the saw; sawing adds up over holds; the bars
// fall and the saw is used up.
TEST_F(TunnelsTest, TheBarsFallAfterEnoughSawingOverSeveralHolds) {
  ASSERT_TRUE(Load());
  GameObject* buttonObject = scene().Find("Player Rig/Touch Controls/Cut Button");
  auto* cutter = buttonObject->GetComponent<BarCutter>();
  auto* image = buttonObject->GetComponent<Image>();
  auto* bars = scene().Find("Tunnels/Placements/Bars/Grille")->GetComponent<Rigidbody>();
  auto* inventory = dynamic_cast<TunnelsInventoryMenu*>(hub->inventoryMenu.Get());
  ASSERT_TRUE(cutter && image && bars && inventory);
  ASSERT_TRUE(bars->isKinematic());

  cutter->SetImageEnabled(true);
  EXPECT_FALSE(image->enabled()) << "no saw, no button";
  PutPlayer(Cell(27, 7));
  Take("Items/Saw");
  EXPECT_TRUE(hand->HoldingSaw);
  EXPECT_TRUE(scene().Find("Saw Area", true)->activeSelf());
  EXPECT_FALSE(scene().Find("Tunnels/Placements/Bars/Bar Message", true)->activeSelf());
  cutter->SetImageEnabled(true);
  EXPECT_TRUE(image->enabled());

  cutter->Press();
  Run(cutter->completionLength / 2);
  cutter->Release();
  Run(1);
  EXPECT_TRUE(bars->isKinematic());
  EXPECT_NEAR(cutter->Progress(), cutter->completionLength / 2, 0.05f) << "progress stays between holds";
  cutter->Press();
  Run(cutter->completionLength / 2 + 0.2f);
  EXPECT_TRUE(cutter->Cut());
  EXPECT_FALSE(bars->isKinematic());
  EXPECT_EQ(bars->gameObject().layer, hub->LayerIndexFallObject);
  EXPECT_FALSE(hand->HoldingSaw);
  EXPECT_FALSE(Shows(*inventory, "Saw"));
  EXPECT_FALSE(buttonObject->activeSelf());
}

// A Horrific preference left from a two-player game does not take the saw's button away from a
// one-player run (the bars would stay shut and the valve out of reach).
TEST_F(TunnelsTest, AStoredHorrificPreferenceKeepsTheBarsSawableAlone) {
  prefs->SetInt("Obscure Mode", 1);
  ASSERT_TRUE(Load());
  EXPECT_TRUE(scene().Find("Player Rig/Touch Controls/Cut Button", true)->activeSelf());
  EXPECT_TRUE(scene().Find("Tunnels/Placements/Bars/Bar Message")->GetComponent<Collider>()->enabled());
}

// A Horrific two-player game has no cutter, so the bars are gone from the start and the way to
// the valve stays open; the train is on its way from the start and the lights are out.
TEST_F(TunnelsTest, AHorrificTwoPlayerGameOpensTheBarsInsteadOfTheCutter) {
  prefs->SetInt("Obscure Mode", 1);
  auto* link = Make<GameNetworking>("Network Link");
  std::string error;
  ASSERT_TRUE(link->StartHost(error)) << error;
  ASSERT_TRUE(Load());
  ASSERT_TRUE(GameNetworking::HorrificOnline());
  EXPECT_FALSE(scene().Find("Player Rig/Touch Controls/Cut Button", true)->activeSelf());
  EXPECT_FALSE(scene().Find("Tunnels/Placements/Bars", true)->activeSelf());
  EXPECT_FALSE(tension->IsLightEnabled());
  EXPECT_GT(scene().Find("Canvas/Train Arrival")->GetComponent<CanvasGroup>()->alpha, 0) << "the countdown shows";
  link->StopNetworking();
}

// The lever switches the tunnel lights either way; the elevator refuses the dark, takes one
// ride at a time, carries the player standing in it and leaves one outside where they are.
TEST_F(TunnelsTest, TheLeverSwitchesTheLightsAndTheElevatorRunsOnlyInTheLight) {
  ASSERT_TRUE(Load());
  auto* lever = scene().Find("Tunnels/Placements/Lever 1")->GetComponent<LeverTunnels>();
  auto* lift = scene().Find("Elevator")->GetComponent<ElevatorSwitch>();
  ASSERT_TRUE(lever && lift);
  ASSERT_TRUE(tension->IsLightEnabled());

  const Transform& handle = scene().Find("Tunnels/Placements/Lever 1/Handle")->transform();
  const glm::quat up = handle.localRotation;
  lever->Toggle();
  const AudioSource* clunk = lever->leverAudioSource.Get();
  ASSERT_TRUE(clunk && clunk->clip);
  EXPECT_TRUE(clunk->isPlaying());
  EXPECT_EQ(clunk->clip->name(), "lever_clunk");
  Run(2);
  EXPECT_LT(std::fabs(glm::dot(up, handle.localRotation)), 0.99f) << "the handle is thrown";
  EXPECT_FALSE(tension->IsLightEnabled());
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(Shader::EMISSION_MULT), 0);
  lift->Toggle();
  EXPECT_FALSE(lift->Animating());
  EXPECT_EQ(Hint(), Text("need_light"));
  lever->Toggle();
  Run(2);
  EXPECT_TRUE(tension->IsLightEnabled());
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(Shader::EMISSION_MULT), 1);

  PutPlayer(Cell(40, 9));
  lift->Toggle();
  EXPECT_TRUE(lift->Animating());
  lift->Toggle();  // a call during the ride changes nothing
  ASSERT_TRUE(RunUntil([&] { return !lift->Animating(); }, 20));
  EXPECT_TRUE(lift->IsUp());
  EXPECT_NEAR(player->transform().position().y, UPPER_FLOOR, 0.2f);
  EXPECT_TRUE(THTunnelsManager::IsPlayerUp());

  PutPlayer(Cell(40, 13, UPPER_FLOOR));
  lift->Toggle();
  ASSERT_TRUE(RunUntil([&] { return !lift->Animating(); }, 20));
  EXPECT_FALSE(lift->IsUp());
  EXPECT_NEAR(player->transform().position().y, UPPER_FLOOR, 0.2f) << "the player outside stays upstairs";
}

// Every machine of the tunnels sounds: each of its sources is there and has its clip.
TEST_F(TunnelsTest, EveryMachineHasItsSound) {
  ASSERT_TRUE(Load());
  auto* lift = scene().Find("Elevator")->GetComponent<ElevatorSwitch>();
  auto* level = scene().Find("Level")->GetComponent<TunnelsLevelManager>();
  auto* cutter = hand->barCutter.Get();
  auto* lighter = hand->lighterObj.Get();
  ASSERT_TRUE(lift && level && cutter && lighter);
  struct Case {
    const char* what;
    const AudioSource* source;
    const char* clip;
  };
  const Case cases[] = {
      {"lever 1", scene().Find("Tunnels/Placements/Lever 1")->GetComponent<LeverTunnels>()->leverAudioSource.Get(), "lever_clunk"},
      {"lever 2", scene().Find("Tunnels/Placements/Lever 2")->GetComponent<LeverTunnels>()->leverAudioSource.Get(), "lever_clunk"},
      {"elevator doors", lift->openAudio.Get(), "slide_door"},
      {"elevator cabin", lift->insideAudio.Get(), "hum"},
      {"saw", cutter->audioSource.Get(), "saw_rasp"},
      {"lighter", lighter->audioSource.Get(), "lighter_flick"},
      {"telephone", scene().Find("Tunnels/Placements/Telephone")->GetComponent<AudioSource>(), "phone_dial"},
      {"end door", hand->endDoorAudioSource.Get(), "slide_door"},
      {"train", hand->trainAudioSource.Get(), "train_rumble"},
      {"departing train", level->trainAudio.Get(), "train_rumble"},
  };
  for (const Case& c : cases) {
    const AudioSource* source = c.source;
    ASSERT_TRUE(source && source->clip) << c.what;
    EXPECT_EQ(source->clip->name(), c.clip) << c.what;
  }
}

// The telephone wants the light; the call starts the final phase and the countdown, which
// never shows a negative number and brings the train in to the platform once.
TEST_F(TunnelsTest, TheTelephoneCallsTheTrainWhichArrivesAfterTheCountdown) {
  ASSERT_TRUE(Load());
  auto* lever = scene().Find("Tunnels/Placements/Lever 1")->GetComponent<LeverTunnels>();
  auto* panel = scene().Find("Canvas/Train Arrival")->GetComponent<CanvasGroup>();
  auto* label = scene().Find("Canvas/Train Arrival/Count")->GetComponent<Label>();
  GameObject* train = scene().Find("Train");
  ASSERT_TRUE(lever && panel && label && train);
  hand->trainDelay = 3;
  const glm::vec3 phone{32.5f, UPPER_FLOOR + 1.4f, -3.1f};
  PutPlayer(Cell(32, 5, UPPER_FLOOR));

  lever->Toggle();
  Run(2);
  UseAt(phone);
  EXPECT_EQ(Hint(), Text("need_light"));
  EXPECT_FALSE(hand->PhoneUsed());
  lever->Toggle();
  Run(2);
  const AudioSource* dial = scene().Find("Tunnels/Placements/Telephone")->GetComponent<AudioSource>();
  ASSERT_NE(dial, nullptr);
  EXPECT_FALSE(dial->isPlaying()) << "no call without the light";
  UseAt(phone);
  EXPECT_TRUE(hand->PhoneUsed());
  EXPECT_TRUE(dial->isPlaying());
  EXPECT_EQ(Hint(), Text("dial_story_1"));
  ASSERT_TRUE(RunUntil([&] { return tension->IsHard; }, 15));
  ASSERT_TRUE(RunUntil([&] { return UiController::IsOpen(*panel); }, 1));

  int last = 1000, shown = 0;
  while (UiController::IsOpen(*panel) && shown < 1000) {
    const int value = std::stoi(label->text);
    EXPECT_GE(value, 0);
    EXPECT_LE(value, last);
    last = value;
    ++shown;
    Frames(1);
  }
  EXPECT_EQ(last, 0);
  EXPECT_TRUE(tension->TrainArriving);
  ASSERT_TRUE(RunUntil([&] { return tension->TrainArrived; }, 20));
  EXPECT_NEAR(train->transform().position().z, hand->trainTarget, 0.5f);
  EXPECT_EQ(hand->TrainCountdown(), 0);
}

// Boarding before the train stands at the platform does nothing; after it, the cut-scene puts
// the lit lighter out, swaps the trains, takes the view, shows the monster and ends in the win.
TEST_F(TunnelsTest, TheCutSceneRunsOnlyOnceTheTrainIsInAndEndsInTheWin) {
  ASSERT_TRUE(Load());
  auto* level = scene().Find("Level")->GetComponent<TunnelsLevelManager>();
  auto* lighter = hand->lighterObj.Get();
  auto* win = hub->winCanvasGroup.Get();
  GameObject *train = scene().Find("Train"), *shown = scene().Find("Cutscene Train", true);
  GameObject* monster = scene().Find("Cutscene Monster Close", true);
  ASSERT_TRUE(level && lighter && win && train && shown && monster);

  level->AnimationCutscene();
  EXPECT_FALSE(level->CutsceneStarted());
  Take("Items/Lighter");
  lighter->ToggleLighter();
  ASSERT_TRUE(lighter->IsLit());
  tension->TrainArrived = true;
  level->AnimationCutscene();
  EXPECT_TRUE(level->CutsceneStarted());
  EXPECT_TRUE(hub->PlayerAlreadyWon);
  ASSERT_TRUE(RunUntil([&] { return level->CutsceneStep() >= 1; }, 3));
  EXPECT_FALSE(lighter->IsLit());
  EXPECT_FALSE(Shader::IsKeywordEnabled(Lighter::LIGHTER_KEYWORD));
  EXPECT_FALSE(train->activeSelf());
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_EQ(camera->transform().parent(), nullptr);
  EXPECT_FLOAT_EQ(camera->GetComponent<Camera>()->farClipPlane, level->targetFog);
  const float startZ = shown->transform().position().z;
  ASSERT_TRUE(RunUntil([&] { return level->CutsceneStep() >= 2; }, 10));
  EXPECT_TRUE(monster->activeSelf());
  EXPECT_GT(shown->transform().position().z, startZ) << "the train pulls out";
  ASSERT_TRUE(RunUntil([&] { return UiController::IsOpen(*win); }, 10));
  EXPECT_EQ(level->CutsceneStep(), 3);
}

// After the train is called, a death with the lighter out of gas plays the final death's cues,
// yet with lives left the player wakes up, and the wake-up brings the tunnels' sound back.
TEST_F(TunnelsTest, AFinalPhaseDeathWithLivesLeftWakesUpToTheLevelsSound) {
  ASSERT_TRUE(Load());
  auto* death = camera->GetComponent<TunnelsDeathAnimation>();
  auto* ambient = scene().Find("Ambience")->GetComponent<AudioSource>();
  auto* ambience = scene().Find("Ambience")->GetComponent<AmbientSound>();
  auto* music = death ? death->gameOverMusic.Get() : nullptr;
  auto* gas = hand->lighterBatteryIndicator.Get();
  GameObject* why = death ? death->explanationText.Get() : nullptr;
  ASSERT_TRUE(death && ambient && ambience && music && gas && why);
  ASSERT_TRUE(ambient->isPlaying());
  tension->IsHard = true;
  gas->currentLevel = 0;

  death->KillPlayer(nullptr, false);
  EXPECT_TRUE(death->PlayerInTheSky);
  EXPECT_TRUE(why->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return music->isPlaying(); }, 20));
  EXPECT_FALSE(ambient->isPlaying());
  ASSERT_TRUE(RunUntil([&] { return death->CurrentStage() == DeathAnimation::Stage::Alive; }, 30));
  EXPECT_EQ(death->CurrentLifes, 3);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(ambient->isPlaying());
  EXPECT_TRUE(ambience->On());
  EXPECT_FALSE(why->activeSelf());
}

// The lighter lights only with gas, sets the level materials' keyword while lit, and goes out
// exactly once when the gauge runs dry; a refill tops the gauge up to full at most.
TEST_F(TunnelsTest, TheLighterBurnsItsGasAndGoesOutOnceWhenItRunsDry) {
  ASSERT_TRUE(Load());
  Lighter* lighter = hand->lighterObj.Get();
  LighterBatteryIndicator* gas = hand->lighterBatteryIndicator.Get();
  RectTransform* mask = gas ? gas->maskImage.Get() : nullptr;
  ASSERT_TRUE(lighter && gas && mask);
  gas->currentLevel = 0;
  lighter->ToggleLighter();
  EXPECT_FALSE(lighter->IsLit()) << "no gas, no flame";
  gas->AddBattery();
  gas->AddBattery();
  gas->AddBattery();
  EXPECT_FLOAT_EQ(gas->currentLevel, 1);
  EXPECT_TRUE(gas->IsFull());
  gas->currentLevel = 0.02f;
  lighter->ToggleLighter();
  ASSERT_TRUE(lighter->IsLit());
  EXPECT_TRUE(Shader::IsKeywordEnabled(Lighter::LIGHTER_KEYWORD));
  Run(0.5f);
  EXPECT_GT(Shader::GetGlobalColor(Lighter::LIGHTER_COLOR).r, 0);
  const glm::vec4 at = Shader::GetGlobalVector(Lighter::LIGHTER_POSITION);
  EXPECT_NEAR(glm::distance(glm::vec3(at), lighter->transform().position()), 0, 0.3f);
  Run(gas->currentLevel / gas->reductionAmount + 1);
  EXPECT_FALSE(lighter->IsLit());
  EXPECT_FALSE(Shader::IsKeywordEnabled(Lighter::LIGHTER_KEYWORD));
  EXPECT_FLOAT_EQ(gas->currentLevel, 0);
  EXPECT_NEAR(mask->anchoredPosition.y, -mask->sizeDelta.y, 0.01f) << "the gauge shows empty";
}

// When the monster leaves, the lights come back, except in the final phase before the train is
// in.
TEST_F(TunnelsTest, TheLightsStayOutAfterTheMonsterLeavesUntilTheTrainIsIn) {
  ASSERT_TRUE(Load());
  tension->SetEnabled(true);  // its routines run while enabled
  const struct {
    bool hard, arrived, lightsBack;
  } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
  for (const auto& c : cases) {
    tension->StopAllRoutines();
    tension->IsHard = c.hard;
    tension->TrainArrived = c.arrived;
    tension->JustDisable();
    tension->GoneEnemy();
    Run(2);
    EXPECT_EQ(tension->IsLightEnabled(), c.lightsBack) << "hard " << c.hard << ", train in " << c.arrived;
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(Shader::EMISSION_MULT), c.lightsBack ? 1 : 0);
  }
}

}  // namespace
}  // namespace lurk
