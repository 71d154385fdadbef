/*
 * Turns the program's argument list into a CommandLine, or into one line of error text.
 * ParseCommandLine walks the arguments once, storing each option as it is met and checking its
 * value on the spot, much of that through the two number parsers. Rules that tie options together
 * wait until the walk is over, because options may come in any order. A false return can leave out
 * partly filled, so callers must go by the return value. The replay reader uses the same number
 * parsers, so a change in what they accept also changes which replay files can be read.
 */
#include "apps/lurk/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/core/Utf8Check.h"
#include "engine/platform/Url.h"

namespace lurk {

// Writes out only on success, so a caller's earlier value survives a refusal. Both limits are
// inclusive.
bool ParseWholeNumber(const std::string& text, long long min, long long max, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll reports overflow through errno and never clears it, so a stale value would refuse a
  // good number. The test of end turns away leftovers: "12x" stops at the x, and "abc" stops at
  // its first letter.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

bool ParseRealNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // Needs no errno test: "1e999" overflows to infinity, and strtod also accepts "inf" and "nan",
  // all of which isfinite refuses.
  if (*end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

namespace {

// Keep in step with the scene list in GameApp, where Run looks the level up by name to get its
// number for the match.
bool IsTwoPlayerLevel(const std::string& level) { return level == "hospital" || level == "farm" || level == "tunnels"; }

}  // namespace

const char* CommandLineUsage() {
  return "usage: lurk [--level NAME | --scene FILE] [--headless] [--frames N] [--fixed-dt S]\n"
         "            [--seed N] [--pref KEY=VALUE]... [--lang CODE] [--device desktop|handheld]\n"
         "            [--prefs-dir DIR] [--dump-state FILE] [--trace FILE] [--trace-every N]\n"
         "            [--screenshot FILE] [--input FILE] [--status-url URL]\n"
         "            [--width W] [--height H] [--fullscreen] [--freecam]\n"
         "            [--autoplay] [--autoplay-route any|safe|card] [--no-monster]\n"
         "            [--record FILE] [--replay FILE]\n"
         "            [--host NAME [--horrific] [--level LEVEL] | --join NAME | --random]\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  std::vector<std::string> given;  // the options named, for those --replay leaves to its file
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    given.push_back(a);
    // Takes the next argument as the option's value and moves i past it, so the loop doesn't read
    // it as an option. An empty value counts as missing. The reference a was bound before i moves,
    // so messages still name the option.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--headless") out.headless = true;
    else if (a == "--fullscreen") out.fullScreen = true;
    else if (a == "--freecam") out.freeCamera = true;
    else if (a == "--autoplay") out.autoplay = true;
    else if (a == "--no-monster") out.noMonster = true;
    else if (a == "--autoplay-route") {
      if (!value(out.autoplayRoute)) return false;
      if (out.autoplayRoute != "any" && out.autoplayRoute != "safe" && out.autoplayRoute != "card") {
        error = "--autoplay-route must be any, safe or card, not \"" + out.autoplayRoute + "\"";
        return false;
      }
      // Choosing a route switches the bot on by itself, without --autoplay.
      out.autoplay = true;
    }
    else if (a == "--help" || a == "-h") out.help = true;
    else if (a == "--random") out.random = true;
    else if (a == "--horrific") out.horrific = true;
    else if (a == "--host" || a == "--join") {
      // The match-name rule is the game's; the program checks the name against it.
      if (!value(a == "--host" ? out.host : out.join)) return false;
    }
    else if (a == "--level") { if (!value(out.level)) return false; }
    else if (a == "--scene") { if (!value(out.sceneFile)) return false; }
    else if (a == "--lang") { if (!value(out.lang)) return false; }
    else if (a == "--prefs-dir") { if (!value(out.prefsDir)) return false; }
    else if (a == "--dump-state") { if (!value(out.dumpState)) return false; }
    else if (a == "--trace") { if (!value(out.trace)) return false; }
    else if (a == "--screenshot") { if (!value(out.screenshot)) return false; }
    else if (a == "--input") { if (!value(out.input)) return false; }
    else if (a == "--record") { if (!value(out.record)) return false; }
    else if (a == "--replay") { if (!value(out.replay)) return false; }
    else if (a == "--status-url") {
      if (!value(out.statusUrl)) return false;
      // The comma operator sets error first and then yields false as the value returned; the other
      // one-line refusals below work the same way.
      if (!ParseUrl(out.statusUrl)) return error = "--status-url needs an http:// or https:// address, not \"" + out.statusUrl + "\"", false;
    }
    else if (a == "--device") {
      if (!value(out.device)) return false;
      if (out.device != "desktop" && out.device != "handheld") {
        error = "--device must be desktop or handheld, not \"" + out.device + "\"";
        return false;
      }
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ParseWholeNumber(v, 0, 100000000, n)) return error = "--frames needs a whole number >= 0, not \"" + v + "\"", false;
      out.frames = static_cast<int>(n);
    } else if (a == "--trace-every") {
      if (!value(v)) return false;
      if (!ParseWholeNumber(v, 1, 100000000, n)) return error = "--trace-every needs a whole number of frames >= 1, not \"" + v + "\"", false;
      out.traceEvery = static_cast<int>(n);
    } else if (a == "--width" || a == "--height") {
      if (!value(v)) return false;
      if (!ParseWholeNumber(v, 1, 16384, n)) return error = a + " needs a size in pixels, not \"" + v + "\"", false;
      (a == "--width" ? out.width : out.height) = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // The upper limit is the largest long long, so a larger seed is caught as overflow inside
      // ParseWholeNumber and not by the range test.
      if (!ParseWholeNumber(v, 0, 0x7FFFFFFFFFFFFFFFll, n)) return error = "--seed needs a whole number >= 0, not \"" + v + "\"", false;
      out.seed = static_cast<unsigned long long>(n);
    } else if (a == "--fixed-dt") {
      if (!value(v)) return false;
      double f = 0;
      // The open lower end matters: a step of 0 stands for real time in CommandLine, so it can't
      // be asked for as a fixed step.
      if (!ParseRealNumber(v, f) || f <= 0 || f > 1) return error = "--fixed-dt needs seconds in (0, 1], not \"" + v + "\"", false;
      out.fixedDt = static_cast<float>(f);
    } else if (a == "--pref") {
      if (!value(v)) return false;
      const size_t eq = v.find('=');
      // Only the first = splits, so "a=b=c" gives key "a" and value "b=c". "a=" gives an empty
      // value, while "=b" is refused for its empty key.
      if (eq == std::string::npos || eq == 0) return error = "--pref needs KEY=VALUE, not \"" + v + "\"", false;
      if (!IsValidUtf8(v)) return error = "--pref: KEY=VALUE must be valid UTF-8", false;
      out.prefs.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else {
      error = "unknown option \"" + a + "\"";
      return false;
    }
  }
  // Runs after the walk because --replay may come last. The list given holds option names only,
  // since value() skips over the values; otherwise a file name would be tested here as if it were
  // an option.
  if (!out.replay.empty()) {
    // The recorded run decides these; what it leaves open is how the run is shown and kept.
    static const char* const KEPT[] = {"--headless", "--dump-state", "--trace", "--trace-every", "--screenshot",
                                       "--replay", "--fullscreen", "--help", "-h"};
    for (const std::string& option : given) {
      bool kept = false;
      for (const char* k : KEPT) kept = kept || option == k;
      if (!kept) return error = option + " cannot be used with --replay: the replay holds the run's own", false;
    }
  }
  if (!out.level.empty() && !out.sceneFile.empty()) {
    error = "--level and --scene cannot be used together";
    return false;
  }
  // Each bool counts as 0 or 1, so a sum of 2 or 3 means that more than one way into a match was
  // asked for.
  if (int(!out.host.empty()) + int(!out.join.empty()) + int(out.random) > 1)
    return error = "--host, --join and --random cannot be used together", false;
  if (out.horrific && out.host.empty()) return error = "--horrific goes with --host", false;
  if (out.IsMatch() && !out.sceneFile.empty()) return error = "--scene cannot start a two-player game", false;
  // Outside a match any level name passes here, and LoadFirstScene checks that its file exists. In
  // a match, --join or --random with a level is refused, and so is "--host x --level menu".
  if (out.IsMatch() && !out.level.empty() && (out.host.empty() || !IsTwoPlayerLevel(out.level)))
    return error = out.host.empty() ? "--level goes with --host: the host chooses the level"
                                    : "--level with --host must be hospital, farm or tunnels, not \"" + out.level + "\"",
           false;
  return true;
}

}  // namespace lurk
