// Cost of reading a long input timeline, and of one input frame replaying it with ten
// fingers down and keys changing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/input/InputTimeline.h"

// Times two things over one generated script: parsing the whole text, and running single input
// frames that replay it. Each frame goes through BeginFrame, Feed and FinishEvents, the order a
// real frame uses, and both results are printed in nanoseconds. A script that doesn't parse ends
// the run with exit code 1.
int main() {
  constexpr int SECONDS = 1000;
  std::string text;
  for (int i = 0; i < SECONDS; ++i) {
    const std::string t = std::to_string(i);
    text += "at " + t + " key down W\nat " + t + ".5 key up W\n";
    text += "at " + t + " axis \"Mouse X\" 0.25\nat " + t + ".25 mouse move 3 -2\n";
    for (int f = 0; f < 10; ++f) {
      text += "at " + t + ".1 touch move " + std::to_string(f) + " " + std::to_string(i % 500) +
              " 300\n";
    }
  }
  // These lines stand last in the text but are due at frame 0, so the fingers are down before the
  // first touch move at 0.1 s.
  for (int f = 0; f < 10; ++f) text += "frame 0 touch down " + std::to_string(f) + " 0 0\n";
  const lurk::InputBindings bindings = lurk::InputBindings::Defaults();
  lurk::InputTimeline timeline;
  std::string error;
  const auto t0 = std::chrono::steady_clock::now();
  if (!lurk::InputTimeline::Parse(text, "bench", bindings, timeline, error)) {
    std::fprintf(stderr, "input bench: %s\n", error.c_str());
    return 1;
  }
  const auto t1 = std::chrono::steady_clock::now();
  const double lines = static_cast<double>(timeline.events().size());
  std::printf("input_timeline_parse_ns_per_line: %.0f ns\n",
              std::chrono::duration<double, std::nano>(t1 - t0).count() / lines);

  lurk::InputState state(bindings);
  std::vector<double> ns;
  // 20 frames of 0.05 s per scripted second, so the run ends at 999.95 s, past the last event at
  // 999.5 s.
  for (std::int64_t frame = 0; frame < 20 * SECONDS; ++frame) {
    const auto a = std::chrono::steady_clock::now();
    state.BeginFrame();
    timeline.Feed(frame, static_cast<double>(frame) * 0.05, state);
    state.FinishEvents(0.05f);
    const auto b = std::chrono::steady_clock::now();
    ns.push_back(std::chrono::duration<double, std::nano>(b - a).count());
  }
  std::sort(ns.begin(), ns.end());
  // The median keeps a few slow frames, such as ones the system interrupted, from shifting the
  // result.
  std::printf("input_frame_ns: %.0f ns\n", ns[ns.size() / 2]);
  return 0;
}
