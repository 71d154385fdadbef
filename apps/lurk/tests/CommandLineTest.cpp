/*
 * Checks ParseCommandLine from argument list to filled CommandLine, without starting the game. One
 * test reads values back from a long valid line, one feeds it lines it must refuse, and one covers
 * which options may accompany a replay.
 */
#include <gtest/gtest.h>

#include "apps/lurk/CommandLine.h"

namespace lurk {
namespace {

TEST(CommandLineTest, ParsesEveryOption) {
  CommandLine c;
  std::string error;
  // ASSERT stops the test here, since the checks below mean nothing after a failed parse.
  ASSERT_TRUE(ParseCommandLine({"--level", "hospital", "--headless", "--frames", "120", "--fixed-dt", "0.02",
                                "--seed", "7", "--pref", "Hard Mode=1", "--pref", "Host Address=a=b", "--lang",
                                "ru", "--device", "handheld", "--prefs-dir", "/tmp/p", "--dump-state", "s.json",
                                "--trace", "t.jsonl", "--trace-every", "25", "--status-url", "http://127.0.0.1:9",
                                "--status-url", "https://status.example:8443", "--autoplay-route", "card", "--no-monster"},
                               c, error))
      << error;
  EXPECT_EQ(c.level, "hospital");
  EXPECT_TRUE(c.headless);
  EXPECT_EQ(c.frames, 120);
  EXPECT_FLOAT_EQ(c.fixedDt, 0.02f);
  EXPECT_EQ(c.seed, 7u);
  ASSERT_EQ(c.prefs.size(), 2u);
  // The outer parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(c.prefs[0], (std::pair<std::string, std::string>{"Hard Mode", "1"}));
  // A preference splits at its first equals sign, so "Host Address=a=b" keeps "a=b" as its value.
  EXPECT_EQ(c.prefs[1].second, "a=b");
  EXPECT_EQ(c.device, "handheld");
  EXPECT_EQ(c.trace, "t.jsonl");
  EXPECT_EQ(c.traceEvery, 25);
  EXPECT_EQ(c.statusUrl, "https://status.example:8443") << "the last one given wins";
  EXPECT_TRUE(c.autoplay) << "a route implies the bot";
  EXPECT_EQ(c.autoplayRoute, "card");
  EXPECT_TRUE(c.noMonster);
}

TEST(CommandLineTest, RefusesBadOptionsWithOneLine) {
  // Besides missing and out-of-range values, the rows hold text that is not valid UTF-8 (\xc0\xaf
  // is an overlong form) and pairs that exclude each other, such as --replay with --seed, which
  // the replay file supplies itself.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--frames"}, {"--frames", "-3"}, {"--frames", "12x"}, {"--fixed-dt", "0"},
      {"--fixed-dt", "nan"}, {"--device", "phone"}, {"--pref", "=1"}, {"--pref", "novalue"},
      {"--pref", "Name=\xff\xfe"}, {"--pref", "\xc0\xaf=1"},
      {"--seed", "-1"}, {"--level", "a", "--scene", "b.json"}, {"--width", "0"}, {"--trace-every", "0"},
      {"--status-url", "ftp://status.example"}, {"--status-url", "127.0.0.1:7482"}, {"--autoplay-route", "fast"},
      {"--replay", "r.txt", "--level", "farm"}, {"--replay", "r.txt", "--seed", "3"}, {"--record", "a", "--replay", "b"},
      {"--replay"}};
  for (const auto& args : bad) {
    // A fresh CommandLine for each row keeps one row's options from causing the next row's
    // refusal.
    CommandLine c;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, c, error)) << args[0];
    EXPECT_FALSE(error.empty());
    // main adds the line end itself when it prints the error.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(CommandLineTest, AReplayTakesOnlyHowItIsShownAndKept) {
  CommandLine c;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--replay", "r.txt", "--headless", "--dump-state", "d.json", "--screenshot", "s.png",
                                "--trace", "t.jsonl", "--trace-every", "5"},
                               c, error))
      << error;
  EXPECT_EQ(c.replay, "r.txt");
  // A second CommandLine is needed because the first already holds a replay, and --record is
  // refused beside one.
  CommandLine recorded;
  ASSERT_TRUE(ParseCommandLine({"--level", "hospital", "--record", "run.txt"}, recorded, error)) << error;
  EXPECT_EQ(recorded.record, "run.txt");
}

}  // namespace
}  // namespace lurk
