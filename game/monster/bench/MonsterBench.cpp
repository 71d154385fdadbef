// One whole simulation frame (logic, physics, navigation, animation, sound bookkeeping) of the
// hospital with the monster chasing a player who runs round the first floor's day room just
// ahead of it, the second creature hunting them too, and every door, drawer and item of the
// level live; no rendering.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/monster/Badass.h"
#include "game/monster/tests/HospitalFixture.h"

namespace lurk {
namespace {

class ChaseBench : public HospitalTest {
 public:
  void TestBody() override {}

  int Measure() {
    if (!Load()) return 1;
    // A loop round the pillars of the day room (plan rows 31-38, columns 14-48): the player
    // goes round it, the monster starts behind.
    const std::vector<glm::vec3> ring = {Cell(15, 32), Cell(47, 32), Cell(47, 37), Cell(15, 37)};
    PutPlayer(ring[0]);
    PutMonster(Cell(15, 37), ring[0]);
    GameObject* creature = scene().Find("Creature", true);
    if (!creature) return 1;
    creature->transform().SetPosition(Cell(30, 35));
    creature->SetActive(true);
    creature->GetComponent<Badass>()->Spawned();
    // A player who has won cannot be caught, so the chase goes on for the whole run.
    hub->PlayerAlreadyWon = true;
    const float speed = 4.5f;  // a little faster than the monster runs
    size_t leg = 0;
    glm::vec3 at = ring[0];
    std::vector<double> us;
    int chasing = 0, creatureHunting = 0;
    for (int frame = 0; frame < 3000; ++frame) {
      const glm::vec3 next = ring[(leg + 1) % ring.size()];
      const glm::vec3 to = next - at;
      const float step = speed * DT;
      if (glm::length(to) <= step) {
        at = next;
        leg = (leg + 1) % ring.size();
      } else {
        at += glm::normalize(to) * step;
      }
      player->transform().SetPosition(at + glm::vec3(0, controller->skinWidth, 0));
      hub->CurrentPlayerStatus = PlayerStatus::RUNNING;
      const auto t0 = std::chrono::steady_clock::now();
      Frames(1);
      const auto t1 = std::chrono::steady_clock::now();
      if (frame < 100) continue;
      us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      chasing += hub->EnemyFollowing;
      creatureHunting += creature->GetComponent<Badass>()->enabled();
    }
    std::sort(us.begin(), us.end());
    std::printf("sim_frame_us: %.1f us\n", us[us.size() / 2]);
    std::printf("sim_frame_p95_us: %.1f us\n", us[us.size() * 95 / 100]);
    std::printf("sim_frame_chasing_share: %.2f ratio\n", static_cast<double>(chasing) / static_cast<double>(us.size()));
    std::printf("sim_frame_creature_hunting_share: %.2f ratio\n",
                static_cast<double>(creatureHunting) / static_cast<double>(us.size()));
    return 0;
  }
};

}  // namespace
}  // namespace lurk

int main() {
  lurk::ChaseBench bench;
  return bench.Measure();
}
