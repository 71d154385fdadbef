/*
 * Tests reading the status record from JSON, its round trip through ToJSON, and the version and
 * port rules. Tables pair an input with part of the expected error text, or with the expected
 * value.
 */
#include <gtest/gtest.h>

#include "engine/wire/ServerInfo.h"

namespace lurk {
namespace {

TEST(ServerInfo, ReadsEveryKeyAndKeepsEmptyValuesForAbsentOnes) {
  ServerInfo info;
  std::string error;
  ASSERT_TRUE(ServerInfo::CreateFromJSON(R"({
    "servers": ["127.0.0.1:7481", "relay2:9000"], "reflector": "127.0.0.1:7482/address",
    "matchmaker": "lobby.example:7480", "version": "1.97", "maintenance": true,
    "youtube": "https://y", "facebook": "https://f", "twitter": "https://t", "extra": [1, {}]
  })", info, error)) << error;
  EXPECT_EQ(info.servers, (std::vector<std::string>{"127.0.0.1:7481", "relay2:9000"}));
  EXPECT_EQ(info.reflector, "127.0.0.1:7482/address");
  EXPECT_EQ(info.MatchmakerHost(), "lobby.example");
  EXPECT_EQ(info.MatchmakerPort(), 7480);
  EXPECT_TRUE(info.maintenance);
  EXPECT_EQ(info.twitter, "https://t");

  ServerInfo again;
  ASSERT_TRUE(ServerInfo::CreateFromJSON(info.ToJSON(), again, error)) << error;
  EXPECT_EQ(again, info);

  // info still holds the full record, so equality with a fresh one shows that a successful read
  // replaces the whole record and does not merge into it.
  ASSERT_TRUE(ServerInfo::CreateFromJSON(R"({"version": null})", info, error)) << error;
  EXPECT_EQ(info, ServerInfo{});
}

TEST(ServerInfo, BadRecordsAreRefusedWithAReason) {
  // The 100 nested brackets are well-formed JSON and fail only for passing 32 levels. The byte
  // 0xff fails because it is not UTF-8. The spaces are one byte over the limit, and the expected
  // reason shows that size is checked before syntax.
  const std::pair<std::string, std::string> cases[] = {
      {"", "syntax error"},
      {"{\"version\": \"1.97\",\n \"servers\": [}", "line 2"},
      {"[1, 2]", "must be a JSON object"},
      {R"({"servers": "a:1"})", "\"servers\" must be an array"},
      {R"({"servers": ["a:1", 2]})", "\"servers\" must be an array"},
      {R"({"maintenance": "no"})", "\"maintenance\" must be"},
      {R"({"version": 1.97})", "\"version\" must be a string"},
      {R"({"matchmaker": {}})", "\"matchmaker\" must be a string"},
      {std::string(100, '[') + std::string(100, ']'), "nesting deeper"},
      {"{\"version\": \"1.\xff\"}", "syntax error"},
      {std::string(SERVER_INFO_MAX_BYTES + 1, ' '), "larger than"},
  };
  for (const auto& [json, reason] : cases) {
    ServerInfo info;
    // A marker value: the check at the end of the loop shows that a refused record leaves the
    // caller's untouched.
    info.version = "kept";
    std::string error;
    EXPECT_FALSE(ServerInfo::CreateFromJSON(json, info, error)) << json.substr(0, 40);
    EXPECT_NE(error.find(reason), std::string::npos) << json.substr(0, 40) << " -> " << error;
    EXPECT_EQ(info.version, "kept");
  }
}

TEST(ServerInfo, VersionRuleComparesDigitsWithoutDots) {
  struct Case {
    const char* oldestAllowed;
    std::optional<bool> outdated;
  };
  // The build is 1.97, so 197 is compared with each row: "1.98" is 198 and outdates it, "1.9" is
  // 19 and does not, "1.100" is 1100 and does. The long run of nines exceeds int64_t and gives no
  // answer.
  const Case cases[] = {{"1.98", true},     {"1.97", false},       {"1.9", false},
                        {"2.0", false},     {"1.100", true},       {"", std::nullopt},
                        {"1.9a", std::nullopt}, {"99999999999999999999", std::nullopt}};
  for (const Case& c : cases) {
    ServerInfo info;
    info.version = c.oldestAllowed;
    EXPECT_EQ(info.Outdates("1.97"), c.outdated) << c.oldestAllowed;
  }
}

TEST(ServerInfo, MatchmakerPortOnlyWhenExactlyHostAndPort) {
  const std::pair<std::string, std::optional<uint16_t>> cases[] = {
      {"lobby", std::nullopt},   {"lobby:7480", 7480},   {"lobby:", std::nullopt},
      {"lobby:x", std::nullopt}, {"a:1:2", std::nullopt}, {"lobby:70000", std::nullopt}};
  for (const auto& [matchmaker, port] : cases) {
    ServerInfo info;
    info.matchmaker = matchmaker;
    EXPECT_EQ(info.MatchmakerPort(), port) << matchmaker;
    EXPECT_EQ(info.MatchmakerHost(), matchmaker.substr(0, matchmaker.find(':')));
  }
}

}  // namespace
}  // namespace lurk
