/*
 * Checks that a recorded run survives being written to text and parsed again, and that the parser
 * turns down altered text. One sample run feeds both tests: the first writes it, parses it and
 * compares fields, then writes the parsed copy again and compares the texts; the second edits the
 * written text in one place per case and checks the error and the untouched output.
 */
#include "apps/lurk/Replay.h"

#include <gtest/gtest.h>

namespace lurk {
namespace {

InputEvent Event(InputEvent::Type type) {
  InputEvent e;
  e.type = type;
  return e;
}

// A run that uses every kind of line the file has.
Replay SampleReplay() {
  Replay r;
  r.build = "b1";
  r.level = "hospital";
  // Larger than 32 bits can hold (4294967295), so a seed narrowed on the way would not compare
  // equal.
  r.seed = 1234567890123ull;
  r.frames = 3;
  r.device = {"handheld", "Linux", 8, 15872, 2400, 1080, 120};
  r.language = "zh-TW";
  r.screenWidth = 800;
  r.screenHeight = 600;
  r.noMonster = true;
  r.autoplay = "card";
  // The second entry puts quotes, a newline, a tab, a backslash and a control byte into key and
  // text, which must not break the line they are written on.
  r.prefs = {{"Look Sensitivity", true, -7, ""}, {"Host \"Address\"\n", false, 0, "a\tb\\c\x01"}};
  // One step for each of the three frames; a count that differs from the steps is refused, as the
  // "frames 9" case below shows.
  r.frameDts = {0.016666668f, 0.1f, 1e-3f};
  InputEvent key = Event(InputEvent::Type::KeyDown);
  key.key = KeyCode::Mouse1;
  InputEvent motion = Event(InputEvent::Type::MouseMotion);
  motion.x = 640.25f, motion.y = 0.1f, motion.dx = -3.3f, motion.dy = 1e-7f;
  InputEvent text = Event(InputEvent::Type::Text);
  text.text = "say \"hi\" # not a comment";
  InputEvent lift = Event(InputEvent::Type::TouchUp);
  lift.finger = 3;
  lift.hasPosition = false;
  InputEvent axis = Event(InputEvent::Type::Axis);
  axis.name = "Mouse X";
  axis.value = -0.333333343f;
  // Each event is paired with its frame number. Frames hold two events each, so order within a
  // frame has to survive too.
  r.events = {{1, key}, {1, motion}, {2, text}, {2, lift}, {3, axis}, {3, Event(InputEvent::Type::Quit)}};
  TapedAnswer answer;
  answer.frame = 2;
  answer.request = 0;
  answer.response.status = 200;
  answer.response.seconds = 0.0123;
  answer.response.body = "{\n  \"version\": \"1.97\"\n}";
  r.webAnswers = {answer};
  return r;
}

// The build passed here must equal the sample's, and "r.txt" is the name that the expected
// messages begin with.
bool Read(const std::string& text, Replay& out, std::string& error) {
  return ParseReplay(text, "r.txt", "b1", InputBindings::Defaults(), out, error);
}

TEST(ReplayTest, AWrittenRunReadsBackExactly) {
  const Replay r = SampleReplay();
  const std::string text = WriteReplay(r);
  Replay back;
  std::string error;
  ASSERT_TRUE(Read(text, back, error)) << error << "\n" << text;
  EXPECT_EQ(back.level, "hospital");
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_EQ(back.frames, 3);
  EXPECT_EQ(back.device.type, "handheld");
  EXPECT_EQ(back.device.refreshRate, 120);
  EXPECT_EQ(back.language, "zh-TW");
  EXPECT_EQ(back.screenWidth, 800);
  EXPECT_TRUE(back.noMonster);
  EXPECT_EQ(back.autoplay, "card");
  ASSERT_EQ(back.prefs.size(), 2u);
  EXPECT_EQ(back.prefs[0].number, -7);
  EXPECT_EQ(back.prefs[1].key, r.prefs[1].key);
  EXPECT_EQ(back.prefs[1].text, r.prefs[1].text);
  EXPECT_EQ(back.frameDts, r.frameDts) << "steps come back bit for bit";
  ASSERT_EQ(back.webAnswers.size(), 1u);
  EXPECT_EQ(back.webAnswers[0].response.body, r.webAnswers[0].response.body);
  EXPECT_EQ(back.webAnswers[0].frame, 2);
  // Writing what was read gives the same file: every event came back exactly.
  EXPECT_EQ(WriteReplay(back), text);
  // Stops the test on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(back.events.size(), r.events.size());
  EXPECT_EQ(back.events[1].event.dx, -3.3f);
  EXPECT_EQ(back.events[2].event.text, r.events[2].event.text);
  EXPECT_FALSE(back.events[3].event.hasPosition);
}

TEST(ReplayTest, RefusesOtherBuildsDamageAndBadLinesWithOneLine) {
  const std::string good = WriteReplay(SampleReplay());
  // Cuts the text at its last "end " and appends a fresh check sum, so an edited file gets past
  // that check and is refused for the edit itself.
  const auto resum = [](std::string text) {
    text = text.substr(0, text.rfind("end ") );
    return text + "end " + ReplayCheckSum(text) + "\n";
  };
  // Changes the first match only. The searched text must occur in the sample, since replace throws
  // on the npos of a failed find.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return resum(text);
  };
  struct Case {
    std::string text;
    std::string message;
  };
  // The halved text and the "seed 13" case skip the new check sum on purpose: there the damage
  // itself must be noticed.
  const Case cases[] = {
      {"", "r.txt: not a replay"},
      {"{\"json\": 1}", "r.txt: not a replay"},
      {replaced("build b1", "build b2"), "r.txt: recorded by another build of the game (b2); this is build b1"},
      {good.substr(0, good.size() / 2), "r.txt: damaged: it has no end line"},
      {std::string(good).replace(good.find("seed 12"), 7, "seed 13"), "r.txt: damaged: its check sum does not match"},
      {replaced("frames 3", "frames x"), "r.txt:5: a bad frame count"},
      {replaced("frame 1 dt", "frame 2 dt"), "r.txt:13: frame steps out of order"},
      {replaced("frame 1 key down Mouse1", "frame 1 key down Nope"), "r.txt:14: unknown key 'Nope'"},
      {replaced("options", "colours"), "r.txt:9: an unknown line \"colours\""},
      {replaced("frame 3 dt 0.001", "frame 3 dt 0"), "r.txt:"},
      {replaced("frames 3", "frames 9"), "r.txt: damaged: 9 frames but steps for only 3"},
      {replaced("seed 1234567890123\n", ""), "r.txt: damaged: its header lacks"},
  };
  for (const Case& c : cases) {
    Replay out;
    // A marker that shows whether a failed parse wrote to its output.
    out.level = "untouched";
    std::string error;
    EXPECT_FALSE(Read(c.text, out, error)) << c.message;
    // Searching backwards from position 0 matches only at the start, so an expected message may be
    // just a prefix, such as "r.txt:".
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
    EXPECT_EQ(out.level, "untouched") << "a refused file changes nothing";
  }
}

}  // namespace
}  // namespace lurk
