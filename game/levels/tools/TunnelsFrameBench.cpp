// tunnels_sim_frame_us: one whole simulation frame (logic, physics, navigation, animation, sound
// bookkeeping) of the tunnels with the monster chasing a player who runs up and down the service
// corridor just ahead of it, the lighter lit and the drips falling; no rendering.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "game/items/Lighter.h"
#include "game/items/LighterBatteryIndicator.h"
#include "game/levels/tests/TunnelsFixture.h"

namespace lurk {
namespace {

class TunnelsChaseBench : public TunnelsTest {
 public:
  void TestBody() override {}

  int Measure() {
    if (!Load()) return 1;
    GameObject* monster = hub->enemyObject.Get();
    if (!monster) return 1;
    if (LighterBatteryIndicator* gas = hand->lighterBatteryIndicator.Get()) gas->currentLevel = 1;
    if (Lighter* lighter = hand->lighterObj.Get()) lighter->ToggleLighter();
    const glm::vec3 ends[2] = {Cell(12, 13), Cell(41, 13)};
    PutPlayer(ends[0]);
    monster->transform().SetPosition(Cell(20, 13));
    monster->SetActive(true);
    hub->PlayerAlreadyWon = true;  // a player who has won cannot be caught: the chase goes on
    const float speed = 4.5f;
    int leg = 1;
    glm::vec3 at = ends[0];
    std::vector<double> us;
    for (int frame = 0; frame < 3000; ++frame) {
      const glm::vec3 to = ends[leg] - at;
      const float step = speed * DT;
      if (glm::length(to) <= step) {
        at = ends[leg];
        leg = 1 - leg;
      } else {
        at += glm::normalize(to) * step;
      }
      player->transform().SetPosition(at + glm::vec3(0, controller->skinWidth, 0));
      hub->CurrentPlayerStatus = PlayerStatus::RUNNING;
      const auto t0 = std::chrono::steady_clock::now();
      Frames(1);
      const auto t1 = std::chrono::steady_clock::now();
      if (frame >= 100) us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(us.begin(), us.end());
    std::printf("tunnels_sim_frame_us: %.1f us\n", us[us.size() / 2]);
    return 0;
  }
};

}  // namespace
}  // namespace lurk

int main() {
  lurk::TunnelsChaseBench bench;
  return bench.Measure();
}
