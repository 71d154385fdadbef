#include <gtest/gtest.h>

#include "engine/lobby/RelayChoice.h"

namespace lurk {
namespace {

TEST(RelayChoice, FirstEntryAtOnceThenTheFastestReply) {
  RelayChoice choice;
  EXPECT_TRUE(choice.SetAvailableAddresses({"relay-a:7481", "relay-b:7482"}));
  EXPECT_EQ(choice.Chosen(), (HostPort{"relay-a", 7481}));  // in use while the pings run
  std::vector<HostPort> targets = choice.RoundTargets();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_TRUE(choice.FinishRound(targets, {40.0, 25.0}));
  EXPECT_EQ(choice.Chosen(), (HostPort{"relay-b", 7482}));

  // A later list replaces the addresses but starts no new choice.
  EXPECT_FALSE(choice.SetAvailableAddresses({"relay-c:1"}));
  EXPECT_EQ(choice.AvailableAddresses(), std::vector<std::string>{"relay-c:1"});
  EXPECT_EQ(choice.Chosen(), (HostPort{"relay-b", 7482}));
}

TEST(RelayChoice, FailedPingsAndUnusableEntriesAreSkipped) {
  RelayChoice choice;
  EXPECT_FALSE(choice.SetAvailableAddresses({}));
  EXPECT_FALSE(choice.SetAvailableAddresses({"no-port", "bad:port"}));
  EXPECT_FALSE(choice.Started());
  EXPECT_FALSE(choice.Chosen());
  EXPECT_FALSE(choice.FinishRound(choice.RoundTargets(), {}));

  EXPECT_TRUE(choice.SetAvailableAddresses({"no-port", "slow:1", "down:2", "fast:3"}));
  EXPECT_EQ(choice.Chosen(), (HostPort{"slow", 1}));
  std::vector<HostPort> targets = choice.RoundTargets();
  ASSERT_EQ(targets.size(), 3u);
  // Every ping failed: nothing is chosen, the first entry stays, another round follows.
  EXPECT_FALSE(choice.FinishRound(targets, {std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(choice.Chosen(), (HostPort{"slow", 1}));
  // A failed ping is not a reply time of zero, nor is a negative figure.
  EXPECT_TRUE(choice.FinishRound(targets, {90.0, std::nullopt, -1.0}));
  EXPECT_EQ(choice.Chosen(), (HostPort{"slow", 1}));
  EXPECT_TRUE(choice.FinishRound(targets, {90.0, std::nullopt, 30.0}));
  EXPECT_EQ(choice.Chosen(), (HostPort{"fast", 3}));
}

}  // namespace
}  // namespace lurk
