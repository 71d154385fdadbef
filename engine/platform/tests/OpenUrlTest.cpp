#include "engine/platform/OpenUrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lurk {
namespace {

class OpenUrlTest : public testing::Test {
 protected:
  void SetUp() override {
    SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override { SetUrlOpener(nullptr); }

  std::vector<std::string> opened;
};

TEST_F(OpenUrlTest, RefusesAnythingButHttpLinksAndSaysSo) {
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "--help",
                          "http://x/; rm -rf ~", "http://x/\x1b[2J", "mailto:a@b.c", ""}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(OpenUrl(url)) << url;
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("refused"), std::string::npos) << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << "control characters reach the terminal";
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(OpenUrlTest, HandsOnHttpAndHttpsLinksUnchanged) {
  EXPECT_TRUE(OpenUrl("https://example.org/Privacy?lang=pt"));
  EXPECT_TRUE(OpenUrl("http://example.org"));
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://example.org/Privacy?lang=pt", "http://example.org"}));
}

}  // namespace
}  // namespace lurk
