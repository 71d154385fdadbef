#include "engine/platform/Url.h"

#include <gtest/gtest.h>

namespace lurk {
namespace {

TEST(UrlTest, ReadsHttpAndHttpsAddresses) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* host;
    int port;
    const char* target;
  };
  const Case cases[] = {
      {"http://example.org", "http", "example.org", 80, "/"},
      {"HTTPS://Example.ORG/Privacy", "https", "example.org", 443, "/Privacy"},
      {"http://127.0.0.1:8080/status", "http", "127.0.0.1", 8080, "/status"},
      {"http://host:1/a/b?x=1&y=2#top", "http", "host", 1, "/a/b?x=1&y=2"},
      {"http://host?q", "http", "host", 80, "/?q"},
      {"http://[::1]:65535/", "http", "::1", 65535, "/"},
      {"https://[2001:db8::1]/p", "https", "2001:db8::1", 443, "/p"},
  };
  for (const Case& c : cases) {
    std::optional<Url> url = ParseUrl(c.text);
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->scheme, c.scheme) << c.text;
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->port, c.port) << c.text;
    EXPECT_EQ(url->target, c.target) << c.text;
  }
}

TEST(UrlTest, RefusesEverythingElse) {
  const char* refused[] = {
      "",
      "example.org",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://example.org/",
      "http:/example.org",
      "http://",
      "http:///path",
      "http://:80/",
      "http://host:/",
      "http://host:0/",
      "http://host:65536/",
      "http://host:80x/",
      "http://host:-1/",
      "http://user:pass@host/",
      "http://good.example@evil.example/",
      "http://exa mple.org/",
      "http://example.org/a b",
      "http://example.org/\n",
      "http://example.org/\x1b[2J",
      "http://ex\xc3\xa4mple.org/",
      "http://-host/",
      "http://host_name/",
      "http://[::1/",
      "http://[::1]x/",
      "http://[zz::1]/",
      "http://[127.0.0.1]/",
  };
  for (const char* text : refused) {
    EXPECT_FALSE(ParseUrl(text)) << text;
  }
}

}  // namespace
}  // namespace lurk
