// The card manager computer with the access card, the slot, the building's lights and the
// fuse box, as the hospital's computer room holds them.
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/core/tests/HubFixture.h"
#include "game/levels/LightController.h"
#include "game/world/CardInsert.h"
#include "game/world/Computer.h"
#include "game/world/FuseBox.h"
#include "game/world/SecurityCard.h"

namespace lurk {
namespace {

// Wires a computer, its card, slot, lights and fuse box together and drives them through simulated
// time, checking screen text, slot position and power state. A use in full light starts the boot,
// which takes the carried card into the slot. Facts set on the card reach the screen only through
// a later use and its spinner. Once the fourth is validated, the card comes back, the fuse box
// breaks and the failing lights shut the computer down.
class ComputerTest : public HubTest {
 protected:
  // The room stays inactive while its components are added and linked, so they first become active
  // with every reference and delay set. The single frame at the end lets them start before a test
  // uses them.
  ComputerTest() {
    BuildHub();
    GameObject* power = scene().CreateObject("Power");
    lights = power->AddComponent<LightController>();
    box = power->AddComponent<FuseBox>();
    // Equal ends leave no randomness: the break always takes 0.5 s, well inside the 5 s a test
    // waits for it.
    box->brokeDelayRange = {0.5f, 0.5f};
    box->lightController = lights;
    lights->fuseBox = box;

    GameObject* room = scene().CreateObject("Computer Room");
    room->SetActive(false);
    computer = room->AddComponent<Computer>();
    card = scene().CreateObject("Security Card")->AddComponent<SecurityCard>();
    GameObject* slotObject = scene().CreateObject("Slot", &room->transform());
    // The slot's resting height; a returned card must bring it back to y = 0.1.
    slotObject->transform().localPosition = {0, 0.1f, 0};
    slot = slotObject->AddComponent<CardInsert>();
    slot->meshRenderer = slotObject->AddComponent<MeshRenderer>();
    slot->smoothTime = 0.05f;
    slot->maxSpeed = 10;
    computer->cardInsert = slot;
    computer->securityCard = card;
    computer->fuseBox = box;
    computer->lightController = lights;
    computer->backlight = room->AddComponent<MeshRenderer>();
    computer->cardManagerTitle = scene().CreateObject("Title", &room->transform())->AddComponent<TextMesh>();
    computer->cardManagerMiddle = middle = scene().CreateObject("Middle", &room->transform())->AddComponent<TextMesh>();
    computer->cardManagerLoading = loading = scene().CreateObject("Loading", &room->transform())->AddComponent<TextMesh>();
    computer->bootDelay = 1;
    computer->openAppDelay = 1;
    computer->delayToLoadInfo = 1;
    computer->loadingTweenDelay = 0.3f;
    computer->maximumDelay = 6;
    computer->showHintDelay = 0.5f;
    // Longer than the waits of the longest test can add up to (5 + 10 + 5 + 5 = 25 s), so the
    // shutdown expected there comes from the lights and not from this delay.
    computer->turnOffDelay = 30;
    lights->computer = computer;
    room->SetActive(true);
    Frames(1);
  }

  // Switched on with the card carried: the card goes into the slot and, once booted and
  // read, the screen shows its status.
  void BootWithCard() {
    card->PlayerHasCard = true;
    computer->Interact();
    ASSERT_TRUE(RunUntil([&] { return computer->CardInserted() && !computer->LoadingShown(); }, 5));
  }

  // A hidden hint counts as empty, so text left in the label is not mistaken for a hint on screen.
  std::string Hint() const { return hint->hintView->activeSelf() ? hintLabel->text : ""; }
  // Takes each value as displayed, so a validated access code is passed as its mask.
  static std::string Status(const std::string& name, const std::string& key, const std::string& date,
                            const std::string& id) {
    return "Name: " + name + "\nAccess code: " + key + "\nJoin date: " + date + "\nID Number: " + id;
  }

  LightController* lights = nullptr;
  FuseBox* box = nullptr;
  Computer* computer = nullptr;
  SecurityCard* card = nullptr;
  CardInsert* slot = nullptr;
  TextMesh *middle = nullptr, *loading = nullptr;
};

TEST_F(ComputerTest, BelowFullLightTheComputerStaysOff) {
  card->PlayerHasCard = true;
  for (LightLevel level : {LightLevel::MID, LightLevel::LOW}) {
    lights->SetLightIntensity(level);
    computer->Interact();
    // Three times the boot delay, so a start that was merely late would show up too.
    Run(3);
    EXPECT_FALSE(computer->Active());
    EXPECT_FALSE(slot->IsInserted());
  }
}

TEST_F(ComputerTest, TheFirstUseBootsAndReadsTheCardThenAsksForItsFacts) {
  card->PlayerHasCard = true;
  computer->Interact();
  EXPECT_TRUE(computer->Active());
  EXPECT_FALSE(computer->IsFullBoot());
  EXPECT_TRUE(slot->IsInserted());
  computer->Interact();  // still booting: nothing
  // Just past the 1 s boot delay and less than one 0.3 s spinner step after it, so the spinner
  // still shows its first step.
  Run(1.1f);
  EXPECT_TRUE(computer->IsFullBoot());
  EXPECT_EQ(middle->text, "access card inserted");
  EXPECT_EQ(loading->text, "loading -") << "the spinner's first step";
  ASSERT_TRUE(RunUntil([&] { return !computer->LoadingShown(); }, 3));
  // With no fact validated even the access code reads "Unknown"; the mask replaces only a
  // validated code.
  EXPECT_EQ(middle->text, Status("Unknown", "Unknown", "Unknown", "Unknown"));
  ASSERT_TRUE(RunUntil([&] { return Hint() == "I need to find some data to validate this access card."; }, 2));
  EXPECT_NEAR(slot->transform().localPosition.y, slot->targetY, 0.001f);
}

TEST_F(ComputerTest, WithoutTheCardTheScreenAsksForOne) {
  computer->Interact();
  Run(1.5f);
  EXPECT_EQ(middle->text, "card not inserted\ninsert an access card to validate");
  EXPECT_FALSE(slot->IsInserted());
}

// Two found facts take min(3 x 1 s, 6 s) of spinner, in whole 0.3 s steps; facts found but
// not validated read "Unknown"; the access code always shows masked.
TEST_F(ComputerTest, AUseValidatesTheFoundFactsAfterASpinnerThatGrowsWithThem) {
  BootWithCard();
  card->ownerName = SecurityCard::DEFAULT_NAME;
  card->ownerKey = SecurityCard::DEFAULT_KEY;
  // The first count is of facts found, the second of those not yet validated; the use below brings
  // only the second to 0.
  EXPECT_EQ(card->GetGotInfoNumber(), 2);
  EXPECT_EQ(card->WaitingInfoNumber(), 2);
  const float startedAt = Time::time();
  computer->Interact();
  // The spinner must show within the same call, or the wait below would end before it had begun.
  EXPECT_TRUE(computer->LoadingShown());
  ASSERT_TRUE(RunUntil([&] { return !computer->LoadingShown(); }, 10));
  // 3 s is exactly ten steps of 0.3 s, so rounding to whole steps adds nothing and the tolerance
  // only covers frame length.
  EXPECT_NEAR(Time::time() - startedAt, 3, 0.05f);
  EXPECT_EQ(middle->text, Status("Corwin D. Halse", "********", "Unknown", "Unknown"));
  EXPECT_EQ(card->WaitingInfoNumber(), 0);

  card->ownerID = SecurityCard::DEFAULT_ID;
  EXPECT_EQ(middle->text, Status("Corwin D. Halse", "********", "Unknown", "Unknown"))
      << "found is not validated";
  EXPECT_FALSE(card->IsReady());
}

TEST_F(ComputerTest, TheFourthFactReturnsTheCardBreaksThePowerAndEndsTheComputersWork) {
  BootWithCard();
  card->ownerName = SecurityCard::DEFAULT_NAME;
  card->ownerDate = SecurityCard::defaultDate;
  card->ownerID = SecurityCard::DEFAULT_ID;
  card->ownerKey = SecurityCard::DEFAULT_KEY;
  EXPECT_EQ(SecurityCard::defaultDate, "1/17/2011");
  computer->Interact();
  ASSERT_TRUE(RunUntil([&] { return card->IsReady(); }, 10));
  EXPECT_EQ(loading->text, "access card successfully validated.");
  EXPECT_EQ(middle->text, Status("Corwin D. Halse", "********", "1/17/2011", "31635078"));
  // Checked without running another frame: the box is already broken when the card is ready, while
  // the lights fail only after the break delay.
  EXPECT_TRUE(box->IsBroken());
  ASSERT_TRUE(RunUntil([&] { return slot->Returned(); }, 5));
  EXPECT_NEAR(slot->transform().localPosition.y, 0.1f, 0.001f);
  ASSERT_TRUE(RunUntil([&] { return !box->Active(); }, 5)) << "the lights fail";
  EXPECT_FALSE(computer->Active()) << "the dark shuts it down";
  // Full light is restored so that the refusal below can only come from the finished validation,
  // not from the dark.
  lights->SetLightIntensity(LightLevel::HIGH);
  computer->Interact();
  EXPECT_FALSE(computer->Active());
}

// One day in each language's order, separator and padding: January is "1" in English and Chinese
// but "01" in the others.
TEST_F(ComputerTest, ShortDatesFollowTheLanguage) {
  const struct {
    const char* culture;
    const char* date;
  } cases[] = {{"en", "1/17/2011"}, {"fr", "17/01/2011"}, {"de", "17.01.2011"}, {"ru", "17.01.2011"},
               {"zh-CHT", "2011/1/17"}, {"es", "17/01/2011"}};
  for (const auto& c : cases) EXPECT_EQ(SecurityCard::ShortDate(c.culture), c.date) << c.culture;
}

}  // namespace
}  // namespace lurk
