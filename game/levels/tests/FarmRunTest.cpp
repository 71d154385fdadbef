#include <map>

#include <glm/geometric.hpp>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/items/FarmPlayerHand.h"
#include "game/items/JerrycanBob.h"
#include "game/levels/FarmLevelManager.h"
#include "game/levels/tests/FarmFixture.h"
#include "game/monster/DuzadArizevFarm.h"
#include "game/monster/EnemySense.h"
#include "game/ui/LocalizationManager.h"
#include "game/world/BellButton.h"
#include "game/world/FuelButton.h"
#include "game/world/KeyCodeUnlockMenu.h"
#include "game/world/SlideDoor.h"
#include "game/world/WoodLocker.h"

namespace lurk {
namespace {

// Every run keeps one house key and one hammer; the note pad's hint names the place of the
// key kept, in the game's language, and a key under furniture needs crouching.
TEST_F(FarmTest, TheRunKeepsOneKeyAndTheHintNamesItsPlace) {
  struct Case {
    int place;
    const char* key;
    const char* hintStart;
    bool crouch;
  };
  const Case cases[] = {{0, "Well Key", "It's written about something thrown in the well", false},
                        {1, "Farm/Placements/Armchair Key", "It's written about a key hidden under an armchair", true},
                        {2, "Stones Key", "It's written \"The key is next to a pile of bricks", false},
                        {3, "Farm/Placements/Kitchen Key", "It's written about something hidden under the kitchen table", true}};
  ASSERT_TRUE(Load());
  auto* layout = On<FarmLevelManager>("Layout");
  ASSERT_TRUE(layout && layout->initialised());
  const auto active = [this](const std::vector<std::string>& paths) {
    int n = 0;
    for (const std::string& p : paths) n += scene().Find(p, true)->activeSelf() ? 1 : 0;
    return n;
  };
  const std::vector<std::string> keys = {"Well Key", "Farm/Placements/Armchair Key", "Stones Key", "Farm/Placements/Kitchen Key"};
  EXPECT_EQ(active(keys), 1);
  EXPECT_EQ(active({"Farm/Placements/Hammer 1", "Farm/Placements/Hammer 2"}), 1);
  for (const Case& c : cases) {
    for (const std::string& k : keys) scene().Find(k, true)->SetActive(true);
    layout->KeepKey(c.place);
    EXPECT_EQ(active(keys), 1);
    EXPECT_TRUE(scene().Find(c.key, true)->activeSelf()) << c.key;
    EXPECT_EQ(layout->KeyPaperHint().rfind(c.hintStart, 0), 0u) << layout->KeyPaperHint();
    EXPECT_EQ(layout->KeyNeedCrouch(), c.crouch);
  }
  // The Russian table holds the same four places in the same order.
  std::map<std::string, std::string> ru;
  std::string error;
  ASSERT_TRUE(LocalizationManager::LoadTable(LocalizationManager::TableFile("ru"), ru, error)) << error;
  const std::vector<std::string> hints = FarmLevelManager::SplitHints(ru[FarmLevelManager::KEY_HINTS_TEXT]);
  ASSERT_EQ(hints.size(), 4u);
  EXPECT_NE(hints[0].find("колод"), std::string::npos) << hints[0];
}

// The code is three different digits; only their hints stay. Any order opens the padlock,
// a wheel at 9 goes to 0, and a press while a wheel spins adds to the same spin, checked when it
// settles: the door then unlocks and, at the end of the opening, slides open.
TEST_F(FarmTest, ThePadlockOpensOnTheThreeDigitsInAnyOrder) {
  ASSERT_TRUE(Load());
  auto* padlock = On<KeyCodeUnlockMenu>("Padlock Puzzle");
  ASSERT_TRUE(padlock);
  for (int i = 0; i < 200; ++i) {
    padlock->RandomizeSequence();
    const auto& code = padlock->NumberSequence();
    EXPECT_EQ(std::set<std::string>(code.begin(), code.end()).size(), 3u);
  }
  for (int d = 0; d < 10; ++d) scene().Find("Digit Hints/Hint " + std::to_string(d), true)->SetActive(true);
  padlock->RandomizeSequenceRPC("3", "7", "1");
  padlock->ShowCorrectHints();
  for (int d = 0; d < 10; ++d)
    EXPECT_EQ(scene().Find("Digit Hints/Hint " + std::to_string(d), true)->activeSelf(), d == 1 || d == 3 || d == 7) << d;

  Label* wheel[3];
  for (int i = 0; i < 3; ++i) wheel[i] = On<Label>("Canvas/Key Code/Wheel " + std::to_string(i + 1) + "/Digit");
  wheel[0]->text = "9";
  padlock->IncrementNumber(0);
  EXPECT_EQ(wheel[0]->text, "0");
  Run(0.5f);
  // 0-2-8 to 7-1-3, the last step of each wheel pressed while it still spins.
  const int steps[3] = {7, 9, 5};
  padlock->SetInTrigger(true);
  auto* door = On<SlideDoor>("Farm/Placements/Barn Door/Leaf");
  for (int w = 0; w < 3; ++w)
    for (int s = 0; s < steps[w]; ++s) {
      padlock->IncrementNumber(w);
      if (s + 2 < steps[w]) Run(0.4f);
      else Frames(1);
    }
  EXPECT_TRUE(door->Locked()) << "the last wheel still spins";
  EXPECT_TRUE(padlock->IsAnimating(2));
  ASSERT_TRUE(RunUntil([&] { return padlock->Unlocked(); }, 2));
  EXPECT_EQ(wheel[0]->text + wheel[1]->text + wheel[2]->text, "713");
  EXPECT_FALSE(door->Locked());
  EXPECT_FALSE(padlock->InTrigger()) << "the menu goes with the lock";
  EXPECT_TRUE(RunUntil([&] { return door->CurrentState() != SlideDoor::State::CLOSED; }, 2));
}

class FarmFuelTest : public FarmTest {
 protected:
  void Carry(int can) {
    auto* hand = FarmPlayerHand::Current();
    hand->holdingJerrycanId = can;
    bob->StartPickupAnimation(can);
    Run(1);
  }
  void Pour(float seconds) {
    fuel->Press();
    Run(seconds);
    fuel->Release();
  }
  static void Mouse(InputEvent::Type type) {
    InputEvent e;
    e.type = type;
    e.key = KeyCode::Mouse0;
    InputSystem::Post(e);  // applied at the next frame's start, as a device's would be
  }
  JerrycanBob* bob = nullptr;
  FuelButton* fuel = nullptr;
};

// Three cans, a third of the tank each; the gauge never passes the third being poured, a used-up
// can fills nothing however long the cap is held, and after the third can the seat lets the
// player drive away: the win.
TEST_F(FarmFuelTest, ThreeCansFillTheTankAndTheCarDrivesAway) {
  ASSERT_TRUE(Load());
  bob = On<JerrycanBob>("Player Rig/Player/Crouch Pivot/Head/Bob Pivot/Shake Pivot/Camera/Hand");
  fuel = On<FuelButton>("Player Rig/Touch Controls/Fuel Button");
  ASSERT_TRUE(bob && fuel);
  PutPlayer({38.3f, 0, -45.5f});  // at the fuel cap
  fuel->Press();
  EXPECT_FALSE(fuel->Holding()) << "no can, no pouring";
  for (int can = 1; can <= 3; ++can) {
    PutPlayer({34, 0, -45.5f});
    Carry(can);
    ASSERT_EQ(bob->Carried(), can);
    PutPlayer({38.3f, 0, -45.5f});
    Run(0.2f);
    EXPECT_TRUE(fuel->Shown()) << "the cap's button shows to the player carrying a can";
    Mouse(InputEvent::Type::KeyDown);  // "Interact" held
    Run(1.5f);
    EXPECT_EQ(fuel->CurrentTargetLevel(), can - 1) << "a third takes 240 / 3 / 48 s after the 0.6 s wait";
    EXPECT_LE(fuel->Progress(), fuel->fillerMaxSize / 3 * can);
    Run(3);
    Mouse(InputEvent::Type::KeyUp);
    EXPECT_EQ(fuel->CurrentTargetLevel(), can);
    EXPECT_EQ(bob->Carried(), 0) << "the can is used up";
    EXPECT_FALSE(fuel->Holding());
    const float reached = fuel->Progress();
    Pour(3);
    EXPECT_EQ(fuel->Progress(), reached) << "an empty can pours nothing";
    GameObject* empty = scene().Find("Farm/Placements/Jerrycan " + std::to_string(can), true);
    EXPECT_TRUE(empty->CompareTag("Untagged")) << "an empty can cannot be taken again";
    EXPECT_TRUE(empty->activeSelf());
    EXPECT_FALSE(empty->GetComponent<Rigidbody>()->isKinematic()) << "it falls away";
  }
  EXPECT_FLOAT_EQ(fuel->GetProgress(), 1);
  EXPECT_TRUE(scene().Find("Car/Car Seat", true)->activeSelf());
  fuel->SetCarButtonShown(true);
  EXPECT_TRUE(On<Image>("Player Rig/Touch Controls/Halt Button")->enabled());
  On<Button>("Player Rig/Touch Controls/Halt Button")->onClick.Invoke();
  EXPECT_TRUE(hub->PlayerAlreadyWon);
}

// The bell rings only within range of it, each ring costs one of its three and the remote
// reloads; out of range it only says there is no signal.
TEST_F(FarmTest, TheBellRingsInRangeAndSendsTheMonsterHome) {
  ASSERT_TRUE(Load());
  auto* bell = On<BellButton>("Player Rig/Touch Controls/Bell Button");
  ASSERT_TRUE(bell);
  PutPlayer({30.5f, 0, -40});
  bell->PlayBell();
  EXPECT_EQ(bell->attempts, 3) << "the remote is not taken yet";
  bell->gameObject().SetActive(true);  // as taking the remote does
  PutPlayer({30.5f, 0, -80});  // beyond the 45 m of signal
  bell->PlayBell();
  Run(1.5f);
  EXPECT_EQ(bell->attempts, 3);
  EXPECT_EQ(Hint(), "Looks like it didn't work. I need to get closer to improve the signal.");
  PutPlayer({30.5f, 0, -40});
  bell->PlayBell();
  EXPECT_EQ(bell->attempts, 2);
  EXPECT_FALSE(bell->Interactable());
  bell->PlayBell();
  EXPECT_EQ(bell->attempts, 2) << "reloading";
  EXPECT_TRUE(RunUntil([&] { return bell->Interactable(); }, bell->reloadTime + 1));
}

// The bell calls an active monster to the farmhouse: it stops, deaf and blind, for a moment,
// then runs there ignoring the player; a monster not in the level is not called, and a second
// call on its way changes nothing.
TEST_F(FarmTest, TheBellSendsTheMonsterToTheFarmhouse) {
  ASSERT_TRUE(Load());
  scene().Find("Tension")->SetActive(false);
  GameObject* monster = scene().Find("Monster", true);
  auto* brain = monster->GetComponent<DuzadArizevFarm>();
  ASSERT_TRUE(brain);
  brain->RunToTheHouse();
  EXPECT_FALSE(brain->DecidingToGoToHouse()) << "not in the level";
  PutPlayer({30.5f, 0, -45});
  monster->transform().SetPosition({40, 0, -30});
  monster->SetActive(true);
  Run(1);
  brain->RunToTheHouse();
  EXPECT_TRUE(brain->DecidingToGoToHouse());
  EXPECT_FALSE(monster->GetComponent<EnemySense>()->enabled()) << "deaf and blind while it decides";
  ASSERT_TRUE(RunUntil([&] { return brain->GoingToHouse(); }, 5));
  brain->RunToTheHouse();
  EXPECT_FALSE(brain->DecidingToGoToHouse()) << "already on its way";
  const glm::vec3 house = scene().Find("House Point")->transform().position();
  EXPECT_TRUE(RunUntil([&] { return glm::distance(monster->transform().position(), house) < 6; }, 30));
}

// The wood locker in the barn is chained: without the hammer the hand only says so; with it the
// chain breaks, the doors open after a moment and the bell's remote on its shelf can be taken.
TEST_F(FarmTest, TheHammerBreaksTheWoodLockersChain) {
  ASSERT_TRUE(Load());
  scene().Find("Tension")->SetActive(false);
  auto* hand = FarmPlayerHand::Current();
  auto* locker = On<WoodLocker>("Farm/Placements/Wood Locker");
  ASSERT_TRUE(hand && locker);
  const auto use = [&](const glm::vec3& at) {
    Run(0.3f);  // the outlines catch up with the player
    const glm::vec3 eye = hand->camTransform->transform().position();
    hand->UpdateInteraction(glm::normalize(at - eye));
    Run(1.5f);
  };
  const glm::vec3 chain = scene().Find("Farm/Placements/Wood Locker/Chain", true)->transform().position();
  PutPlayer(chain + glm::vec3(0, -1, -1.3f));
  use(chain);
  EXPECT_FALSE(locker->Broken());
  EXPECT_EQ(Hint(), LocalizationManager::Instance->GetLocalizedText("break_padlock").value_or("?"));
  GameObject* hammer = scene().Find("Farm/Placements/Hammer 2", true);
  hammer->SetActive(true);
  const glm::vec3 head = hammer->transform().position() + glm::vec3(0, 0.02f, 0);
  PutPlayer(head + glm::vec3(0, 0, -1));
  use(head);
  ASSERT_TRUE(hand->HoldingHammer());
  PutPlayer(chain + glm::vec3(0, -1, -1.3f));
  use(chain);
  EXPECT_TRUE(locker->Broken());
  EXPECT_TRUE(scene().Find("Farm/Placements/Wood Locker/Door Left/Panel", true)->CompareTag("Door")) << "its doors open now";
}

}  // namespace
}  // namespace lurk
