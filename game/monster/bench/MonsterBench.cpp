// One whole simulation frame (logic, physics, navigation, animation) of the monster's test
// level with the monster chasing a player who runs in a circle just ahead of it; no rendering.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/monster/tests/MonsterFixture.h"

namespace lurk {
namespace {

class ChaseBench : public MonsterTest {
 public:
  void TestBody() override {}

  int Measure() {
    BuildLevel({6, 0, 0});
    Frames(1);
    PlaceMonster({-6, 0, 0});
    hub->CurrentPlayerStatus = PlayerStatus::RUNNING;
    // A player who has won cannot be caught, so the chase goes on for the whole run.
    hub->PlayerAlreadyWon = true;
    const float speed = 5;  // a little faster than the monster runs
    float angle = 0;
    std::vector<double> us;
    int chasing = 0;
    for (int frame = 0; frame < 3000; ++frame) {
      angle += speed / 6 * DT;
      player->transform().SetPosition({6 * std::cos(angle), 0, 6 * std::sin(angle)});
      const auto t0 = std::chrono::steady_clock::now();
      Frames(1);
      const auto t1 = std::chrono::steady_clock::now();
      if (frame < 100) continue;
      us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      chasing += hub->EnemyFollowing;
    }
    std::sort(us.begin(), us.end());
    std::printf("sim_frame_us: %.1f us\n", us[us.size() / 2]);
    std::printf("sim_frame_p95_us: %.1f us\n", us[us.size() * 95 / 100]);
    std::printf("sim_frame_chasing_share: %.2f ratio\n", static_cast<double>(chasing) / static_cast<double>(us.size()));
    return 0;
  }
};

}  // namespace
}  // namespace lurk

int main() {
  lurk::ChaseBench bench;
  return bench.Measure();
}
