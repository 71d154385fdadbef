/*
 * Feeds hand-made web responses to the menu's status reader and checks the resulting status,
 * links, status line and error output. No server is needed, because the tests call
 * ReadStatusAnswer directly. The last test drives the waiting text's animation through simulated
 * time instead.
 */
#include <gtest/gtest.h>

#include "engine/wire/ServerInfo.h"
#include "game/ui/tests/StatusFixture.h"

namespace lurk {
namespace {

constexpr const char* GOOD_RECORD =
    R"({"servers": ["127.0.0.1:7481"], "reflector": "127.0.0.1:7482/address", "matchmaker": "127.0.0.1:7480",
        "version": "1.97", "maintenance": false, "youtube": "https://video.example/lurk"})";

WebResponse Answer(int status, std::string body) {
  WebResponse r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

TEST_F(StatusTest, BadRecordsAreRefusedWithAMessageAndChangeNothingButTheStatus) {
  MainMenuManager* menu = BuildMenu("http://127.0.0.1:1");
  Frames(1);
  menu->ReadStatusAnswer(Answer(200, GOOD_RECORD));
  ASSERT_EQ(menu->IsServerAvailable, MainMenuManager::ServerStatus::AVAILABLE);
  EXPECT_EQ(statusLine->text, "");

  // The cases fail at different stages: broken JSON, a version of the wrong type, a version that
  // is no number, a missing matchmaker, an HTTP error despite a good body, and a body one byte
  // over the limit.
  const struct {
    int status;
    std::string body;
    const char* message;
  } cases[] = {
      {200, "{ \"version\": ", "line 1"},
      {200, R"({"version": 197})", "version"},
      {200, R"({"matchmaker": "127.0.0.1:7480", "version": "one"})", "not a version number"},
      {200, R"({"version": "1.97"})", "matchmaker"},
      {500, GOOD_RECORD, "HTTP status 500"},
      {200, std::string(SERVER_INFO_MAX_BYTES + 1, ' '), "larger than"},
  };
  for (const auto& c : cases) {
    // Going back to AVAILABLE before each case proves that this case, not the one before it,
    // caused NO_INTERNET.
    menu->ReadStatusAnswer(Answer(200, GOOD_RECORD));
    testing::internal::CaptureStderr();
    menu->ReadStatusAnswer(Answer(c.status, c.body));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(menu->IsServerAvailable, MainMenuManager::ServerStatus::NO_INTERNET) << c.message;
    EXPECT_NE(err.find("refused"), std::string::npos) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(menu->youtubeLink(), "https://video.example/lurk") << "the last good record's links stay";
  }
  EXPECT_EQ(statusLine->text, "No internet connection.");

  // No answer at all leaves the status as it was.
  menu->ReadStatusAnswer(Answer(200, GOOD_RECORD));
  // Only the error text is set, which marks a request that got no reply, unlike the 500 case,
  // where a reply came and was refused.
  WebResponse failed;
  failed.error = "connection refused";
  testing::internal::CaptureStderr();
  menu->ReadStatusAnswer(failed);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(menu->IsServerAvailable, MainMenuManager::ServerStatus::AVAILABLE);
}

TEST_F(StatusTest, OnlyHttpLinksOfTheRecordAreKept) {
  MainMenuManager* menu = BuildMenu("http://127.0.0.1:1");
  Frames(1);
  testing::internal::CaptureStderr();
  menu->ReadStatusAnswer(Answer(200, R"json({"matchmaker": "127.0.0.1", "version": "1.97", "youtube": "file:///etc/passwd",
      "facebook": "https://social.example/lurk", "twitter": "javascript:alert(1)"})json"));
  const std::string err = testing::internal::GetCapturedStderr();
  // A link with another scheme is dropped by itself: the record still counts and its https link is
  // kept.
  EXPECT_EQ(menu->IsServerAvailable, MainMenuManager::ServerStatus::AVAILABLE);
  EXPECT_EQ(menu->youtubeLink(), "");
  EXPECT_EQ(menu->facebookLink(), "https://social.example/lurk");
  EXPECT_EQ(menu->twitterLink(), "");
  EXPECT_NE(err.find("\"youtube\" is not an http or https link"), std::string::npos) << err;
}

TEST_F(StatusTest, LoaderDotsRunWhileTheWaitingPanelShowsAndThenRestoreTheText) {
  MainMenuManager* menu = BuildMenu("http://127.0.0.1:1");
  menu->loadingUpdateSpeed = 0.5f;
  auto* label = Make<Label>("Waiting");
  label->text = "Waiting for second player";
  auto* panel = Make<CanvasGroup>("Waiting Panel");
  menu->StartRoutine(menu->AnimateLoader(label, panel));
  // True before any frame has run, since the routine sets the flag as soon as it starts.
  EXPECT_TRUE(menu->AnimatingLoader);
  Frames(2);
  EXPECT_EQ(label->text, "Waiting for second player.");
  Run(0.5f);
  EXPECT_EQ(label->text, "Waiting for second player..");
  // One second is two steps of 0.5 s, enough for the count to wrap from two dots back to one.
  Run(1);
  EXPECT_EQ(label->text, "Waiting for second player.");
  panel->alpha = 0;
  // The routine sees the hidden panel at its next step, so the text returns after up to 0.5 s.
  Run(0.5f);
  EXPECT_EQ(label->text, "Waiting for second player");
  EXPECT_FALSE(menu->AnimatingLoader);
}

}  // namespace
}  // namespace lurk
