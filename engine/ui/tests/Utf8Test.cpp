#include "engine/ui/Utf8.h"

#include <gtest/gtest.h>

namespace lurk {
namespace {

TEST(Utf8, DecodesValidTextAndReplacesEachBadByte) {
  const struct {
    std::string input;
    std::u32string expected;
  } cases[] = {
      {"abc", U"abc"},
      {"\xD0\x9F\xD1\x80\xD0\xB8", U"\u041F\u0440\u0438"},  // Cyrillic
      {"\xE4\xBD\xA0\xE5\xA5\xBD", U"\u4F60\u597D"},        // Chinese
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\xFFz", U"a\uFFFDz"},                    // byte that never starts a sequence
      {"\xC3", U"\uFFFD"},                        // truncated at the end
      {"\xE4\xBD" "a", U"\uFFFD\uFFFDa"},         // truncated before ASCII
      {"\xC0\xAF", U"\uFFFD\uFFFD"},              // overlong slash
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},    // surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeUtf8(c.input), c.expected) << c.input;
  }
}

TEST(Utf8, EncodingRoundTrips) {
  const std::u32string text = U"A\u00E9\u0416\u4E2D\U0001F600";
  EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
  EXPECT_EQ(EncodeUtf8(U"\u0416"), "\xD0\x96");
}

}  // namespace
}  // namespace lurk
