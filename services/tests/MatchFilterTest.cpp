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
      {"ab", "ab%b", false},  {"abab", "ab%b", true}, {"xAbCy", "%a_c%", true}, {"abc", "%%c", true},
      {"aXbXb", "a%b", true}, {"ba", "%a%b%", false}, {"a", "_%_", false},  {"aa", "_%_", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesLikePattern(c.text, c.pattern), c.matches) << c.text << " ~ " << c.pattern;
}

// The kind of pattern that makes a back-tracking matcher take text length times pattern
// length: the answers must still be right (how long they take is measured in lobby_bench).
TEST(MatchFilter, LikeHoldsAgainstBackTrackingPatterns) {
  std::string text(4000, 'a');
  std::string pattern = "%" + std::string(60, 'a') + "b";
  EXPECT_FALSE(MatchesLikePattern(text, pattern));
  EXPECT_TRUE(MatchesLikePattern(text + "b", pattern));
  std::string stars;
  for (int i = 0; i < 30; ++i) stars += "%a";
  EXPECT_FALSE(MatchesLikePattern(text, stars + "%b"));
  EXPECT_TRUE(MatchesLikePattern(text, stars + "%"));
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
  auto page = store.List(odd, 2, 2, 1000);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->size(), 2u);
  EXPECT_EQ((*page)[0].id, 4);
  EXPECT_EQ((*page)[1].id, 5);
  // Each record looked at costs one, and each filter one plus the bytes it judged.
  EXPECT_FALSE(store.List(odd, 100, 2, 15));
  EXPECT_TRUE(store.List(odd, 100, 2, 16));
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
