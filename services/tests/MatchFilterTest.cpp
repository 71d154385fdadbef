#include <gtest/gtest.h>

#include "services/lobby/MatchFilter.h"
#include "services/lobby/MemoryMatchStore.h"

namespace lurk {
namespace {

TEST(MatchFilter, LikePatterns) {
  struct Case {
    const char* text;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"ABC", "abc", true},   {"ABC", "a%", true},    {"ABC", "%c", true},   {"ABC", "%b%", true},
      {"ABC", "a_c", true},   {"ABC", "a_", false},   {"ABC", "", false},    {"", "", true},
      {"", "%", true},        {"AXBXC", "a%b%c", true}, {"AXBXD", "a%b%c", false},
      {"aaaaaaaaab", "%a%a%a%b", true}, {"100%", "100%", true}, {"ab", "abc", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesLikePattern(c.text, c.pattern), c.matches) << c.text << " ~ " << c.pattern;
}

TEST(MemoryMatchStore, OwnersExpiryAndSkipping) {
  using Clock = std::chrono::steady_clock;
  MemoryMatchStore store;
  Clock::time_point start = Clock::now();
  for (int i = 0; i < 6; ++i) {
    MatchRecord record;
    record.owner = i % 2 == 0 ? 7 : 8;
    record.data = {LobbyEntry::Int("I", i)};
    record.created = start + std::chrono::seconds(i);
    EXPECT_EQ(store.Add(record), i + 1);
  }
  EXPECT_EQ(store.OwnedBy(7), (std::vector<int64_t>{1, 3, 5}));
  std::vector<LobbyFilter> odd = {{LobbyEntry::Int("I", 0), LobbyFilterOp::GREATER}};
  auto page = store.List(odd, 2, 2);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].id, 4);
  EXPECT_EQ(page[1].id, 5);
  EXPECT_EQ(store.RemoveCreatedBefore(start + std::chrono::seconds(2)), 2u);
  EXPECT_EQ(store.RemoveOwnedBy(8), 2u);
  EXPECT_EQ(store.OwnedBy(8), std::vector<int64_t>{});
  EXPECT_EQ(store.Size(), 2u);
  EXPECT_FALSE(store.Get(2));
  EXPECT_TRUE(store.Get(3));
  EXPECT_FALSE(store.Remove(2));
}

}  // namespace
}  // namespace lurk
