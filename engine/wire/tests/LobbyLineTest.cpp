/*
 * Pins the text form of lobby requests and answers by encoding values, decoding lines and
 * comparing the results. A request line holds a command number, the transaction id and a payload
 * whose shape depends on the command, with bars between them. Round trips show that decoding
 * undoes encoding, and tables of faulty lines show which error or partial result a decoder leaves.
 */
#include <gtest/gtest.h>

#include "engine/wire/LobbyRequest.h"
#include "engine/wire/LobbyResponse.h"

namespace lurk {
namespace {

// Sixteen letters and digits; this length is built into the columns expected in the table of bad
// requests.
const std::string ID = "aB3dE6gH9jK2mN5p";

std::vector<LobbyEntry> ExampleRecord() {
  return {LobbyEntry::String("Name", "ABC"),
          LobbyEntry::String("Address", "203.0.113.7"),
          LobbyEntry::String("Address Relay", "198.51.100.9"),
          LobbyEntry::Int("Port", 40000),
          LobbyEntry::Int("Port Relay", 8888),
          LobbyEntry::String("Version", "1.97"),
          LobbyEntry::Int("Horrific", 0),
          LobbyEntry::Int("Level", 1),
          LobbyEntry::String("internalIP", "192.168.1.20"),
          LobbyEntry::String("externalIP", "203.0.113.7")};
}

// Strings are written with type 0 and quoted, integers with type 1 and bare, in the order of the
// list. The 2 after the empty label is no entry count: ten entries follow it.
TEST(LobbyLine, CreateRequestOfTheMatchRecordIsByteExact) {
  LobbyRequest request;
  request.command = LobbyCommand::CREATE_MATCH;
  request.transactionId = ID;
  request.entries = ExampleRecord();
  EXPECT_EQ(EncodeLobbyRequest(request),
            "2|" + ID +
                "|\"\",2|0,Name,\"ABC\"|0,Address,\"203.0.113.7\"|0,Address Relay,\"198.51.100.9\"|"
                "1,Port,40000|1,Port Relay,8888|0,Version,\"1.97\"|1,Horrific,0|1,Level,1|"
                "0,internalIP,\"192.168.1.20\"|0,externalIP,\"203.0.113.7\"");
}

TEST(LobbyLine, RequestsSurviveEncodeAndDecode) {
  LobbyRequest create;
  create.command = LobbyCommand::CREATE_MATCH;
  create.transactionId = ID;
  create.label = "say \"hi\"";
  // The bar and comma sit inside quotes and must not split the line, and the backslash and quotes
  // must come back from their escapes.
  create.entries = {LobbyEntry::String("Name", "A \"quoted\" | name, with \\ and ~"),
                    LobbyEntry::String("Empty", ""), LobbyEntry::Int("Neg", -12),
                    LobbyEntry::Float("F", 0.25)};
  LobbyRequest destroy;
  destroy.command = LobbyCommand::DESTROY_MATCH;
  destroy.transactionId = ID;
  // This is 2^53 + 1, which a double cannot hold, so a match id that passed through floating point
  // would come back changed.
  destroy.matchId = 9007199254740993;
  LobbyRequest list;
  list.command = LobbyCommand::GET_MATCH_LIST;
  list.transactionId = ID;
  list.page = 3;
  list.perPage = 16;
  list.includeData = false;
  list.filters = {{LobbyEntry::String("Name", "x\"y"), LobbyFilterOp::EQUALS},
                  {LobbyEntry::Int("Level", 2), LobbyFilterOp::GREATER},
                  {LobbyEntry::Float("Rate", -1.5e3), LobbyFilterOp::LESS}};
  LobbyRequest join;
  join.command = LobbyCommand::JOIN_MATCH;
  join.transactionId = ID;
  join.rawPayload = "17";
  for (const LobbyRequest& request : {create, destroy, list, join}) {
    LobbyRequest decoded;
    std::string error;
    std::string line = EncodeLobbyRequest(request);
    ASSERT_TRUE(DecodeLobbyRequest(line, decoded, error)) << line << ": " << error;
    EXPECT_EQ(decoded, request) << line;
  }
}

TEST(LobbyLine, QuoteInsideStringIsWrittenWithBackslash) {
  EXPECT_EQ(EncodeLobbyEntry(LobbyEntry::String("Name", "A\"B")), "0,Name,\"A\\\"B\"");
  // A backslash at the end has to be doubled, or it would escape the closing quote and leave the
  // string open.
  EXPECT_EQ(EncodeLobbyEntry(LobbyEntry::String("Name", "A\\")), "0,Name,\"A\\\\\"");
}

TEST(LobbyLine, BadRequestLinesAreRefusedWithTheirColumn) {
  struct Case {
    std::string line;
    std::string error;
    // Whether the id was read before the fault: if so the request still carries it, even for the
    // unknown command 9.
    bool idKnown;
  };
  // With a one-digit command the id spans columns 3 to 18 and the payload starts at column 20. So
  // "0,10" ends at 23 and its missing comma is reported at 24, while the 2 in "0,10,2" stands at
  // 25. An error at the end of the line names the column after the last character.
  const Case cases[] = {
      {"", "column 1: expected a decimal integer", false},
      {"x|" + ID + "|0,10,1", "column 1", false},
      {"1|short|0,10,1", "column 3: expected a transaction id", false},
      {"1|" + ID + "!|0,10,1", "column 3: expected a transaction id", false},
      {"1|" + ID, "column 3: expected a transaction id", false},
      {"9|" + ID + "|", "unknown command 9", true},
      {"1|" + ID + "|0,10", "column 24: expected ','", true},
      {"1|" + ID + "|0,10,2", "column 25: number out of range", true},
      {"1|" + ID + "|-1,10,1", "column 20: number out of range", true},
      {"1|" + ID + "|0,10,1|", "column 27: expected a decimal integer", true},
      {"1|" + ID + "|0,10,1|0,Name,\"A\",9", "number out of range", true},
      {"1|" + ID + "|0,10,1|0,Name,\"A\"", "expected ','", true},
      {"1|" + ID + "|0,10,1trailing", "column 25: expected a decimal integer", true},
      {"2|" + ID + "|\"\",2|0,Name,\"ABC", "unterminated string", true},
      {"2|" + ID + "|\"\",2|0,Name,ABC", "expected '\"'", true},
      {"2|" + ID + "|\"\",2|0,Name,\"A\\nB\"", "unknown escape", true},
      {"2|" + ID + "|\"\",2|0,Name,\"A\tB\"", "control character", true},
      {"2|" + ID + "|\"\",2|1,Port,4x", "bad INT value", true},
      {"2|" + ID + "|\"\",2|1,Port,99999999999999999999", "bad INT value", true},
      {"2|" + ID + "|\"\",2|2,Rate,1e999", "bad FLOAT value", true},
      {"2|" + ID + "|\"\",2|2,Rate,nan", "bad FLOAT value", true},
      {"2|" + ID + "|\"\",2|3,Odd,1", "number out of range", true},
      {"2|" + ID + "|\"\",2|0,,\"A\"", "empty key", true},
      {"2|" + ID + "|\"\",2|0,Na\"me,\"A\"", "cannot carry", true},
      {"2|" + ID + "|\"\",2|0,Name,\"A\"x", "unexpected text", true},
      {"2|" + ID + "|\"\",2,", "unexpected text", true},
      {"3|" + ID + "|", "expected a decimal integer", true},
      {"3|" + ID + "|12|", "unexpected text", true},
      {"4|" + ID + "|raw\r\r", "a carriage return before the line end", true},  // would not come back
  };
  for (const Case& c : cases) {
    LobbyRequest request;
    std::string error;
    EXPECT_FALSE(DecodeLobbyRequest(c.line, request, error)) << c.line;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.line << " -> " << error;
    EXPECT_EQ(request.transactionId, c.idKnown ? ID : "") << c.line;
  }
}

TEST(LobbyLine, CarriageReturnBeforeTheLineEndIsTolerated) {
  LobbyRequest request;
  std::string error;
  ASSERT_TRUE(DecodeLobbyRequest("3|" + ID + "|42\r", request, error)) << error;
  EXPECT_EQ(request.matchId, 42);
}

TEST(LobbyLine, MatchListAnswersDecode) {
  std::vector<LobbyMatch> matches = {
      {5, "", {LobbyEntry::String("Name", "A|B\""), LobbyEntry::Int("Level", 2)}},
      {6, "x", {}},
      {7, "", {LobbyEntry::Float("Rate", 2.5)}}};
  std::string body = EncodeMatchList(matches, true);
  // After the label comes the number of entries that belong to the match: 5 has two, and 6 has
  // none, so match 7 follows at once. The bar inside the quoted name is not a separator.
  EXPECT_EQ(body, "5,\"\",2|0,Name,\"A|B\\\"\"|1,Level,2|6,\"x\",0|7,\"\",1|2,Rate,2.5");
  std::vector<LobbyMatch> decoded;
  std::string error;
  ASSERT_TRUE(DecodeMatchList(body, true, decoded, error)) << error;
  EXPECT_EQ(decoded, matches);

  std::string bare = EncodeMatchList(matches, false);
  EXPECT_EQ(bare, "5,\"\"|6,\"x\"|7,\"\"");
  // decoded still holds the three matches with their data from the decode above, so the empty data
  // below also shows that old results are replaced.
  ASSERT_TRUE(DecodeMatchList(bare, false, decoded, error)) << error;
  ASSERT_EQ(decoded.size(), 3u);
  EXPECT_TRUE(decoded[2].data.empty());

  ASSERT_TRUE(DecodeMatchList("", true, decoded, error));
  EXPECT_TRUE(decoded.empty());
}

TEST(LobbyLine, FaultyListAnswerKeepsTheMatchesBeforeTheFault) {
  // The number is how many matches must survive. In the third case match 6 has a bad integer and
  // only match 5 is kept; in the fourth both are complete and only the bar at the end is wrong, so
  // 2 remain.
  const std::pair<std::string, size_t> cases[] = {
      {"5,\"\",1|1,Level,2|6,\"\",2|0,Name,\"A\"", 1},  // second match has one entry of two
      {"5,\"\",1|1,Level,2|garbage", 1},
      {"5,\"\",0|6,\"\",1|1,Level,x", 1},
      {"5,\"\",1|1,Level,2|6,\"\",0|", 2},
      {"ERROR,NOT_FOUND", 0},
  };
  for (const auto& [body, complete] : cases) {
    std::vector<LobbyMatch> decoded;
    std::string error;
    EXPECT_FALSE(DecodeMatchList(body, true, decoded, error)) << body;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(decoded.size(), complete) << body;
  }
}

TEST(LobbyLine, CreateAnswersAndRefusals) {
  int64_t match = 0, client = 0;
  std::string error, code;
  ASSERT_TRUE(DecodeCreateAnswer(EncodeCreateAnswer(12, 3), match, client, error));
  EXPECT_EQ(match, 12);
  EXPECT_EQ(client, 3);
  for (std::string_view bad : {"", "12", "12,", "12,3,4", "a,3", "ERROR,LIMIT"}) {
    EXPECT_FALSE(DecodeCreateAnswer(bad, match, client, error)) << bad;
  }
  EXPECT_TRUE(IsLobbyRefusal(EncodeRefusal(LobbyRefusal::NOT_OWNER), code));
  EXPECT_EQ(code, "NOT_OWNER");
  EXPECT_FALSE(IsLobbyRefusal("12,3", code));

  std::string_view id, body;
  // id and body are views, so the line they are cut from is kept in a named string; a temporary
  // would be gone before the checks. The carriage return at the end must not reach body.
  const std::string answer = ID + "|5,1\r";
  ASSERT_TRUE(SplitLobbyAnswer(answer, id, body));
  EXPECT_EQ(id, ID);
  EXPECT_EQ(body, "5,1");
  EXPECT_FALSE(SplitLobbyAnswer("no bar here", id, body));
}

}  // namespace
}  // namespace lurk
