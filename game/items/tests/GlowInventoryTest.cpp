#include <gtest/gtest.h>

#include "engine/net/NetworkObject.h"
#include "engine/render/Shader.h"
#include "game/items/tests/ItemsFixture.h"
#include "game/net/SyncedItemDisabler.h"

namespace lurk {
namespace {

TEST_F(ItemsTest, ThePulseIsATriangleAndAZeroHeightMeansNoPulse) {
  BuildItems();
  pulse->max = 0.5f;
  pulse->speed = 2;
  // t = seconds x speed x max; the wave climbs to 1 + max at t = max and falls back by 2 max.
  EXPECT_FLOAT_EQ(pulse->PulseAt(0), 1);
  EXPECT_FLOAT_EQ(pulse->PulseAt(0.5f), 1.5f);
  EXPECT_FLOAT_EQ(pulse->PulseAt(1), 1);
  EXPECT_FLOAT_EQ(pulse->PulseAt(0.25f), 1.25f);
  pulse->max = 0;
  EXPECT_FLOAT_EQ(pulse->PulseAt(0.3f), 1);
  Frames(2);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(LitInteractionObjects::EMISSION_SUM), 1);
}

TEST_F(ItemsTest, AGlowGoesOutOnceAtTheDimEndAndARemovedGlowNeverReturns) {
  BuildItems();
  pulse->max = 0.5f;
  pulse->speed = 1;
  GameObject* key = PlaceItem("key");
  GlowObject* glow = key->GetComponent<GlowObject>();
  Frames(1);
  ASSERT_TRUE(glow->Glowing());
  ASSERT_TRUE(RunUntil([&] { return pulse->CurrentMult() > 1.3f; }, 3));
  glow->RemoveGlow();
  glow->RemoveGlow();  // a second call changes nothing
  Frames(1);
  EXPECT_TRUE(glow->Glowing());  // still bright: it waits for the dim end
  ASSERT_TRUE(RunUntil([&] { return !glow->Glowing(); }, 3));
  EXPECT_LE(pulse->CurrentMult(), 1.1f + 1e-4f);
  EXPECT_FALSE(glow->enabled());

  // A dormant glow removed before its first enable stays off when it is enabled later.
  GameObject* battery = PlaceItem("battery", {0.3f, 0.8f, 1.2f});
  GlowObject* dormant = battery->GetComponent<GlowObject>();
  Frames(1);
  ASSERT_FALSE(dormant->Glowing());
  PlayerHand::RemoveGlow(battery);
  dormant->SetEnabled(true);
  Frames(2);
  EXPECT_FALSE(dormant->Glowing());
  EXPECT_FALSE(dormant->enabled());
}

TEST_F(ItemsTest, TheOutlineLiftsTheColourOnlyWhileShownAndNotHeldBack) {
  BuildItems();
  GameObject* key = PlaceItem("key");
  auto* outline = key->GetComponent<ObjectOutline>();
  hand->outlineShowDistance = 0;  // the hand keeps it hidden; the test shows it
  Frames(1);
  MeshRenderer* bow = key->GetComponentInChildren<MeshRenderer>();
  const Color plain = bow->material()->color;
  outline->SetEnabled(true);
  EXPECT_NE(bow->material()->color, plain);
  outline->SetIgnoreActivation(true);
  EXPECT_EQ(bow->material()->color, plain);
  outline->SetIgnoreActivation(false);
  outline->SetEnabled(false);
  EXPECT_EQ(bow->material()->color, plain);
}

TEST_F(ItemsTest, InventoryCountsEveryShowAndHideAndThePapersAndInfosOnce) {
  BuildItems();
  Frames(1);
  const Label* none = inventory->noItemsText.Get();
  ASSERT_TRUE(none->gameObject().activeSelf());
  // A shown entry shown again counts twice; the text returns only after as many hides.
  inventory->SetCardIconActive(true);
  inventory->SetCardIconActive(true);
  EXPECT_EQ(inventory->items(), 2);
  EXPECT_FALSE(none->gameObject().activeSelf());
  inventory->SetCardIconActive(false);
  EXPECT_FALSE(none->gameObject().activeSelf());
  inventory->SetCardIconActive(false);
  EXPECT_TRUE(none->gameObject().activeSelf());
  // Papers: one entry however many papers; its text follows every paper.
  inventory->AddPaper("4_______");
  inventory->AddPaper("47______");
  EXPECT_EQ(inventory->items(), 1);
  EXPECT_NE(inventory->papersText->text.find("(47______)"), std::string::npos);
  inventory->ClearPapers();
  inventory->ClearPapers();
  EXPECT_EQ(inventory->items(), 0);
  // Infos: counted once, at the first fact; the count shows in its text.
  inventory->IncrementInfos();
  inventory->IncrementInfos();
  EXPECT_EQ(inventory->items(), 1);
  EXPECT_NE(inventory->infosText->text.find("(2)"), std::string::npos);
  // Keys: the entry shows with the first useful key and goes with the last.
  inventory->IncrementUsefulKeys();
  inventory->IncrementUsefulKeys();
  inventory->DecrementUsefulKeys();
  EXPECT_TRUE(inventory->keyItem->activeSelf());
  inventory->DecrementUsefulKeys();
  EXPECT_FALSE(inventory->keyItem->activeSelf());
  EXPECT_EQ(inventory->items(), 1);
}

TEST_F(ItemsTest, TheInventoryOpensAndClosesByKeysAndByItsCloseControl) {
  BuildItems();
  CanvasGroup* panel = inventory->gameObject().GetComponent<CanvasGroup>();
  Frames(1);
  Script("at 0 key down Tab\nframe 2 key up Tab\n");
  Run(0.5f);
  EXPECT_TRUE(UiController::IsOpen(*panel));
  // The close control, clicked as a person does.
  Transform* close = inventory->transform().Find("Panel/Close");
  ASSERT_NE(close, nullptr);
  close->gameObject().GetComponent<Button>()->Press();
  Run(0.5f);
  EXPECT_FALSE(UiController::IsOpen(*panel));
  // Esc, the panel's cancel key, closes it as well.
  Script("at 0 key down Tab\nframe 2 key up Tab\n");
  Run(0.4f);
  ASSERT_TRUE(UiController::IsOpen(*panel));
  Script("at 0 key down Escape\nframe 2 key up Escape\n");
  Run(0.5f);
  EXPECT_FALSE(UiController::IsOpen(*panel));
  Script("at 0 key down W\n");
  const glm::vec3 before = Position();
  Run(0.5f);
  EXPECT_GT(Planar(Position(), before), 0.3f);  // play goes on
}

TEST_F(ItemsTest, ThePickUpGoesThroughTheDisablerWhichDropsUnknownObjects) {
  BuildItems();
  auto* disabler = Make<SyncedItemDisabler>("Synced Items");
  hub->syncedItemDisabler = disabler;
  GameObject* key = PlaceItem("key", {0.3f, 0.8f, 1.2f}, 1);
  key->AddComponent<NetworkObject>()->sceneId = 77;
  Frames(2);
  EXPECT_FALSE(disabler->enabled());  // one-player game: it switches objects itself
  ClickAt(key->transform().position());
  EXPECT_FALSE(key->activeSelf());
  disabler->EnableObject(NetObjectRef{77});
  EXPECT_TRUE(key->activeSelf());
  disabler->DisableObject(NetObjectRef{12345});
  EXPECT_EQ(disabler->droppedCalls(), 1);
  EXPECT_TRUE(key->activeSelf());
}

}  // namespace
}  // namespace lurk
