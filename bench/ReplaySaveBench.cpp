// What F9 costs after a long run in a window: an hour at 60 frames a second, without a fixed
// step (a step line per frame), with a mouse reporting four motions a frame and a key now and
// then. Prints the memory the record holds, the file's size and the time to write it.
#include <chrono>
#include <cstdio>
#include <string>

#include "apps/lurk/Replay.h"

int main() {
  constexpr int FRAMES = 60 * 60 * 60;
  lurk::Replay replay;
  replay.build = lurk::ProgramBuildId();
  replay.level = "hospital";
  replay.frames = FRAMES;
  replay.frameDts.reserve(FRAMES);
  for (int frame = 1; frame <= FRAMES; ++frame) {
    replay.frameDts.push_back(1.0f / 60 + static_cast<float>(frame % 7) * 1e-5f);
    for (int m = 0; m < 4; ++m) {
      lurk::InputEvent e;
      e.type = lurk::InputEvent::Type::MouseMotion;
      e.x = 640.25f + static_cast<float>(frame % 300);
      e.y = 360.5f - static_cast<float>(frame % 200);
      e.dx = static_cast<float>(frame % 9) - 4;
      e.dy = static_cast<float>(m) - 1.5f;
      replay.events.push_back({frame, e});
    }
    if (frame % 90 == 0) {
      lurk::InputEvent key;
      key.type = frame % 180 == 0 ? lurk::InputEvent::Type::KeyUp : lurk::InputEvent::Type::KeyDown;
      key.key = lurk::KeyCode::W;
      replay.events.push_back({frame, key});
    }
  }
  const double held = static_cast<double>(replay.events.capacity() * sizeof(lurk::RecordedInput) +
                                          replay.frameDts.capacity() * sizeof(float));
  const auto t0 = std::chrono::steady_clock::now();
  const std::string text = lurk::WriteReplay(replay);
  const auto t1 = std::chrono::steady_clock::now();
  std::printf("replay_hour_events: %zu events\n", replay.events.size());
  std::printf("replay_hour_memory: %.1f MB\n", held / 1e6);
  std::printf("replay_hour_file: %.1f MB\n", static_cast<double>(text.size()) / 1e6);
  std::printf("replay_hour_write: %.0f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
  return 0;
}
