/*
 * Runs a real LobbyServer on its own thread and talks to it over loopback TCP, one text line per
 * request and per answer. The fixture starts the server, offers helpers that build requests and
 * decode answers, and stops and joins the thread in TearDown. Most tests run twice, on the memory
 * store and on Redis, and expect the same bytes from both. Each test starts its own lobby, so
 * match ids begin at 1 and the expected answers depend on the order in which clients connect and
 * create. Tests of time limits use short limits and sleeps chosen around them.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <thread>

#include "engine/wire/LobbyResponse.h"
#include "services/ServiceLog.h"
#include "services/lobby/LobbyServer.h"
#include "services/lobby/MemoryMatchStore.h"
#include "services/lobby/RedisMatchStore.h"
#include "tests/support/RedisProcess.h"
#include "services/tests/LineClient.h"

namespace lurk {
namespace {

// Request ids, which the lobby repeats at the start of its answer. Different ones show which
// request an answer belongs to.
const std::string T1 = "aaaaaaaaaaaaaaa1";
const std::string T2 = "bbbbbbbbbbbbbbb2";
const std::string T3 = "ccccccccccccccc3";

// Ten entries after the leading part, each a type, a key and a value: type 0 goes with quoted
// strings and 1 with whole numbers. Type 2, used further down, goes with fractions.
const std::string EXAMPLE_PAYLOAD =
    "\"\",2|0,Name,\"ABC\"|0,Address,\"203.0.113.7\"|0,Address Relay,\"198.51.100.9\"|"
    "1,Port,40000|1,Port Relay,8888|0,Version,\"1.97\"|1,Horrific,0|1,Level,1|"
    "0,internalIP,\"192.168.1.20\"|0,externalIP,\"203.0.113.7\"";

class LobbyServerTest : public ::testing::Test {
 protected:
  // The store the lobby runs on: "memory" or "redis" (a private server shared by the tests).
  virtual std::string StoreKind() const { return "memory"; }

  void StartLobby(LobbyLimits limits = {}) {
    SetServiceLogQuiet(true);
    LobbyOptions options;
    // Port 0 lets the system choose a free port; Connect asks the server for it.
    options.port = 0;
    options.limits = limits;
    std::unique_ptr<MatchStore> store;
    if (StoreKind() == "redis") {
      RedisStoreOptions redis;
      redis.address = {"127.0.0.1", SharedTestRedis().Port(), 0};
      // The Redis server is shared between tests, so a prefix of its own keeps each lobby from
      // seeing the records of earlier ones.
      redis.prefix = UniqueRedisPrefix();
      store = std::make_unique<RedisMatchStore>(redis);
    }
    _server = std::make_unique<LobbyServer>(options, std::move(store));
    std::string error;
    // Start returns before the thread is made, so the port is known and bound when the first
    // client connects.
    ASSERT_TRUE(_server->Start(error)) << error;
    _thread = std::thread([this] { _server->Run(_stop); });
  }

  void TearDown() override {
    _stop = true;
    // A std::thread destroyed while joinable ends the process, so the join has to happen here.
    // Nothing is joinable when a test was skipped or failed before the thread started.
    if (_thread.joinable()) _thread.join();
  }

  std::unique_ptr<LineClient> Connect() {
    auto client = std::make_unique<LineClient>(_server->Port());
    EXPECT_TRUE(client->connected());
    return client;
  }

  // Sends one line and waits for one, so it fits only requests that get an answer; a blank
  // keep-alive line would run into the timeout.
  static std::string Ask(LineClient& client, const std::string& line) {
    EXPECT_TRUE(client.Send(line + "\n"));
    return client.ReadLine().value_or("<no answer>");
  }

  // `name` comes with its quotes, and `more` starts with its own "|". The answer is T1, the match
  // id, and a number that in these tests equals the creating connection's place among those
  // admitted.
  static std::string Create(LineClient& client, const std::string& name, const std::string& more = "") {
    return Ask(client, "2|" + T1 + "|\"\",2|0,Name," + name + more);
  }

  // The match ids of a list answer, space-separated.
  static std::string Ids(LineClient& client, const std::string& listPayload) {
    std::string answer = Ask(client, "1|" + T2 + "|" + listPayload);
    std::string_view id, body;
    // Failures come back as text in angle brackets, so the caller's comparison fails and shows the
    // reason.
    if (!SplitLobbyAnswer(answer, id, body) || id != T2) return "<bad answer " + answer + ">";
    // The third field of the payload says whether entries are included, and the decoder has to be
    // told. In "0,10,1|..." the second comma is at index 4, so the flag is read at 5. The payload
    // must begin with three fields.
    bool includeData = listPayload[listPayload.find(',', listPayload.find(',') + 1) + 1] == '1';
    std::vector<LobbyMatch> matches;
    std::string error;
    if (!DecodeMatchList(body, includeData, matches, error)) return "<" + error + ">";
    std::string ids;
    for (const LobbyMatch& match : matches) ids += (ids.empty() ? "" : " ") + std::to_string(match.id);
    return ids;
  }

  // Lists until the answer is `expected` or two seconds have gone.
  static std::string EventuallyList(LineClient& client, const std::string& payload, const std::string& expected) {
    // 200 tries with 10 ms between them make the two seconds. The last answer is returned either
    // way, so a failed comparison shows what the lobby still listed. The requests also keep this
    // client from falling silent.
    std::string answer;
    for (int i = 0; i < 200; ++i) {
      answer = Ask(client, "1|" + T2 + "|" + payload);
      if (answer == expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return answer;
  }

  std::unique_ptr<LobbyServer> _server;
  std::atomic<bool> _stop{false};
  std::thread _thread;
};

// The lobby's behaviour is the same on either store.
class LobbyOnStoresTest : public LobbyServerTest, public ::testing::WithParamInterface<std::string> {
 protected:
  std::string StoreKind() const override { return GetParam(); }
};

// The generator puts the store's name at the end of each test name, so a failure shows which store
// it was.
INSTANTIATE_TEST_SUITE_P(Stores, LobbyOnStoresTest, ::testing::Values("memory", "redis"),
                         [](const auto& info) { return info.param; });

TEST_P(LobbyOnStoresTest, WorkedExampleByteForByte) {
  StartLobby();
  auto host = Connect();
  auto joiner = Connect();
  EXPECT_EQ(Ask(*host, "2|" + T1 + "|" + EXAMPLE_PAYLOAD), T1 + "|1,1");
  // Page 0 of size 10 with data. The 10 after the empty string in the answer is the number of
  // entries that follow.
  EXPECT_EQ(Ask(*joiner, "1|" + T2 + "|0,10,1|0,Name,\"ABC\",0"),
            T2 + "|1,\"\",10|0,Name,\"ABC\"|0,Address,\"203.0.113.7\"|0,Address Relay,\"198.51.100.9\"|"
                 "1,Port,40000|1,Port Relay,8888|0,Version,\"1.97\"|1,Horrific,0|1,Level,1|"
                 "0,internalIP,\"192.168.1.20\"|0,externalIP,\"203.0.113.7\"");
  // With the data flag at 0, the entry count and the entries are left out.
  EXPECT_EQ(Ask(*joiner, "1|" + T3 + "|0,16,0"), T3 + "|1,\"\"");
  EXPECT_EQ(Ask(*joiner, "1|" + T3 + "|0,10,1|0,Name,\"ABD\",0"), T3 + "|");
  EXPECT_EQ(Ask(*host, "3|" + T3 + "|1"), T3 + "|1");
  EXPECT_EQ(Ask(*joiner, "1|" + T2 + "|0,16,1"), T2 + "|");
}

TEST_P(LobbyOnStoresTest, QuotedStringsComeBackUnchanged) {
  StartLobby();
  auto client = Connect();
  // The separators "|" and "," stand inside the quotes along with escaped quotes and a backslash,
  // so splitting without regard to quotes would break this name.
  std::string name = "\"say \\\"hi\\\" | a\\\\b,c\"";
  EXPECT_EQ(Create(*client, name), T1 + "|1,1");
  EXPECT_EQ(Ask(*client, "1|" + T2 + "|0,10,1|0,Name," + name + ",0"), T2 + "|1,\"\",1|0,Name," + name);
  // The same name without its ",c" must find nothing: equality covers the whole string.
  EXPECT_EQ(Ask(*client, "1|" + T2 + "|0,10,1|0,Name,\"say \\\"hi\\\" | a\\\\b\",0"), T2 + "|");
}

TEST_P(LobbyOnStoresTest, FiltersSelectRecords) {
  StartLobby();
  auto client = Connect();
  Create(*client, "\"ABC\"", "|1,Level,1|2,Rate,0.5|0,Version,\"1.97\"");   // 1
  Create(*client, "\"abd\"", "|1,Level,2|2,Rate,1.5|0,Version,\"1.98\"");   // 2
  Create(*client, "\"~ABC\"", "|1,Level,3|1,Rate,2");                        // 3
  Create(*client, "\"\"", "|1,Level,-4");                                    // 4
  // A filter's last number is the comparison: 0 equal, 1 not equal, 2 like, 3 not like, 4 less, 5
  // greater. Patterns ignore case, with % for any run and _ for one character. Whole numbers and
  // fractions compare with each other, so Level above 1.5 finds 2 and 3, but numbers and strings
  // do not. A missing key counts as not equal, which is why the last Missing case lists all four.
  const std::pair<std::string, std::string> cases[] = {
      {"0,Name,\"ABC\",0", "1"},
      {"0,Name,\"ABC\",1", "2 3 4"},
      {"0,Name,\"ab%\",2", "1 2"},
      {"0,Name,\"%abc\",2", "1 3"},
      {"0,Name,\"_b_\",2", "1 2"},
      {"0,Name,\"%\",3", ""},
      {"1,Level,2,4", "1 4"},
      {"1,Level,2,5", "3"},
      {"2,Level,1.5,5", "2 3"},
      {"2,Rate,1.5,0", "2"},
      {"1,Rate,2,0", "3"},
      {"2,Rate,1,4", "1"},
      {"0,Version,\"1.97\",5", "2"},
      {"1,Version,197,0", ""},
      {"0,Level,\"1\",0", ""},
      {"0,Missing,\"x\",0", ""},
      {"0,Missing,\"x\",1", "1 2 3 4"},
      {"1,Level,0,5|0,Name,\"~%\",3", "1 2"},
  };
  for (const auto& [filter, ids] : cases) {
    EXPECT_EQ(Ids(*client, "0,10,1|" + filter), ids) << filter;
  }
}

TEST_P(LobbyOnStoresTest, PagesFollowCreationOrder) {
  StartLobby();
  auto client = Connect();
  for (int i = 0; i < 5; ++i) Create(*client, "\"M\"", "|1,I," + std::to_string(i));
  const std::pair<std::string, std::string> cases[] = {
      {"0,2,1", "1 2"}, {"1,2,1", "3 4"}, {"2,2,1", "5"}, {"3,2,1", ""}, {"0,16,1", "1 2 3 4 5"},
      {"1,3,1|1,I,0,5", "5"}, {"2147483647,50,1", ""}};
  for (const auto& [payload, ids] : cases) EXPECT_EQ(Ids(*client, payload), ids) << payload;
  EXPECT_EQ(Ask(*client, "1|" + T2 + "|1,2,0"), T2 + "|3,\"\"|4,\"\"");
}

TEST_P(LobbyOnStoresTest, BadLinesAreRefusedAndTheGoodOnesAnswered) {
  LobbyLimits limits;
  limits.maxLineBytes = 200;
  StartLobby(limits);
  auto client = Connect();
  std::string longLine = "2|" + T3 + "|\"\",2|0,Name,\"" + std::string(300, 'x') + "\"";
  std::string batch = "1|" + T1 + "|0,10,1\n" +
                      "\n" +                                  // keep-alive: no answer
                      "1|" + T2 + "|0,10\n" +                 // payload cut short
                      "garbage\n" +
                      longLine + "\n" +
                      "0|" + T2 + "|1\n" +                    // GET_MATCH is not served
                      "2|" + T2 + "|\"\",2|0,Name,\"A\"|0,Name,\"B\"\n" +
                      "2|" + T2 + "|\"\",0|0,Name,\"A\"\n" +
                      "1|" + T2 + "|0,51,1\n" +
                      "2|" + T1 + "|\"\",2|0,Name,\"OK\"\r\n";
  ASSERT_TRUE(client->Send(batch));
  // Ten lines give nine answers, in order, as the blank one gets none. The line without a readable
  // id is answered with an empty id, while the one that is too long still gets its own back.
  const std::string expected[] = {
      T1 + "|",
      T2 + "|ERROR,BAD_REQUEST",
      "|ERROR,BAD_REQUEST",
      T3 + "|ERROR,LINE_TOO_LONG",
      T2 + "|ERROR,UNSUPPORTED",
      T2 + "|ERROR,BAD_REQUEST",
      T2 + "|ERROR,BAD_REQUEST",
      T2 + "|ERROR,BAD_REQUEST",
      T1 + "|1,1",
  };
  for (const std::string& line : expected) EXPECT_EQ(client->ReadLine().value_or("<none>"), line);

  // A long line that arrives in pieces is skipped to its end, and the next line is served.
  ASSERT_TRUE(client->Send("2|" + T3 + "|" + std::string(150, 'y')));
  // The pauses let the pieces arrive apart. The first, about 170 bytes, is under the limit of 200
  // and the second goes over it; the third ends the line and brings the next request along.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ASSERT_TRUE(client->Send(std::string(150, 'y')));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ASSERT_TRUE(client->Send(std::string(500, 'y') + "\n1|" + T1 + "|0,10,0\n"));
  EXPECT_EQ(client->ReadLine().value_or("<none>"), T3 + "|ERROR,LINE_TOO_LONG");
  EXPECT_EQ(client->ReadLine().value_or("<none>"), T1 + "|1,\"\"");
}

TEST_P(LobbyOnStoresTest, OnlyTheCreatorDestroysAMatch) {
  StartLobby();
  auto host = Connect();
  auto other = Connect();
  EXPECT_EQ(Create(*host, "\"ABC\""), T1 + "|1,1");
  EXPECT_EQ(Ask(*other, "3|" + T2 + "|1"), T2 + "|ERROR,NOT_OWNER");
  // The refused request must have left the match in place.
  EXPECT_EQ(Ids(*other, "0,10,1"), "1");
  EXPECT_EQ(Ask(*host, "3|" + T2 + "|1"), T2 + "|1");
  EXPECT_EQ(Ask(*host, "3|" + T2 + "|1"), T2 + "|ERROR,NOT_FOUND");
  EXPECT_EQ(Ask(*other, "3|" + T2 + "|77"), T2 + "|ERROR,NOT_FOUND");
}

TEST_P(LobbyOnStoresTest, RecordsOfClosedOrSilentConnectionsAndOldRecordsExpire) {
  LobbyLimits limits;
  limits.idleSeconds = 0.4;
  // Far longer than the test, so records can only vanish here because their connection ended.
  limits.recordLifetimeSeconds = 30;
  StartLobby(limits);
  auto watcher = Connect();
  {
    auto host = Connect();
    Create(*host, "\"GONE\"");
  }
  EXPECT_EQ(EventuallyList(*watcher, "0,10,0", T2 + "|"), T2 + "|");

  auto silent = Connect();
  Create(*silent, "\"SILENT\"");
  // The new match gets id 2 although record 1 is gone: ids are not used again.
  EXPECT_EQ(Ids(*watcher, "0,10,0"), "2");
  // 800 ms in all, twice the silence allowed, with a blank line from the watcher every 100 ms.
  for (int i = 0; i < 8; ++i) {  // the watcher keeps itself alive, the other stays silent
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(watcher->Send("\n"));
  }
  EXPECT_TRUE(silent->ClosedByPeer());
  EXPECT_EQ(Ask(*watcher, "1|" + T2 + "|0,10,0"), T2 + "|");
}

TEST_P(LobbyOnStoresTest, StaleRecordsExpireWhileTheirConnectionLives) {
  LobbyLimits limits;
  limits.recordLifetimeSeconds = 0.3;
  StartLobby(limits);
  auto host = Connect();
  Create(*host, "\"OLD\"");
  EXPECT_EQ(Ids(*host, "0,10,0"), "1");
  EXPECT_EQ(EventuallyList(*host, "0,10,0", T2 + "|"), T2 + "|");
  EXPECT_EQ(Ask(*host, "3|" + T3 + "|1"), T3 + "|ERROR,NOT_FOUND");
}

TEST_P(LobbyOnStoresTest, LimitsOnEntriesFiltersRecordsAndConnections) {
  LobbyLimits limits;
  limits.maxEntries = 3;
  limits.maxFilters = 2;
  limits.maxRecordsPerConnection = 2;
  limits.maxConnections = 3;
  StartLobby(limits);
  auto host = Connect();
  // Name counts as an entry: with B, C and D that makes four, one over the limit, while the next
  // line has exactly three. The refused one uses up no id.
  EXPECT_EQ(Create(*host, "\"A\"", "|1,B,1|1,C,1|1,D,1"), T1 + "|ERROR,TOO_MANY_ENTRIES");
  EXPECT_EQ(Create(*host, "\"A\"", "|1,B,1|1,C,1"), T1 + "|1,1");
  EXPECT_EQ(Ask(*host, "1|" + T2 + "|0,10,0|1,B,1,0|1,C,1,0|1,D,1,0"), T2 + "|ERROR,TOO_MANY_FILTERS");
  EXPECT_EQ(Ids(*host, "0,10,1|1,B,1,0|1,C,1,0"), "1");

  // A third record of the same connection replaces its oldest.
  EXPECT_EQ(Create(*host, "\"B\""), T1 + "|2,1");
  EXPECT_EQ(Create(*host, "\"C\""), T1 + "|3,1");
  EXPECT_EQ(Ids(*host, "0,10,1"), "2 3");

  auto second = Connect();
  auto third = Connect();
  // This answer shows that the third connection was admitted, so the next one is surely over the
  // limit.
  EXPECT_EQ(Create(*third, "\"T\""), T1 + "|4,3");
  LineClient fourth(_server->Port());
  EXPECT_EQ(fourth.ReadLine().value_or("<none>"), "|ERROR,TOO_MANY_CONNECTIONS");
  EXPECT_TRUE(fourth.ClosedByPeer());
  EXPECT_EQ(Ids(*host, "0,10,1"), "2 3 4");
}

TEST_P(LobbyOnStoresTest, OneAddressCannotFillTheLobbyNorHoldItWithSlowLines) {
  LobbyLimits limits;
  limits.maxConnectionsPerAddress = 3;
  limits.maxUnfinishedLinesPerAddress = 2;
  limits.firstLineSeconds = 0.3;
  limits.lineSeconds = 0.3;
  StartLobby(limits);
  std::vector<std::unique_ptr<LineClient>> idle;
  for (int i = 0; i < 3; ++i) idle.push_back(std::make_unique<LineClient>(_server->Port(), "127.0.0.2"));
  LineClient refused(_server->Port(), "127.0.0.2");
  EXPECT_EQ(refused.ReadLine().value_or("<none>"), "|ERROR,TOO_MANY_CONNECTIONS");
  auto good = Connect();  // another address still gets in
  EXPECT_EQ(Create(*good, "\"ABC\""), T1 + "|1,4");
  for (auto& client : idle) EXPECT_TRUE(client->ClosedByPeer()) << "no first line in time";

  // Slow senders: a third unfinished line from one address is one too many, and a line
  // that does not end in time closes its connection.
  std::vector<std::unique_ptr<LineClient>> slow;
  for (int i = 0; i < 3; ++i) {
    slow.push_back(std::make_unique<LineClient>(_server->Port(), "127.0.0.3"));
    // The leading blank line completes a first line, so firstLineSeconds no longer applies and the
    // unfinished request falls under the limits for lines.
    ASSERT_TRUE(slow.back()->Send("\n1|" + T2 + "|0,"));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  // 200 ms is shorter than the 0.3 s a line may take, so a close within it comes from the count of
  // unfinished lines and not from the timer.
  EXPECT_TRUE(slow[2]->ClosedByPeer(200));
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(slow[i]->ClosedByPeer()) << "line not ended in time";
  EXPECT_EQ(Ids(*good, "0,10,0"), "1");
}

TEST_P(LobbyOnStoresTest, AnswersNotTakenHoldBackRequestsButLoseNone) {
  LobbyLimits limits;
  limits.maxPendingOutputBytes = 32 * 1024;
  StartLobby(limits);
  auto host = Connect();
  std::string big = "|0,Blob,\"" + std::string(3000, 'x') + "\"";
  for (int i = 0; i < 8; ++i) ASSERT_EQ(Create(*host, "\"M\"", big), T1 + "|" + std::to_string(i + 1) + ",1");
  // About 24 KB an answer, 400 requests: 10 MB of answers the client does not read yet.
  auto flooder = Connect();
  std::string burst;
  for (int i = 0; i < 400; ++i) burst += "1|" + T2 + "|0,50,1\n";
  // The requests are only about 10 KB, so this send does not depend on the lobby reading on while
  // its answers pile up.
  ASSERT_TRUE(flooder->Send(burst));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Ids(*host, "0,2,0"), "1 2");  // the others are served meanwhile
  std::string first;
  for (int i = 0; i < 400; ++i) {
    std::optional<std::string> answer = flooder->ReadLine();
    ASSERT_TRUE(answer) << "answer " << i;
    if (i == 0) first = *answer;
    // The records do not change, so each answer must equal the first; a lost or torn one would
    // show up here.
    ASSERT_EQ(*answer, first) << "answer " << i;
  }
  EXPECT_GT(first.size(), 24000u);
}

// A store whose listing takes longer than the silence the lobby allows.
class SlowStore : public MemoryMatchStore {
 public:
  std::optional<std::vector<MatchRecord>> List(const std::vector<LobbyFilter>& filters, uint64_t skip,
                                               size_t count, uint64_t workBudget) const override {
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    return MemoryMatchStore::List(filters, skip, count, workBudget);
  }
};

TEST_F(LobbyServerTest, TheLobbysOwnStallIsNotTheClientsSilence) {
  SetServiceLogQuiet(true);
  LobbyOptions options;
  options.port = 0;
  options.limits.idleSeconds = 0.4;
  // Built by hand because StartLobby can only choose between the two usual stores.
  _server = std::make_unique<LobbyServer>(options, std::make_unique<SlowStore>());
  std::string error;
  ASSERT_TRUE(_server->Start(error)) << error;
  _thread = std::thread([this] { _server->Run(_stop); });
  auto host = Connect();
  EXPECT_EQ(Create(*host, "\"ABC\""), T1 + "|1,1");
  auto asker = Connect();
  ASSERT_TRUE(asker->Send("1|" + T2 + "|0,10,0\n"));
  // Six pauses of 150 ms cover the 900 ms the listing takes. The host's lines wait unread for
  // longer than the 0.4 s of silence allowed, yet it must not be dropped for that.
  for (int i = 0; i < 6; ++i) {  // keep-alives that arrive while the lobby is busy
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_TRUE(host->Send("\n"));
  }
  EXPECT_EQ(asker->ReadLine().value_or("<none>"), T2 + "|1,\"\"");
  EXPECT_FALSE(host->ClosedByPeer(100));
}

TEST_P(LobbyOnStoresTest, CostlyListsAreRefusedNotServedSlowly) {
  LobbyLimits limits;
  limits.listWorkBudget = 10000;
  StartLobby(limits);
  auto client = Connect();
  for (int i = 0; i < 20; ++i) Create(*client, "\"" + std::string(2000, 'a') + "\"");
  // "%b" has to look through names of 2000 characters that hold no b; the eight kept come to
  // 16000, above the budget of 10000. "a%" below is settled at the first character and stays
  // within it.
  EXPECT_EQ(Ask(*client, "1|" + T2 + "|0,10,0|0,Name,\"%b\",2"), T2 + "|ERROR,TOO_MUCH_WORK");
  EXPECT_EQ(Ask(*client, "1|" + T2 + "|0,10,0|0,Name,\"" + std::string(65, '_') + "\",2"), T2 + "|ERROR,BAD_REQUEST");
  EXPECT_EQ(Ids(*client, "0,3,0|0,Name,\"a%\",2"), "13 14 15");  // the newest 8 are kept
}

// Many players at once, from as many addresses as the per-address limit asks for.
TEST_P(LobbyOnStoresTest, FiveThousandConnectionsAreServed) {
  constexpr int PLAYERS = 5000;
  rlimit files{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
  // Both ends of each connection live in this process, so 5000 players need 10000 descriptors,
  // with 100 to spare. The soft limit is raised below only if the hard one allows it.
  if (files.rlim_max != RLIM_INFINITY && files.rlim_max < 2 * PLAYERS + 100) GTEST_SKIP() << "too few descriptors";
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, 2 * PLAYERS + 100);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
  StartLobby();
  auto host = Connect();
  ASSERT_EQ(Create(*host, "\"ABC\""), T1 + "|1,1");
  std::vector<std::unique_ptr<LineClient>> players;
  for (int i = 0; i < PLAYERS; ++i) {
    std::string from = "127.1." + std::to_string(i / 16 / 250) + "." + std::to_string(i / 16 % 250 + 1);
    players.push_back(std::make_unique<LineClient>(_server->Port(), from.c_str()));
    ASSERT_TRUE(players.back()->connected()) << i;
    ASSERT_TRUE(players.back()->Send("\n"));
  }
  for (int i = 0; i < PLAYERS; i += 97) {
    EXPECT_EQ(Ids(*players[size_t(i)], "0,10,0|0,Name,\"ABC\",0"), "1") << i;
  }
  EXPECT_EQ(Ids(*players.back(), "0,10,0"), "1");
}

}  // namespace
}  // namespace lurk
