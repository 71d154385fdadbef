/*
 * Pins down how a match record is turned into lobby entries and back, and which records a joiner
 * may act on. The checks come in layers: FromData looks at keys and value types, IsCompatible at
 * the version, and IsUsable at the values themselves. Most tests start from the one valid record
 * of Example and change it, so a failure points at that change. The last test covers the rule for
 * typed names.
 */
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
  // The text fixes the order of the entries as well as their form: 0 stands before string values
  // and 1 before integers, and the Horrific flag travels as an integer.
  EXPECT_EQ(EncodeLobbyRequest(create),
            "2|abcdefghijklmnop|\"\",2|0,Name,\"ABC\"|0,Address,\"203.0.113.7\"|0,Address Relay,\"198.51.100.9\"|"
            "1,Port,40000|1,Port Relay,8888|0,Version,\"1.97\"|1,Horrific,0|1,Level,1");

  std::string error;
  EXPECT_EQ(MatchData::FromData(m.ToData(), error), m) << error;
  // The name has a space and quotes, which the usability rules refuse, yet it must come back
  // unchanged: the conversion does not judge values.
  m.name = "~SAY \"HI\"";
  m.address.clear();
  m.port = 0;
  m.horrificMode = true;
  m.levelId = 3;
  EXPECT_EQ(MatchData::FromData(m.ToData(), error), m) << error;
}

TEST(MatchData, MissingOrMistypedKeysAreErrors) {
  // Returns the example's entries with the one under key swapped out. A replacement with a
  // different key, as in the first case, leaves the original key missing.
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
  // An integer other than 0 or 1 has the right type, so the record is read and the flag is merely
  // false.
  std::optional<MatchData> odd = MatchData::FromData(with("Horrific", LobbyEntry::Int("Horrific", 2)), error);
  ASSERT_TRUE(odd);
  EXPECT_FALSE(odd->horrificMode) << "true exactly when 1";
}

TEST(MatchData, OnlyThisVersionIsCompatible) {
  // The version has to match exactly: 1.9 and 197 are close to 1.97 but are refused, and so is an
  // empty one.
  for (const char* version : {"1.97", "1.98", "1.9", "197", ""}) {
    MatchData m = Example();
    m.version = version;
    EXPECT_EQ(m.IsCompatible(), std::string(version) == "1.97") << version;
  }
}


// A record from the lobby is outside input: each field a joiner would use is checked first.
TEST(MatchData, RecordsOutsideTheRulesAreNotUsable) {
  struct Case {
    const char* what;
    void (*change)(MatchData&);
    bool usable;
  };
  // The valid rows mark the edges of the rules: no name, the reversed prefix before a name, and
  // port 0 with no address all pass. The refused rows step just past a limit, such as 65536 for a
  // port, 256 in an address or 17 letters in a name.
  const Case cases[] = {
      {"the example", [](MatchData&) {}, true},
      {"a random match (no name)", [](MatchData& m) { m.name = ""; }, true},
      {"the reversed name", [](MatchData& m) { m.name = "~ABC"; }, true},
      {"an announcement: port 0, no address", [](MatchData& m) { m.port = 0; m.address = ""; }, true},
      {"a relay by host name", [](MatchData& m) { m.addressRelay = "relay-2.example"; }, true},
      {"level 0", [](MatchData& m) { m.levelId = 0; }, false},
      {"level 4", [](MatchData& m) { m.levelId = 4; }, false},
      {"port 65536", [](MatchData& m) { m.port = 65536; }, false},
      {"negative port", [](MatchData& m) { m.port = -1; }, false},
      {"relay port 0", [](MatchData& m) { m.portRelay = 0; }, false},
      {"no relay", [](MatchData& m) { m.addressRelay = ""; }, false},
      {"relay with a path", [](MatchData& m) { m.addressRelay = "198.51.100.9/x"; }, false},
      {"address not a dotted quad", [](MatchData& m) { m.address = "example.org"; }, false},
      {"address past 255", [](MatchData& m) { m.address = "203.0.113.256"; }, false},
      {"lower-case name", [](MatchData& m) { m.name = "abc"; }, false},
      {"name of 17", [](MatchData& m) { m.name = "ABCDEFGHIJKLMNOPQ"; }, false},
      {"name with a space", [](MatchData& m) { m.name = "A B"; }, false},
      {"a lone reversed prefix", [](MatchData& m) { m.name = "~"; }, false},
  };
  for (const Case& c : cases) {
    MatchData m = Example();
    c.change(m);
    std::string why;
    EXPECT_EQ(m.IsUsable(why), c.usable) << c.what << ": " << why;
    // A reason is given exactly when the record is refused; RandomClientJoiner passes it on to the
    // refusal count.
    EXPECT_EQ(why.empty(), c.usable) << c.what;
  }
}

TEST(MatchName, LettersAndDigitsInUpperCaseAtMostSixteen) {
  EXPECT_EQ(MatchName::Clean("ab-1"), "AB1");
  EXPECT_EQ(MatchName::Clean("Ward 7!"), "WARD7");
  // Both bytes of each accented letter are dropped, and the plain t between them is kept and
  // raised to T.
  EXPECT_EQ(MatchName::Clean("\xc3\xa9t\xc3\xa9"), "T") << "no letters outside ASCII";
  // Twenty letters go in and the cut falls after P, the sixteenth.
  EXPECT_EQ(MatchName::Clean("abcdefghijklmnopqrst"), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(MatchName::ValidateChar('z'), 'Z');
  // A refused character comes back as zero. The name fields use this same check, so the reversed
  // prefix cannot come from typing.
  EXPECT_EQ(MatchName::ValidateChar('~'), '\0');
  EXPECT_TRUE(MatchName::IsValid("ABC123"));
  EXPECT_FALSE(MatchName::IsValid(""));
  EXPECT_FALSE(MatchName::IsValid("abc"));
}

}  // namespace
}  // namespace lurk
