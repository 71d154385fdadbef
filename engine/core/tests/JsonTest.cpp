/*
 * Checks that ParseJson returns decoded values with their source positions, and refuses malformed
 * text with a message.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.h"

namespace lurk {
namespace {

TEST(JsonTest, ParsesValuesWithPositions) {
  JsonValue v;
  JsonError e;
  ASSERT_TRUE(ParseJson("{\n  \"a\": [1, -2.5e1, true, null],\n  \"s\": \"x\\n\\u00e9\\ud83d\\ude00\"\n}", v, e)) << e.message;
  const JsonValue* a = v.Find("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->line, 2);
  // Counted from 1: two spaces, "a" in quotes, the colon and a space put the bracket at column 8.
  EXPECT_EQ(a->column, 8);
  EXPECT_EQ(a->items[1].number, -25);
  // The surrogate pair joins into one code point, U+1F600, stored as four UTF-8 bytes.
  EXPECT_EQ(v.Find("s")->string, "x\n\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(JsonTest, RefusesMalformedInput) {
  const char* bad[] = {"", "{", "[1,]", "{\"a\":1,\"a\":2}", "\"\\x\"", "01x", "[1] 2", "\"\\ud800\"", "1e999",
                       "{\"a\" 1}", "\"tab\there\""};
  for (const char* text : bad) {
    JsonValue v;
    JsonError e;
    EXPECT_FALSE(ParseJson(text, v, e)) << text;
    EXPECT_FALSE(e.message.empty());
  }
  std::string deep(1000, '[');
  JsonValue v;
  JsonError e;
  EXPECT_FALSE(ParseJson(deep, v, e));
}

}  // namespace
}  // namespace lurk
