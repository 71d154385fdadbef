/*
 * Converts a recorded run to and from a line-based text file, and finds the id of the running
 * build. WriteReplay puts out a header, a "begin" line, the frame-by-frame records and a closing
 * check sum. ParseReplay checks the first line, build and sum before it splits lines into words;
 * ReplayReader stores header values, frame steps and web answers, while input events go on to
 * InputTimeline. Writer and reader must change together: each quoting rule, word count and range
 * on one side relies on the other.
 */
#include "apps/lurk/Replay.h"

#include <link.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/lurk/CommandLine.h"

namespace lurk {

namespace {

// WriteReplay puts this on the first line and ParseReplay demands it there, so changing it makes
// existing files unreadable.
constexpr const char* REPLAY_MAGIC = "lurk replay 1";

// Undone by SplitReplayLine. Line breaks must be escaped because the file is read line by line.
// The loop uses unsigned char so that bytes from 0x80 up, as in UTF-8 text, don't turn negative
// and count as control characters; byte 7 becomes \x07.
std::string QuoteText(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02x", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// 17 significant digits are enough to get the same double back, so a replayed step equals the
// recorded one. The float 0.1 is written as 0.10000000149011612.
std::string FloatText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The words of a header or web line: bare words and quoted strings.
bool SplitReplayLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    // A bare word runs to the next space, and a quote inside it is an ordinary character.
    if (line[i] != '"') {
      const std::size_t end = line.find(' ', i);
      words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
      i = end == std::string::npos ? line.size() : end;
      continue;
    }
    std::string word;
    // Tells a finished word from a line that ran out, and lets "" count as an empty word.
    bool closed = false;
    for (++i; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '"') {
        closed = true;
        ++i;
        break;
      }
      if (c != '\\') {
        word += c;
        continue;
      }
      // A backslash at the very end of the line leaves closed false, so it is reported as an
      // unterminated quote.
      if (++i >= line.size()) break;
      switch (line[i]) {
        case 'n': word += '\n'; break;
        case 'r': word += '\r'; break;
        case 't': word += '\t'; break;
        case 'x': {
          // Both digits must be there before they are read: \x41 gives the letter A, while \x4 at
          // the end of the line is refused.
          if (i + 2 >= line.size() || !std::isxdigit(static_cast<unsigned char>(line[i + 1])) ||
              !std::isxdigit(static_cast<unsigned char>(line[i + 2])))
            return error = "a bad \\x escape", false;
          word += static_cast<char>(std::strtol(line.substr(i + 1, 2).c_str(), nullptr, 16));
          i += 2;
          break;
        }
        default: word += line[i];
      }
    }
    if (!closed) return error = "an unterminated quote", false;
    words.push_back(std::move(word));
  }
  return true;
}

// Reads one line of the file; returns false with `error` set.
class ReplayReader {
 public:
  ReplayReader(Replay& out, std::string& error) : _out(out), _error(error) {}

  // Stores one header line, chosen by its first word. w must not be empty, so the caller skips
  // blank lines. A repeated key overwrites the earlier value, but "pref" lines add up and
  // "options" lines can only switch things on or replace the route.
  bool Header(const std::vector<std::string>& w) {
    const std::string& key = w[0];
    long long n = 0;
    double d = 0;
    // The number includes the key itself, so count(2) means a key and one value.
    auto count = [&](std::size_t words) {
      if (w.size() == words) return true;
      return Fail("\"" + key + "\" takes " + std::to_string(words - 1) + " value(s)");
    };
    // The assignment runs only if the word count is right, and the comma makes the whole
    // expression true.
    if (key == "build") return count(2) && (_out.build = w[1], true);
    if (key == "level") return count(2) && (_out.level = w[1], true);
    if (key == "scene") return count(2) && (_out.sceneFile = w[1], true);
    if (key == "language") return count(2) && (_out.language = w[1], true);
    if (key == "seed") {
      if (!count(2) || !ParseWholeNumber(w[1], 0, 0x7FFFFFFFFFFFFFFFll, n)) return Fail("a bad seed");
      _out.seed = static_cast<std::uint64_t>(n);
      return true;
    }
    if (key == "fixed-dt") {
      if (!count(2) || !ParseRealNumber(w[1], d) || d <= 0 || d > 1) return Fail("a bad fixed step");
      _out.fixedDt = static_cast<float>(d);
      return true;
    }
    if (key == "frames") {
      if (!count(2) || !ParseWholeNumber(w[1], 0, 100000000, n)) return Fail("a bad frame count");
      _out.frames = n;
      return true;
    }
    if (key == "screen") {
      long long width = 0, height = 0;
      if (!count(3) || !ParseWholeNumber(w[1], 1, 16384, width) || !ParseWholeNumber(w[2], 1, 16384, height))
        return Fail("a bad screen size");
      _out.screenWidth = static_cast<int>(width);
      _out.screenHeight = static_cast<int>(height);
      return true;
    }
    if (key == "device") {
      // Words 1 and 2 are text and words 3 to 7 are numbers. The upper limit of 1 << 30 keeps each
      // one within an int for the casts below.
      long long v[5] = {};
      if (!count(8)) return false;
      for (int i = 0; i < 5; ++i)
        if (!ParseWholeNumber(w[3 + i], 0, 1 << 30, v[i])) return Fail("a bad device fact \"" + w[3 + i] + "\"");
      _out.device = {w[1], w[2], static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                     static_cast<int>(v[3]), static_cast<int>(v[4])};
      return true;
    }
    if (key == "options") {
      for (std::size_t i = 1; i < w.size(); ++i) {
        if (w[i] == "no-monster") _out.noMonster = true;
        else if (w[i] == "freecam") _out.freeCamera = true;
        else if (w[i].rfind("autoplay=", 0) == 0 && w[i].size() > 9) _out.autoplay = w[i].substr(9);
        else return Fail("an unknown option \"" + w[i] + "\"");
      }
      return true;
    }
    if (key == "pref") {
      if (w.size() != 4 || (w[1] != "int" && w[1] != "string")) return Fail("pref takes int|string, a key and a value");
      ReplayPref pref;
      pref.key = w[2];
      pref.isInt = w[1] == "int";
      if (pref.isInt) {
        if (!ParseWholeNumber(w[3], INT32_MIN, INT32_MAX, n)) return Fail("a bad whole number \"" + w[3] + "\"");
        pref.number = static_cast<std::int32_t>(n);
      } else {
        pref.text = w[3];
      }
      _out.prefs.push_back(std::move(pref));
      return true;
    }
    return Fail("an unknown line \"" + key + "\"");
  }

  // "frame N dt S" and "frame N web ..."; false with no error when the line is an input event.
  bool FrameLine(const std::vector<std::string>& w, bool& handled) {
    handled = false;
    long long frame = 0;
    if (w.size() < 3 || w[0] != "frame" || !ParseWholeNumber(w[1], 0, 100000000, frame)) return true;
    if (w[2] == "dt") {
      handled = true;
      double d = 0;
      if (w.size() != 4 || !ParseRealNumber(w[3], d) || d <= 0 || d > 1) return Fail("a bad frame step");
      // Steps count up from 1 without gaps, because a step's place in the list is its frame number
      // less one: with two stored, the next must be for frame 3.
      if (frame != static_cast<long long>(_out.frameDts.size()) + 1) return Fail("frame steps out of order");
      _out.frameDts.push_back(static_cast<float>(d));
      return true;
    }
    if (w[2] == "web") {
      handled = true;
      long long request = 0, status = 0;
      double seconds = 0;
      // Eight words: frame, its number, web, the request, status, seconds, body and error. The
      // last two may be empty strings but must be present.
      if (w.size() != 8 || !ParseWholeNumber(w[3], 0, 0x7FFFFFFFFFFFFFFFll, request) ||
          !ParseWholeNumber(w[4], 0, 999, status) || !ParseRealNumber(w[5], seconds))
        return Fail("a bad web answer");
      TapedAnswer answer;
      answer.frame = frame;
      answer.request = static_cast<std::uint64_t>(request);
      answer.response.status = static_cast<int>(status);
      answer.response.seconds = seconds;
      answer.response.body = w[6];
      answer.response.error = w[7];
      _out.webAnswers.push_back(std::move(answer));
    }
    return true;
  }

  // Keeps the first message. When count() has already explained a wrong number of values, the
  // caller's broader "a bad seed" doesn't replace it.
  bool Fail(const std::string& message) {
    if (_error.empty()) _error = message;
    return false;
  }

 private:
  Replay& _out;
  std::string& _error;
};

}  // namespace

// Mixes in one byte at a time by xor and multiplication, wrapping at 64 bits, so the order of the
// bytes counts as well as their values. It is meant to show damage. The result is 16 hex digits,
// padded with zeros.
std::string ReplayCheckSum(const std::string& text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  char out[20];
  std::snprintf(out, sizeof out, "%016" PRIx64, hash);
  return out;
}

std::string WriteReplay(const Replay& r) {
  std::string s = std::string(REPLAY_MAGIC) + "\n";
  // Unquoted, because ParseReplay compares the rest of this line with the build id as it stands.
  s += "build " + r.build + "\n";
  // Writes either the scene or the level, as ParseReplay refuses a header with both or neither.
  if (!r.sceneFile.empty()) s += "scene " + QuoteText(r.sceneFile) + "\n";
  else s += "level " + QuoteText(r.level) + "\n";
  s += "seed " + std::to_string(r.seed) + "\n";
  // Left out when steps vary; the reader then expects a "dt" line for each frame.
  if (r.fixedDt > 0) s += "fixed-dt " + FloatText(r.fixedDt) + "\n";
  s += "frames " + std::to_string(r.frames) + "\n";
  const ReplayDevice& d = r.device;
  s += "device " + QuoteText(d.type) + " " + QuoteText(d.platform) + " " + std::to_string(d.processors) + " " +
       std::to_string(d.memoryMb) + " " + std::to_string(d.displayWidth) + " " + std::to_string(d.displayHeight) +
       " " + std::to_string(d.refreshRate) + "\n";
  s += "language " + r.language + "\n";
  s += "screen " + std::to_string(r.screenWidth) + " " + std::to_string(r.screenHeight) + "\n";
  std::string options;
  if (r.noMonster) options += " no-monster";
  if (!r.autoplay.empty()) options += " autoplay=" + r.autoplay;
  if (r.freeCamera) options += " freecam";
  if (!options.empty()) s += "options" + options + "\n";
  for (const ReplayPref& p : r.prefs)
    s += "pref " + std::string(p.isInt ? "int " : "string ") + QuoteText(p.key) + " " +
         (p.isInt ? std::to_string(p.number) : QuoteText(p.text)) + "\n";
  s += "begin\n";
  // Frame by frame: the frame's step, its input events, then its web answers.
  std::size_t event = 0, answer = 0;
  // Covers steps recorded beyond the frame count. The loop below goes further still while events
  // or answers remain, so none is lost.
  const std::int64_t last = std::max<std::int64_t>(r.frames, static_cast<std::int64_t>(r.frameDts.size()));
  for (std::int64_t frame = 0; frame <= last || event < r.events.size() || answer < r.webAnswers.size(); ++frame) {
    // Step lines start at frame 1, while frame 0 can hold events and answers that came before the
    // first step.
    if (frame >= 1 && static_cast<std::size_t>(frame) <= r.frameDts.size())
      s += "frame " + std::to_string(frame) + " dt " + FloatText(r.frameDts[static_cast<std::size_t>(frame - 1)]) + "\n";
    // Takes events in list order. One numbered below the current frame is written under the
    // current frame, so frame numbers in the file never go down.
    for (; event < r.events.size() && r.events[event].frame <= frame; ++event)
      s += "frame " + std::to_string(frame) + " " + InputTimeline::FormatEvent(r.events[event].event) + "\n";
    for (; answer < r.webAnswers.size() && r.webAnswers[answer].frame <= frame; ++answer) {
      const TapedAnswer& a = r.webAnswers[answer];
      s += "frame " + std::to_string(frame) + " web " + std::to_string(a.request) + " " +
           std::to_string(a.response.status) + " " + FloatText(a.response.seconds) + " " +
           QuoteText(a.response.body) + " " + QuoteText(a.response.error) + "\n";
    }
  }
  // The sum covers the text up to and including the line break before "end".
  return s + "end " + ReplayCheckSum(s) + "\n";
}

// Fills a local Replay and moves it to out only at the very end, so a refused file leaves out
// unchanged. The build and the check sum are tested on the raw text before other lines are looked
// at.
bool ParseReplay(const std::string& text, const std::string& fileName, const std::string& build,
                 const InputBindings& bindings, Replay& out, std::string& error) {
  const auto refuse = [&](const std::string& why) {
    error = fileName + ": " + why;
    return false;
  };
  if (text.rfind(std::string(REPLAY_MAGIC) + "\n", 0) != 0) return refuse("not a replay (it does not start with \"lurk replay 1\")");
  // The build first: a replay of another build is refused as such even where it differs more.
  const std::size_t buildAt = text.find("\nbuild ");
  if (buildAt != std::string::npos) {
    // 7 is the length of the search text with its line break. A file without a build line gets
    // past this point and is refused later through sawBuild.
    const std::size_t from = buildAt + 7, to = text.find('\n', from);
    const std::string recorded = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
    if (recorded != build)
      return refuse("recorded by another build of the game (" + recorded + "); this is build " + build);
  }
  // Searches from the back because the sum is on the last line. Later steps use endAt as the end
  // of the content.
  const std::size_t endAt = text.rfind("\nend ");
  if (endAt == std::string::npos) return refuse("damaged: it has no end line (cut short?)");
  std::string sum = text.substr(endAt + 5);
  while (!sum.empty() && (sum.back() == '\n' || sum.back() == '\r')) sum.pop_back();
  // The + 1 keeps the line break before "end", which WriteReplay also counted; without it no sum
  // would match.
  if (sum != ReplayCheckSum(text.substr(0, endAt + 1))) return refuse("damaged: its check sum does not match");

  Replay result;
  std::string message;
  ReplayReader reader(result, message);
  std::string timelineText;  // the event lines in place, other lines empty, so lines keep their numbers
  bool inBody = false, sawBuild = false, sawSeed = false, sawFrames = false, sawDevice = false, sawScreen = false;
  int lineNumber = 1;
  std::size_t start = text.find('\n') + 1;
  // Stands for the first line, which the loop passes over. From here each line read adds exactly
  // one line break to timelineText.
  timelineText += "\n";
  // endAt is itself a line break, so the search for the end of a line always finds one. After the
  // last content line start is endAt + 1, and the loop stops before the "end" line.
  while (start <= endAt) {
    ++lineNumber;
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    std::vector<std::string> words;
    const auto lineError = [&](const std::string& what) {
      error = fileName + ":" + std::to_string(lineNumber) + ": " + what;
      return false;
    };
    if (!SplitReplayLine(line, words, message)) return lineError(message);
    if (!inBody) {
      timelineText += "\n";
      if (words.empty()) continue;
      if (words[0] == "begin" && words.size() == 1) {
        inBody = true;
        continue;
      }
      if (!reader.Header(words)) return lineError(message);
      sawBuild |= words[0] == "build";
      sawSeed |= words[0] == "seed";
      sawFrames |= words[0] == "frames";
      sawDevice |= words[0] == "device";
      sawScreen |= words[0] == "screen";
      continue;
    }
    bool handled = false;
    if (!reader.FrameLine(words, handled)) return lineError(message);
    timelineText += handled ? "\n" : line + "\n";
  }
  if (!inBody) return refuse("damaged: no \"begin\" line");
  // Equal emptiness means that the level and scene are both given or both missing, and either is
  // refused.
  if (!sawBuild || !sawSeed || !sawFrames || !sawDevice || !sawScreen || (result.level.empty() == result.sceneFile.empty()))
    return refuse("damaged: its header lacks the build, level or scene, seed, frames, device or screen");
  if (!LanguageFromLocale(result.language)) return refuse("\"" + result.language + "\" is not a language code");
  // Without a fixed step each frame needs its own: 10 frames with 9 steps are refused, while spare
  // steps are accepted.
  if (result.fixedDt <= 0 && static_cast<std::int64_t>(result.frameDts.size()) < result.frames)
    return refuse("damaged: " + std::to_string(result.frames) + " frames but steps for only " +
                  std::to_string(result.frameDts.size()));
  // Parsed from the blanked copy, so a message about a bad event gives its line number in the
  // replay file.
  if (!InputTimeline::Parse(timelineText, fileName, bindings, result.timeline, error)) return false;
  for (const TimedInputEvent& e : result.timeline.events()) result.events.push_back({e.frame, e.event});
  out = std::move(result);
  return true;
}

// Reads the GNU build id note from the program's own loaded segments and returns it as hex, two
// digits to a byte, or "unknown" if there is no such note.
std::string ProgramBuildId() {
  std::string id;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        std::string& found = *static_cast<std::string*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_NOTE) continue;
          const char* at = reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr);
          const char* end = at + segment.p_memsz;
          while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            // Copied out and not read through a cast pointer, which would rely on the note's
            // alignment in memory.
            std::memcpy(&note, at, sizeof note);
            const char* name = at + sizeof note;
            // Name and description are each padded to a multiple of 4: a size of 5 takes up 8
            // bytes, and 4, as for "GNU" with its final zero, stays 4.
            const char* desc = name + ((note.n_namesz + 3) & ~3u);
            // The name and the type must both match, because note types are numbered separately
            // under each name. The last test keeps the read within the segment.
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
                desc + note.n_descsz <= end) {
              char hex[3];
              for (unsigned b = 0; b < note.n_descsz; ++b) {
                std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(desc[b]));
                found += hex;
              }
              return 1;
            }
            at = desc + ((note.n_descsz + 3) & ~3u);
          }
        }
        return 1;  // only the program itself, the first object listed
      },
      &id);
  return id.empty() ? "unknown" : id;
}

// The switch has no default, so a compiler can warn when a new language lacks a code. The return
// after it covers values outside the enum.
std::string LanguageCode(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::English: return "en";
    case SystemLanguage::Chinese: return "zh";
    case SystemLanguage::ChineseSimplified: return "zh-CN";
    case SystemLanguage::ChineseTraditional: return "zh-TW";
    case SystemLanguage::French: return "fr";
    case SystemLanguage::German: return "de";
    case SystemLanguage::Italian: return "it";
    case SystemLanguage::Portuguese: return "pt";
    case SystemLanguage::Russian: return "ru";
    case SystemLanguage::Spanish: return "es";
    case SystemLanguage::Other: return "ja";
  }
  return "en";
}

}  // namespace lurk
