/*
 * Checks the wildcard matcher on its own, then holds the match stores to one contract, and last
 * covers what only the Redis store has to handle. The parameterised fixture builds a store by name
 * and reaches it through the MatchStore interface, so the memory and Redis stores must give the
 * same ids, pages, costs and removal counts. The Redis tests build their stores directly, because
 * they need two nodes on one server or a server that stops and starts. They poll with Heartbeat
 * under a deadline rather than sleeping for a fixed time.
 */
#include <gtest/gtest.h>

#include <thread>

#include "services/lobby/MatchFilter.h"
#include "services/lobby/MemoryMatchStore.h"
#include "services/lobby/RedisMatchStore.h"
#include "services/ServiceLog.h"
#include "tests/support/RedisProcess.h"

namespace lurk {
namespace {

// The pattern must cover the whole text, ignoring case: % takes any run, even an empty one, and _
// takes exactly one character. In "aXbXb" against "a%b" the first b is not the end, so % has to
// stretch over "XbX". "_%_" needs at least two characters, which is why "a" fails and "aa" passes.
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
  // With the b appended, % has to absorb 3940 of the 4000 a's so that the last 60 line up before
  // it.
  std::string pattern = "%" + std::string(60, 'a') + "b";
  EXPECT_FALSE(MatchesLikePattern(text, pattern));
  EXPECT_TRUE(MatchesLikePattern(text + "b", pattern));
  std::string stars;
  // Thirty "%a" groups need only thirty a's. A closing % takes the other 3970, while a closing
  // "%b" finds no b however the groups are placed.
  for (int i = 0; i < 30; ++i) stars += "%a";
  EXPECT_FALSE(MatchesLikePattern(text, stars + "%b"));
  EXPECT_TRUE(MatchesLikePattern(text, stars + "%"));
}

// Any kind but "memory" gives a Redis store. The fresh prefix gives each store its own keys on the
// shared server, and the tests rely on that when they expect ids to start at 1.
std::unique_ptr<MatchStore> MakeTestStore(const std::string& kind) {
  if (kind == "memory") return std::make_unique<MemoryMatchStore>();
  RedisStoreOptions options;
  options.address = {"127.0.0.1", SharedTestRedis().Port(), 0};
  options.prefix = UniqueRedisPrefix();
  return std::make_unique<RedisMatchStore>(options);
}

class MatchStoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    SetServiceLogQuiet(true);
    _store = MakeTestStore(GetParam());
  }
  std::unique_ptr<MatchStore> _store;
};

TEST_P(MatchStoreTest, OwnersExpiryAndSkipping) {
  using Clock = std::chrono::steady_clock;
  MatchStore& store = *_store;
  Clock::time_point start = Clock::now();
  for (int i = 0; i < 6; ++i) {
    MatchRecord record;
    // Ids run one ahead of i, so owner 7 gets 1, 3 and 5 and owner 8 gets 2, 4 and 6.
    record.owner = i % 2 == 0 ? 7 : 8;
    record.data = {LobbyEntry::Int("I", i)};
    // Creation times are set one second apart instead of being waited for, so the removal by age
    // below has an exact cut.
    record.created = start + std::chrono::seconds(i);
    EXPECT_EQ(store.Add(record), i + 1);
  }
  EXPECT_EQ(store.OwnedBy(7), (std::vector<int64_t>{1, 3, 5}));
  // Despite its name, the filter keeps values above 0, which are ids 2 to 6. Skipping two of those
  // leaves 4 and 5 as the page.
  std::vector<LobbyFilter> odd = {{LobbyEntry::Int("I", 0), LobbyFilterOp::GREATER}};
  auto page = store.List(odd, 2, 2, 1000);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->size(), 2u);
  EXPECT_EQ((*page)[0].id, 4);
  EXPECT_EQ((*page)[1].id, 5);
  // Each record looked at costs one, and each filter one plus the bytes it judged.
  EXPECT_FALSE(store.List(odd, 100, 2, 15));
  // A skip of 100 passes over all five matches, so the scan has to reach the last record. A budget
  // that runs out gives no result at all, not a shorter page.
  EXPECT_TRUE(store.List(odd, 100, 2, 16));
  // The cut is exclusive: ids 1 and 2 go, while id 3, created exactly at the cut, stays.
  EXPECT_EQ(store.RemoveCreatedBefore(start + std::chrono::seconds(2)), 2u);
  // Id 2 has already gone by age, so only 4 and 6 are counted here, leaving 3 and 5.
  EXPECT_EQ(store.RemoveOwnedBy(8), 2u);
  EXPECT_EQ(store.OwnedBy(8), std::vector<int64_t>{});
  EXPECT_EQ(store.Size(), 2u);
  EXPECT_FALSE(store.Get(2));
  EXPECT_TRUE(store.Get(3));
  EXPECT_FALSE(store.Remove(2));
}

TEST_P(MatchStoreTest, RecordsComeBackAsStored) {
  MatchRecord record;
  record.owner = 3;
  record.label = "a|b\"c";
  record.maxClients = 5;
  // Quotes, commas, colons and bars would break a stored form that used them as separators without
  // escaping. The empty string must come back as an entry, not vanish.
  record.data = {LobbyEntry::String("Name", "x:1|2,\"q\""), LobbyEntry::Int("Level", -4),
                 LobbyEntry::Float("F", 0.5), LobbyEntry::String("Empty", "")};
  int64_t id = _store->Add(record);
  std::optional<MatchRecord> back = _store->Get(id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->id, id);
  EXPECT_EQ(back->owner, 3u);
  EXPECT_EQ(back->label, record.label);
  EXPECT_EQ(back->maxClients, 5);
  EXPECT_EQ(back->data, record.data);
  auto listed = _store->List({{LobbyEntry::String("Name", "X:1%"), LobbyFilterOp::LIKE}}, 0, 10, 1000);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ((*listed)[0].data, record.data);
  EXPECT_FALSE(_store->Get(id + 1));
}

// The parameter becomes the test name's suffix, so a new kind must be made of characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Stores, MatchStoreTest, ::testing::Values("memory", "redis"),
                         [](const auto& info) { return info.param; });

// Two nodes on one server: ids from one counter, ownership by node and connection, and the
// records of a node that stops renewing them expire.
TEST(RedisMatchStore, NodesShareIdsButNotOwnership) {
  SetServiceLogQuiet(true);
  RedisStoreOptions options;
  options.address = {"127.0.0.1", SharedTestRedis().Port(), 0};
  options.prefix = UniqueRedisPrefix();
  // Short enough for expiry to happen within the test, yet several times the 50 ms between the
  // heartbeats below, which keep the first node's records alive.
  options.recordTtlSeconds = 0.3;
  RedisMatchStore a(options);
  auto b = std::make_unique<RedisMatchStore>(options);
  MatchRecord record;
  record.owner = 1;
  record.created = std::chrono::steady_clock::now();
  EXPECT_EQ(a.Add(record), 1);
  EXPECT_EQ(b->Add(record), 2);
  EXPECT_EQ(a.Add(record), 3);
  // Owner 0 is how a record held by another node's connection reads here.
  EXPECT_EQ(a.Get(2)->owner, 0u) << "connection 1 of another node is not connection 1 here";
  EXPECT_EQ(b->Get(2)->owner, 1u);
  auto all = a.List({}, 0, 10, 1000);
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 3u);
  EXPECT_EQ((*all)[1].id, 2);
  EXPECT_EQ((*all)[0].owner, 1u);
  EXPECT_EQ((*all)[1].owner, 0u);

  b.reset();  // stops renewing
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // Both conditions are needed: the record can expire before its id is swept out of the count.
  while ((a.Get(2) || a.Size() != 2) && std::chrono::steady_clock::now() < deadline) {
    a.Heartbeat(std::chrono::steady_clock::now());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(a.Get(2));
  EXPECT_TRUE(a.Get(1)) << "renewed by its node's heartbeat";
  EXPECT_EQ(a.Size(), 2u) << "the sweep drops the expired id";
  EXPECT_EQ(a.RemoveOwnedBy(1), 2u);
  EXPECT_EQ(a.Size(), 0u);
}

TEST(RedisMatchStore, AnUnreachableServerFailsFastAndIsFoundAgain) {
  SetServiceLogQuiet(true);
  // Constructing this only picks a port; no server runs until Start.
  RedisProcess redis;
  RedisStoreOptions options;
  options.address = {"127.0.0.1", redis.Port(), 0};
  // Keeps the waits between connection attempts well inside the three-second deadlines below.
  options.maxBackoffSeconds = 0.2;
  RedisMatchStore store(options);  // nothing there yet
  EXPECT_FALSE(store.Reachable());
  EXPECT_THROW(store.Add({}), MatchStoreUnavailable);
  EXPECT_EQ(store.RemoveOwnedBy(1), 0u);
  ASSERT_TRUE(redis.Start());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!store.Reachable() && std::chrono::steady_clock::now() < deadline) {
    store.Heartbeat(std::chrono::steady_clock::now());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(store.Reachable());
  MatchRecord record;
  record.owner = 1;
  EXPECT_EQ(store.Add(record), 1);
  EXPECT_EQ(store.Add(record), 2);

  // The server comes back empty: the ids already handed out are not handed out again.
  redis.Stop();
  EXPECT_THROW(store.Get(1), MatchStoreUnavailable);
  // The server is down, so this count comes from what the store itself remembers. Removing by
  // owner does not throw, unlike Add and Get.
  EXPECT_EQ(store.RemoveOwnedBy(1), 2u);
  ASSERT_TRUE(redis.Start());
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!store.Reachable() && std::chrono::steady_clock::now() < deadline) {
    store.Heartbeat(std::chrono::steady_clock::now());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The restarted server has lost its counter, since it saves nothing to disk, so the store has to
  // carry on from 2 itself.
  EXPECT_EQ(store.Add(record), 3);
  EXPECT_EQ(store.Size(), 1u);
}

}  // namespace
}  // namespace lurk
