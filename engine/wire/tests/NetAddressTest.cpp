/*
 * Checks how addresses are picked out of free text, and how host and port pairs are split and
 * filtered.
 */
#include <gtest/gtest.h>

#include "engine/wire/NetAddress.h"

namespace lurk {
namespace {

TEST(NetAddress, FirstDottedQuadInText) {
  // A run with too many parts or digits is refused as a whole, so "1.2.3.4.5" gives nothing and
  // not its first four numbers; a letter before the quad or a single dot after it does no harm.
  const std::pair<std::string, std::string> cases[] = {
      {"203.0.113.7", "203.0.113.7"},
      {"Current IP Address: 198.51.100.23\n", "198.51.100.23"},
      {"<body>0.0.0.0 then 1.2.3.4</body>", "0.0.0.0"},
      {"[::ffff:10.1.2.3]:7777", "10.1.2.3"},
      {"end of sentence 8.8.4.4.", "8.8.4.4"},
      {"256.1.1.1", ""},
      {"1.2.3.999 is not, 10.0.0.1 is", "10.0.0.1"},
      {"1234.5.6.7", ""},
      {"1.2.3.4.5", ""},
      {"1.2.3", ""},
      {"1..2.3.4", ""},
      {"v1.2.3.4", "1.2.3.4"},
      {"", ""},
  };
  for (const auto& [text, quad] : cases) EXPECT_EQ(FirstDottedQuad(text), quad) << text;
}

TEST(NetAddress, DottedQuadsAndHostPorts) {
  EXPECT_TRUE(IsDottedQuad("255.255.255.255"));
  EXPECT_FALSE(IsDottedQuad("255.255.255.256"));
  EXPECT_FALSE(IsDottedQuad("1.2.3.4 "));
  EXPECT_FALSE(IsDottedQuad("1.2.3.0004"));

  EXPECT_EQ(ParseHostPort("relay.example:7481"), (HostPort{"relay.example", 7481}));
  for (std::string_view bad : {"relay", "relay:", ":7481", "relay:0", "relay:65536", "relay:7x",
                               "a:b:7481", "relay:-1"}) {
    EXPECT_FALSE(ParseHostPort(bad)) << bad;
  }
  // Entries that do not parse are dropped and the rest keep their order.
  EXPECT_EQ(UsableRelays({"a:1", "noport", "", "b:x", "c:3"}),
            (std::vector<HostPort>{{"a", 1}, {"c", 3}}));
  EXPECT_TRUE(UsableRelays({}).empty());
}

}  // namespace
}  // namespace lurk
