// sim_frame_us_farm: one simulated frame of the farm in the storm (rain falling round the
// player, the cold counting) with the monster hunting the player, headless. Median of frames.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/core/Rotation.h"
#include "game/levels/Rain.h"
#include "game/levels/tests/FarmFixture.h"

namespace lurk {
namespace {

class StormBench : public FarmTest {
 public:
  void TestBody() override {}
  int Measure();
};

int StormBench::Measure() {
  if (!Load()) return 1;
  scene().Find("Tension")->SetActive(false);
  On<Rain>("Storm")->StartRainRPC();
  GameObject* monster = scene().Find("Monster", true);
  if (!monster) return 1;
  const glm::vec3 start(30.5f, 0, -40), lair(30.5f, 0, -28);
  PutPlayer(start);
  monster->transform().SetPosition(lair);
  monster->SetActive(true);
  hub->PlayerAlreadyWon = true;  // the hunt goes on for the whole run
  std::vector<double> us;
  for (int frame = 0; frame < 1500; ++frame) {
    const auto t0 = std::chrono::steady_clock::now();
    Frames(1);
    const auto t1 = std::chrono::steady_clock::now();
    if (frame >= 100) us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  std::sort(us.begin(), us.end());
  std::printf("sim_frame_us_farm: %.1f us\n", us[us.size() / 2]);
  return 0;
}

}  // namespace
}  // namespace lurk

int main() {
  lurk::StormBench bench;
  return bench.Measure();
}
