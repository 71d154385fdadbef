// libFuzzer target: any text given as an input timeline is parsed or refused, and a parsed
// one replays without fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/input/InputState.h"
#include "engine/input/InputTimeline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const lurk::InputBindings bindings = lurk::InputBindings::Defaults();
  lurk::InputTimeline timeline;
  std::string error;
  if (!lurk::InputTimeline::Parse(text, "fuzz", bindings, timeline, error)) return 0;
  lurk::InputState state(bindings);
  for (std::int64_t frame = 0; frame < 64 && !timeline.finished(); ++frame) {
    state.BeginFrame();
    timeline.Feed(frame, static_cast<double>(frame) * 0.1, state);
    state.FinishEvents(0.1f);
  }
  return 0;
}
