// The hospital's machines and ways out through the hand, by clicks: the card route from the
// card to the emergency exit, the crowbar on the boards, the fuse box, and the power cut after
// the papers.
#include <set>

#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/core/GameSettings.h"
#include "game/items/Crowbar.h"
#include "game/items/tests/ItemsFixture.h"
#include "game/world/BoardBarrier.h"
#include "game/world/CardInsert.h"
#include "game/world/Computer.h"
#include "game/world/EndDoor.h"
#include "game/world/FuseBox.h"
#include "game/world/SecurityCard.h"

namespace lurk {

namespace {

class HospitalRouteTest : public ItemsTest {
 protected:
  GameObject* Place(const std::string& prefab, glm::vec3 at) {
    std::string error;
    GameObject* object = InstantiatePrefab(prefab, nullptr, error);
    EXPECT_NE(object, nullptr) << error;
    if (object) object->transform().SetPosition(at);
    return object;
  }

  // Places an information booklet on the table (the last one was taken) and clicks it.
  void ClickNewBooklet(GameObject*& booklet) {
    booklet = PlaceItem("info_booklet", {0.45f, 0.8f, 1.0f});
    hand->infoCollectors.push_back(booklet->GetComponent<GlowObject>());
    hand->AllowInfoCollectors();  // as the computer does for the ones already lying about
    Frames(2);
    ClickAt(booklet->transform().position() + glm::vec3(0, 0.015f, 0));
  }
};

TEST_F(HospitalRouteTest, TheCardRouteRunsFromTheCardThroughTheComputerToTheEmergencyExit) {
  BuildItems();
  // The exit behind the table (it keeps the card's facts), the computer on the table.
  GameObject* exit = Place("door_computer", {0, 0, 2.6f});
  auto* card = exit->GetComponent<SecurityCard>();
  GameObject* cardItem = PlaceItem("security_card", {0.45f, 0.8f, 1.0f});
  GameObject* pcObject = Place("computer", {-0.3f, 0.8f, 1.35f});
  auto* pc = pcObject->GetComponent<Computer>();
  hand->computer = pc;
  hand->securityCard = card;
  hand->electronicDoor = exit->GetComponent<EndDoor>();
  Frames(2);
  const glm::vec3 exitPanel{0.2f, 1.7f, 2.6f};
  const glm::vec3 monitor{-0.3f, 1.02f, 1.36f};

  ClickAt(exitPanel);
  EXPECT_EQ(Hint(), Text("door_need_card"));

  ClickAt(cardItem->transform().position() + glm::vec3(0, 0.004f, 0));
  ASSERT_TRUE(hand->GotCard());
  EXPECT_FALSE(cardItem->activeSelf());
  EXPECT_EQ(Hint(), Text("found_card"));
  EXPECT_TRUE(inventory->cardItem->activeSelf());
  ClickAt(exitPanel);
  EXPECT_EQ(Hint(), Text("invalid_card"));

  // Before the computer has read the card a booklet is never outlined, so it stays.
  GameObject* booklet = PlaceItem("info_booklet", {0.45f, 0.8f, 1.0f});
  hand->infoCollectors.push_back(booklet->GetComponent<GlowObject>());
  Frames(2);
  ClickAt(booklet->transform().position() + glm::vec3(0, 0.015f, 0));
  EXPECT_TRUE(booklet->activeSelf());
  EXPECT_FALSE(booklet->GetComponent<GlowObject>()->enabled());

  // The first use boots the computer, which takes the card and lights up the booklets.
  ClickAt(monitor);
  Run(pc->bootDelay + pc->openAppDelay + 0.5f);
  ASSERT_TRUE(pc->CardInserted());
  EXPECT_FALSE(inventory->cardItem->activeSelf());
  EXPECT_TRUE(booklet->GetComponent<GlowObject>()->enabled());
  Frames(2);
  ClickAt(booklet->transform().position() + glm::vec3(0, 0.015f, 0));
  EXPECT_FALSE(booklet->activeSelf());

  // Each booklet teaches one fact not known yet, in any order.
  std::set<std::string> hints = {Hint()};
  for (int i = 0; i < 3; ++i) {
    ClickNewBooklet(booklet);
    EXPECT_FALSE(booklet->activeSelf());
    hints.insert(Hint());
  }
  EXPECT_EQ(hints, (std::set<std::string>{Text("info_name"), Text("info_date"), Text("info_id"), Text("info_password")}));
  EXPECT_EQ(card->ownerName, SecurityCard::DEFAULT_NAME);
  EXPECT_EQ(card->ownerDate, SecurityCard::defaultDate);
  EXPECT_EQ(card->ownerID, SecurityCard::DEFAULT_ID);
  EXPECT_EQ(card->ownerKey, SecurityCard::DEFAULT_KEY);
  EXPECT_FLOAT_EQ(hand->GetPercentCard(), 1);
  EXPECT_EQ(hand->GetUserMethod(), HospitalPlayerHand::UserMethod::CARD_METHOD);
  // A fifth booklet finds nothing left to learn: taken, no fact, no count.
  const std::string lastHint = Hint();
  ClickNewBooklet(booklet);
  EXPECT_FALSE(booklet->activeSelf());
  EXPECT_FLOAT_EQ(hand->GetPercentCard(), 1);
  EXPECT_EQ(Hint(), lastHint);

  ClickAt(exitPanel);
  EXPECT_EQ(Hint(), Text("not_ready_card"));

  // The next use validates the four facts and the card slides back out.
  ClickAt(monitor);
  Run(pc->maximumDelay + 2);
  ASSERT_TRUE(card->IsReady());
  auto* slot = pcObject->GetComponentInChildren<CardInsert>();
  ASSERT_TRUE(slot->Returned());
  ClickAt(exitPanel);
  EXPECT_EQ(Hint(), Text("card_in_pc"));
  EXPECT_FALSE(hub->PlayerAlreadyWon);

  ClickAt(slot->transform().position());
  ASSERT_TRUE(hand->CardReady());
  EXPECT_FALSE(slot->gameObject().activeSelf());
  EXPECT_TRUE(inventory->cardItem->activeSelf());
  ClickAt(exitPanel);
  EXPECT_TRUE(hub->PlayerAlreadyWon);
}

TEST_F(HospitalRouteTest, TheBoardsWantTheCrowbarWhichPriesOffThePlankAimedAt) {
  BuildItems();
  GameObject* boards = Place("boards", {0, 0, 1.7f});
  hand->crowBar = Make<Crowbar>("Held Crowbar");
  Frames(2);
  std::vector<BoardBarrier*> planks = boards->GetComponentsInChildren<BoardBarrier>();
  ASSERT_EQ(planks.size(), 3u);
  BoardBarrier* top = planks[2];
  const glm::vec3 aim = top->transform().position();

  ClickAt(aim);
  EXPECT_EQ(Hint(), Text("need_crowbar"));
  EXPECT_FALSE(top->Gone());

  GameObject* bar = PlaceItem("crowbar", {0.3f, 0.8f, 1.2f});
  Frames(2);
  ClickAt(bar->transform().position() + glm::vec3(0, 0.015f, 0));
  ASSERT_TRUE(hand->HoldingCrowbar());
  EXPECT_FALSE(bar->activeSelf());
  EXPECT_EQ(Hint(), Text("found_crowbar"));
  EXPECT_TRUE(inventory->crowbarItem->activeSelf());

  ClickAt(aim);
  EXPECT_TRUE(top->Gone());
  EXPECT_FALSE(planks[0]->Gone());
  EXPECT_FALSE(planks[1]->Gone());
}

TEST_F(HospitalRouteTest, TheHandRestartsTheFuseBoxAndThePapersBreakItForGood) {
  BuildItems();
  auto* box = Place("fuse_box", {0, 1.4f, 0.5f})->GetComponent<FuseBox>();
  hand->fuseBox = box;
  Frames(2);
  ClickAt({0, 1.4f, 0.92f});
  EXPECT_EQ(Hint(), Text("fuse_box_on"));
  EXPECT_EQ(box->Attempts(), 0);
  box->SetActive(false);  // the power failed
  ClickAt({0, 1.4f, 0.92f});
  EXPECT_EQ(box->Attempts(), 1);
  EXPECT_FALSE(box->IsBroken());

  // The power fails for good with the seventh paper, the fifth in hard mode.
  struct Case {
    bool hard;
    int breakingPaper;
  };
  for (const Case& c : {Case{false, HospitalPlayerHand::POWER_BREAK_PAPERS}, Case{true, HospitalPlayerHand::POWER_BREAK_PAPERS_HARD}}) {
    SCOPED_TRACE(c.hard ? "hard" : "normal");
    Restart();
    BuildItems();
    GameSettings::Instance->SetHardMode(c.hard);
    box = Place("fuse_box", {0, 1.4f, 3.0f})->GetComponent<FuseBox>();
    hand->fuseBox = box;
    for (int paper = 1; paper <= c.breakingPaper; ++paper) {
      EXPECT_FALSE(box->IsBroken()) << paper;
      GameObject* item = PlaceItem("paper", {0, 0.8f, 1.2f}, paper % 10);
      Frames(2);
      ClickAt(item->transform().position() + glm::vec3(0, 0.005f, 0));
      EXPECT_FALSE(item->activeSelf());
    }
    EXPECT_TRUE(box->IsBroken());
  }
}

}  // namespace

}  // namespace lurk
