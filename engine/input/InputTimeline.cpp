/*
 * Turns a script text into timed input events and plays them into an InputState as their time or
 * frame comes. Parse cuts the text into lines, Split cuts a line into words, and a LineParser
 * reads those words in order into one event, stopping at the first error. Events stay in file
 * order, while two sorted index lists with a forward cursor each tell Feed what is due.
 * FormatEvent goes the other way, quoting words and printing floats so that the same parser can
 * read them back.
 */
#include "engine/input/InputTimeline.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/input/InputState.h"

namespace lurk {
namespace {

// Events at a time within this margin of the frame's time fire in that frame, so a time
// written as 1.5 is not missed by a clock that sums 0.02 s steps to 1.4999999.
constexpr double TIME_MARGIN = 1e-4;
// Highest finger id a line may name; Finger accepts 0 to 63 and refuses the rest with an error.
constexpr int MAX_FINGER = 63;

using Type = InputEvent::Type;

struct Line {
  std::vector<std::string> words;
  std::size_t next = 0;
};

// Splits a line into words; double quotes group words, '\' escapes inside quotes, '#'
// outside quotes starts a comment.
bool Split(std::string_view text, std::vector<std::string>& words, std::string& error) {
  // One pass with a single index: `axis "Mouse X" 2 # hold` gives the words axis, Mouse X and 2. A
  // blank or comment line gives no words and still succeeds, which Parse takes as a line to skip.
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // The carriage return counts as a blank because lines are cut at '\n' alone, so a file with
    // CRLF line ends would otherwise carry it into its last word.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < text.size()) {
        const char q = text[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q == '\\' && i < text.size()) {
          word += text[i++];
        } else {
          word += q;
        }
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
      // Pushed even when empty, so "" is a real word. The closing quote ends the word without
      // needing a blank: "a"b gives a and b.
      words.push_back(std::move(word));
    } else {
      std::size_t end = i;
      // A quote in the middle of a bare word does not stop it: ab"c is one word. The first
      // character has already been ruled out as a stop, so at least one is taken and the outer
      // loop moves on.
      while (end < text.size() && text[end] != ' ' && text[end] != '\t' &&
             text[end] != '\r' && text[end] != '#') {
        ++end;
      }
      words.emplace_back(text.substr(i, end - i));
      i = end;
    }
  }
  return true;
}

// The order must match PadStick, since the index found here travels as the axis number of a pad
// event.
constexpr const char* PAD_STICK_NAMES[PAD_STICK_AXES] = {"LeftX", "LeftY", "RightX", "RightY"};

// Returns the axis number, or -1 for an unknown name. The match is exact, upper and lower case
// included, unlike that of key names.
int PadStickFromName(const std::string& name) {
  for (int i = 0; i < PAD_STICK_AXES; ++i)
    if (name == PAD_STICK_NAMES[i]) return i;
  return -1;
}

const char* PadStickName(int axis) { return axis >= 0 && axis < PAD_STICK_AXES ? PAD_STICK_NAMES[axis] : "LeftX"; }

// Reads the words of one line from left to right. The first failure fills _error and ends the
// parse, so callers test _error after taking a word. The bindings are held by reference and must
// outlive the parser; Parse makes a new parser for each line that has words.
class LineParser {
 public:
  LineParser(std::vector<std::string> words, const InputBindings& bindings)
      : _words(std::move(words)), _bindings(bindings) {}

  bool Parse(TimedInputEvent& out) {
    const std::string when = Word("'at TIME' or 'frame NUMBER'");
    if (!_error.empty()) return false;
    if (when == "at") {
      out.byFrame = false;
      if (!Number("a time in seconds", out.time)) return false;
      if (out.time < 0) return Fail("the time must not be negative");
    } else if (when == "frame") {
      out.byFrame = true;
      if (!Integer("a frame number", 0, LLONG_MAX, out.frame)) return false;
    } else {
      return Fail("a line starts with 'at TIME' or 'frame NUMBER', not '" + when + "'");
    }
    // Event takes just the words its verb needs, so a word left over afterwards is refused here:
    // `at 1 pause now` fails on 'now'.
    if (!Event(out.event)) return false;
    if (_next < _words.size()) return Fail("unexpected '" + _words[_next] + "' at the end");
    return true;
  }

  const std::string& error() const { return _error; }

 private:
  // Keeps the first message, which is the one nearest the cause, and returns false so that callers
  // can write `return Fail(...)`.
  bool Fail(std::string message) {
    if (_error.empty()) _error = std::move(message);
    return false;
  }

  // A missing word comes back as an empty string, which a quoted "" gives as well. Only _error
  // tells the two apart, which is why callers check it and not the string.
  std::string Word(const char* what) {
    if (_next >= _words.size()) {
      Fail(std::string("missing ") + what);
      return {};
    }
    return _words[_next++];
  }

  bool Number(const char* what, double& out) {
    const std::string w = Word(what);
    if (!_error.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(w.c_str(), &end);
    // The end pointer must reach the end of the word, or 1.5x would pass as 1.5. strtod also
    // accepts inf and nan; the finite check refuses them, and the sort by time in Parse relies on
    // that, as a NaN would break its ordering.
    if (w.empty() || end != w.c_str() + w.size() || errno == ERANGE || !std::isfinite(v)) {
      return Fail(std::string("expected ") + what + ", got '" + w + "'");
    }
    out = v;
    return true;
  }

  bool Float(const char* what, float& out) {
    double v = 0;
    if (!Number(what, v)) return false;
    // The limit is checked on the double, before narrowing to float.
    if (std::fabs(v) > 1e9) return Fail(std::string(what) + " is out of range");
    out = static_cast<float>(v);
    return true;
  }

  bool Integer(const char* what, long long low, long long high, std::int64_t& out) {
    const std::string w = Word(what);
    if (!_error.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(w.c_str(), &end, 10);
    // On overflow strtoll returns the nearest limit and sets ERANGE. Without that check a frame
    // number of twenty nines would pass as LLONG_MAX. A fraction such as 1.5 is refused because
    // reading stops at the dot.
    if (w.empty() || end != w.c_str() + w.size() || errno == ERANGE) {
      return Fail(std::string("expected ") + what + " (a whole number), got '" + w + "'");
    }
    if (v < low || v > high) {
      return Fail(std::string(what) + " must be from " + std::to_string(low) + " to " +
                  std::to_string(high) + ", got " + w);
    }
    out = v;
    return true;
  }

  bool Finger(InputEvent& e) {
    std::int64_t f = 0;
    if (!Integer("a finger id", 0, MAX_FINGER, f)) return false;
    e.finger = static_cast<int>(f);
    return true;
  }

  bool DownOrUp(const char* device, bool& down) {
    const std::string w = Word("'down' or 'up'");
    if (!_error.empty()) return false;
    if (w != "down" && w != "up") {
      return Fail(std::string(device) + " takes 'down' or 'up', not '" + w + "'");
    }
    down = w == "down";
    return true;
  }

  // Picks the event type by its verb and lets that branch take its own words. On failure `e` may
  // be half filled; Parse of the timeline then drops the whole event.
  bool Event(InputEvent& e) {
    const std::string verb = Word("an event (key, mouse, button, axis, touch, text, ...)");
    if (!_error.empty()) return false;
    if (verb == "key") {
      bool down = false;
      if (!DownOrUp("key", down)) return false;
      const std::string name = Word("a key name");
      if (!_error.empty()) return false;
      // Key names cover mouse and controller buttons too, so `key down Mouse0` gives the same
      // event as `mouse down 0`. FormatEvent relies on this, writing every key event with the verb
      // key.
      const auto key = KeyCodeFromName(name);
      if (!key) return Fail("unknown key '" + name + "'");
      e.type = down ? Type::KeyDown : Type::KeyUp;
      e.key = *key;
      return true;
    }
    if (verb == "mouse") return Mouse(e);
    if (verb == "button") {
      bool down = false;
      if (!DownOrUp("button", down)) return false;
      e.name = Word("a button name");
      if (!_error.empty()) return false;
      // Names are checked against the bindings while reading, so a misspelt button fails with its
      // line number. The same text can therefore parse with one set of bindings and fail with
      // another.
      if (_bindings.FindButton(e.name) < 0) return Fail("no button named '" + e.name + "'");
      e.type = down ? Type::ButtonDown : Type::ButtonUp;
      return true;
    }
    if (verb == "axis") {
      e.type = Type::Axis;
      e.name = Word("an axis name");
      if (!_error.empty()) return false;
      if (_bindings.FindAxis(e.name) < 0) return Fail("no axis named '" + e.name + "'");
      return Float("an axis value", e.value);
    }
    if (verb == "touch") return TouchEvent(e);
    if (verb == "pad") {
      const std::string stick = Word("a stick axis (LeftX, LeftY, RightX, RightY)");
      if (!_error.empty()) return false;
      const int axis = PadStickFromName(stick);
      if (axis < 0) return Fail("no stick axis named '" + stick + "'");
      e.type = Type::PadAxis;
      // A pad event has no field of its own for the axis: its number, 0 to 3 in PadStick order,
      // travels in `finger`.
      e.finger = axis;
      return Float("a stick position", e.value);
    }
    if (verb == "text") {
      e.type = Type::Text;
      e.text = Word("the typed text");
      // Success is judged by _error, so an empty quoted text is accepted.
      return _error.empty();
    }
    if (verb == "resize") {
      std::int64_t w = 0, h = 0;
      // Whole numbers up to 16384 fit a float exactly, so the size survives the conversion below.
      if (!Integer("a width", 1, 16384, w) || !Integer("a height", 1, 16384, h)) return false;
      e.type = Type::Resize;
      e.x = static_cast<float>(w);
      e.y = static_cast<float>(h);
      return true;
    }
    if (verb == "pause") {
      e.type = Type::Pause;
      return true;
    }
    if (verb == "resume") {
      e.type = Type::Resume;
      return true;
    }
    if (verb == "quit") {
      e.type = Type::Quit;
      return true;
    }
    return Fail("unknown event '" + verb + "'");
  }

  bool Mouse(InputEvent& e) {
    const std::string what = Word("'move', 'position', 'motion', 'down', 'up' or 'wheel'");
    if (!_error.empty()) return false;
    if (what == "move" || what == "position") {
      e.type = what == "move" ? Type::MouseMove : Type::MouseTo;
      return Float("x", e.x) && Float("y", e.y);
    }
    if (what == "motion") {
      e.type = Type::MouseMotion;
      return Float("x", e.x) && Float("y", e.y) && Float("dx", e.dx) && Float("dy", e.dy);
    }
    if (what == "down" || what == "up") {
      std::int64_t button = 0;
      if (!Integer("a mouse button", 0, MOUSE_BUTTON_COUNT - 1, button)) return false;
      e.type = what == "down" ? Type::KeyDown : Type::KeyUp;
      // Button n becomes the key Mouse0 + n, so 1 gives Mouse1; the range check above keeps it
      // within the mouse keys.
      e.key = MouseButtonKey(static_cast<int>(button));
      return true;
    }
    if (what == "wheel") {
      e.type = Type::MouseWheel;
      return Float("wheel notches", e.y);
    }
    return Fail("mouse takes 'move', 'position', 'motion', 'down', 'up' or 'wheel', not '" + what + "'");
  }

  bool TouchEvent(InputEvent& e) {
    const std::string what = Word("'down', 'move', 'up' or 'cancel'");
    if (!_error.empty()) return false;
    if (what == "down" || what == "move") {
      e.type = what == "down" ? Type::TouchDown : Type::TouchMove;
      return Finger(e) && Float("x", e.x) && Float("y", e.y);
    }
    if (what == "up" || what == "cancel") {
      e.type = what == "up" ? Type::TouchUp : Type::TouchCancel;
      // Any further word counts as the start of a point, so `touch up 0 5` fails for want of y
      // instead of ignoring the 5.
      if (!Finger(e)) return false;
      // An optional release point; without one the finger lifts where it is.
      e.hasPosition = _next < _words.size();
      return !e.hasPosition || (Float("x", e.x) && Float("y", e.y));
    }
    return Fail("touch takes 'down', 'move', 'up' or 'cancel', not '" + what + "'");
  }

  std::vector<std::string> _words;
  std::size_t _next = 0;
  const InputBindings& _bindings;
  std::string _error;
};

// Quoted when it holds anything Split would take apart. A line break cannot be written inside
// a line: it becomes a space (typed text never holds one; Return is a key).
std::string TimelineWord(const std::string& word) {
  // An empty word has to be quoted, or it would vanish from the line and the reader would miss a
  // word. Other text is escaped to suit Split: say "hi" becomes "say \"hi\"".
  if (!word.empty() && word.find_first_of(" \t\r\n\"#\\") == std::string::npos) return word;
  std::string out = "\"";
  for (const char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c == '\n' || c == '\r' ? ' ' : c;
  }
  return out + "\"";
}

// Nine significant digits bring every float back exactly.
std::string TimelineFloat(float value) {
  // 0.1f is written as 0.100000001, which reads back to the same float. The longest result, with
  // sign and exponent, fits well within 32 characters.
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

}  // namespace

// Writes each event in the word order that LineParser reads, so a change to one side needs the
// same change in the other.
std::string InputTimeline::FormatEvent(const InputEvent& e) {
  const std::string xy = TimelineFloat(e.x) + " " + TimelineFloat(e.y);
  switch (e.type) {
    case Type::KeyDown: return "key down " + std::string(KeyCodeName(e.key));
    case Type::KeyUp: return "key up " + std::string(KeyCodeName(e.key));
    case Type::MouseMove: return "mouse move " + xy;
    case Type::MouseTo: return "mouse position " + xy;
    case Type::MouseMotion: return "mouse motion " + xy + " " + TimelineFloat(e.dx) + " " + TimelineFloat(e.dy);
    case Type::MouseWheel: return "mouse wheel " + TimelineFloat(e.y);
    case Type::Text: return "text " + TimelineWord(e.text);
    case Type::TouchDown: return "touch down " + std::to_string(e.finger) + " " + xy;
    case Type::TouchMove: return "touch move " + std::to_string(e.finger) + " " + xy;
    case Type::TouchUp:
    case Type::TouchCancel:
      return std::string(e.type == Type::TouchUp ? "touch up " : "touch cancel ") + std::to_string(e.finger) +
             (e.hasPosition ? " " + xy : "");
    case Type::ButtonDown: return "button down " + TimelineWord(e.name);
    case Type::ButtonUp: return "button up " + TimelineWord(e.name);
    case Type::Axis: return "axis " + TimelineWord(e.name) + " " + TimelineFloat(e.value);
    case Type::Resize:
      // Written as whole numbers because the parser reads sizes with Integer, which refuses a
      // decimal point.
      return "resize " + std::to_string(static_cast<int>(e.x)) + " " + std::to_string(static_cast<int>(e.y));
    case Type::PadAxis: return "pad " + std::string(PadStickName(e.finger)) + " " + TimelineFloat(e.value);
    case Type::Pause: return "pause";
    case Type::Resume: return "resume";
    case Type::Quit: return "quit";
  }
  return "quit";
}

// Builds everything in a local timeline and moves it to `out` at the very end, so an error on any
// line leaves `out` untouched. The new timeline starts with both cursors at 0. Text without events
// is a success here; Load is the stricter one.
bool InputTimeline::Parse(std::string_view text, std::string_view fileName,
                          const InputBindings& bindings, InputTimeline& out,
                          std::string& error) {
  InputTimeline result;
  int lineNumber = 0;
  std::size_t start = 0;
  // The <= lets the text after the last '\n' count as a line, even an empty one, so empty text
  // gives one blank line and the loop still ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    ++lineNumber;
    start = end + 1;
    std::vector<std::string> words;
    std::string message;
    if (!Split(line, words, message)) {
      error = std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + message;
      return false;
    }
    if (words.empty()) continue;
    LineParser parser(std::move(words), bindings);
    TimedInputEvent event;
    event.line = lineNumber;
    if (!parser.Parse(event)) {
      error = std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + parser.error();
      return false;
    }
    result._events.push_back(std::move(event));
  }
  // The lists hold indices into _events, so that vector must not be reordered afterwards. Lines
  // `at 2`, `frame 5`, `at 1` give _byTime {2, 0} after sorting and _byFrame {1}.
  for (std::size_t i = 0; i < result._events.size(); ++i) {
    (result._events[i].byFrame ? result._byFrame : result._byTime).push_back(i);
  }
  const auto& events = result._events;
  std::stable_sort(result._byTime.begin(), result._byTime.end(),
                   [&](std::size_t a, std::size_t b) { return events[a].time < events[b].time; });
  std::stable_sort(result._byFrame.begin(), result._byFrame.end(),
                   [&](std::size_t a, std::size_t b) { return events[a].frame < events[b].frame; });
  out = std::move(result);
  return true;
}

bool InputTimeline::Load(const std::string& path, const InputBindings& bindings,
                         InputTimeline& out, std::string& error) {
  // A folder opens like a file here and reads as nothing: say what it is.
  std::error_code ignored;
  // The error_code overload does not throw. A path that does not exist gives false here and is
  // reported by the failed open below.
  if (std::filesystem::is_directory(path, ignored)) {
    error = path + ": is a folder, not an input timeline";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot open the input timeline";
    return false;
  }
  std::ostringstream text;
  // An empty file sets the fail bit on `text`, but str() still returns an empty string, and the
  // check for events below reports it.
  text << file.rdbuf();
  InputTimeline parsed;
  if (!Parse(text.str(), path, bindings, parsed, error)) return false;
  // A script that plays nothing is a mistake (a wrong or truncated file), never a wish.
  if (parsed._events.empty()) {
    error = path + ": holds no input events";
    return false;
  }
  out = std::move(parsed);
  return true;
}

// Moves both cursors past what is due and applies it. The cursors do not go back, so an event
// plays once, and a frame that was skipped has its events played by the next call. With a clock at
// 1.4999999 an event at 1.5 fires, as the margin lifts the limit to about 1.5001.
int InputTimeline::Feed(std::int64_t frame, double time, InputState& state) {
  std::vector<std::size_t> due;
  while (_nextTime < _byTime.size() && _events[_byTime[_nextTime]].time <= time + TIME_MARGIN) {
    due.push_back(_byTime[_nextTime++]);
  }
  while (_nextFrame < _byFrame.size() && _events[_byFrame[_nextFrame]].frame <= frame) {
    due.push_back(_byFrame[_nextFrame++]);
  }
  // The two lists were drained one after the other, so timed events stand before frame events. An
  // index is a position in the file, and sorting by it restores file order across both kinds.
  std::sort(due.begin(), due.end());
  for (std::size_t i : due) state.Apply(_events[i].event);
  return static_cast<int>(due.size());
}

// True as soon as the last event has been handed over, and from the start for a timeline without
// events.
bool InputTimeline::finished() const {
  return _nextTime >= _byTime.size() && _nextFrame >= _byFrame.size();
}

}  // namespace lurk
