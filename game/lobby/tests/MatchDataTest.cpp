#include <gtest/gtest.h>

#include "engine/wire/LobbyRequest.h"
#include "game/lobby/MatchData.h"

namespace lurk {
namespace {

MatchData Example() {
  MatchData m;
  m.name = "ABC";
  m.address = "203.0.113.7";
  m.addressRelay = "198.51.100.9";
  m.port = 40000;
  m.portRelay = 8888;
  m.version = "1.97";
  m.horrificMode = false;
  m.levelId = 1;
  return m;
}

TEST(MatchData, EntriesInOrderAndBackUnchanged) {
  MatchData m = Example();
  LobbyRequest create;
  create.command = LobbyCommand::CREATE_MATCH;
  create.transactionId = "abcdefghijklmnop";
  create.entries = m.ToData();
  EXPECT_EQ(EncodeLobbyRequest(create),
            "2|abcdefghijklmnop|\"\",2|0,Name,\"ABC\"|0,Address,\"203.0.113.7\"|0,Address Relay,\"198.51.100.9\"|"
            "1,Port,40000|1,Port Relay,8888|0,Version,\"1.97\"|1,Horrific,0|1,Level,1");

  std::string error;
  EXPECT_EQ(MatchData::FromData(m.ToData(), error), m) << error;
  m.name = "~SAY \"HI\"";
  m.address.clear();
  m.port = 0;
  m.horrificMode = true;
  m.levelId = 3;
  EXPECT_EQ(MatchData::FromData(m.ToData(), error), m) << error;
}

TEST(MatchData, MissingOrMistypedKeysAreErrors) {
  auto with = [](const char* key, LobbyEntry replacement) {
    std::vector<LobbyEntry> data = Example().ToData();
    for (LobbyEntry& e : data)
      if (e.key == key) e = replacement;
    return data;
  };
  struct Case {
    const char* what;
    std::vector<LobbyEntry> data;
  };
  const Case cases[] = {
      {"missing Level", with("Level", LobbyEntry::Int("Other", 1))},
      {"Port as a string", with("Port", LobbyEntry::String("Port", "40000"))},
      {"Name as an int", with("Name", LobbyEntry::Int("Name", 5))},
      {"Horrific as a float", with("Horrific", LobbyEntry::Float("Horrific", 1))},
      {"Port beyond an int", with("Port", LobbyEntry::Int("Port", 1LL << 40))},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(MatchData::FromData(c.data, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string error;
  std::optional<MatchData> odd = MatchData::FromData(with("Horrific", LobbyEntry::Int("Horrific", 2)), error);
  ASSERT_TRUE(odd);
  EXPECT_FALSE(odd->horrificMode) << "true exactly when 1";
}

TEST(MatchData, OnlyThisVersionIsCompatible) {
  for (const char* version : {"1.97", "1.98", "1.9", "197", ""}) {
    MatchData m = Example();
    m.version = version;
    EXPECT_EQ(m.IsCompatible(), std::string(version) == "1.97") << version;
  }
}

}  // namespace
}  // namespace lurk
