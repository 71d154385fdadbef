// Ray casts, controller moves and world steps in the benchmark building.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/physics/CharacterMotor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bench/BenchBuilding.h"

namespace {

using Clock = std::chrono::steady_clock;

// Median over batches of the microseconds one call of f takes.
template <class F>
double MedianUs(int batches, int perBatch, F&& f) {
  std::vector<double> us;
  for (int b = 0; b < batches; ++b) {
    const auto t0 = Clock::now();
    // Timing a whole batch and dividing by its size spreads the cost of the two clock reads over
    // perBatch calls.
    for (int i = 0; i < perBatch; ++i) f();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / perBatch);
  }
  std::sort(us.begin(), us.end());
  // With an even number of batches this takes the upper of the two middle values: index 100 of
  // 200.
  return us[us.size() / 2];
}

void AddBuilding(lurk::PhysicsWorld& world) {
  std::string error;
  for (const auto& box : lurk::bench::Building()) {
    lurk::BodyDesc d;
    d.shape.size = box.size;
    d.position = box.center;
    world.AddBody(d, error);
  }
}

}  // namespace

int main() {
  using namespace lurk;
  PhysicsWorld world;
  AddBuilding(world);
  world.Step(1.0f / 60);
  bench::BenchRandom random;

  int hits = 0;
  const double rayUs = MedianUs(200, 100, [&] {
    const glm::vec3 origin(random.Range(1, 59), random.Range(0.5f, 6), random.Range(1, 59));
    const glm::vec3 dir(random.Range(-1, 1), random.Range(-0.3f, 0.3f), random.Range(-1, 1));
    RayHit hit;
    // The bool adds 0 or 1, and main reads the sum at its end, so the ray results stay in use.
    hits += world.Raycast(origin, dir, 20, 0xFFFFFFFFu, false, hit);
  });

  CharacterMotor motor;
  motor.position = {5, 0.08f, 5};
  motor.radius = 0.4f;
  motor.height = 1.8f;
  motor.center = {0, 0.9f, 0};
  glm::vec3 heading(1, 0, 0.3f);
  const double moveUs = MedianUs(200, 50, [&] {
    // The heading lives outside the lambda, so the motor keeps its course until a draw falls below
    // 0.02.
    if (random.Next() < 0.02f) heading = glm::vec3(random.Range(-1, 1), 0, random.Range(-1, 1));
    motor.Move(world, heading * 0.05f + glm::vec3(0, -0.01f, 0));
  });

  std::string error;
  // The crates are added after the ray and move timings, so they weigh on the step timing alone.
  for (int i = 0; i < 50; ++i) {
    BodyDesc d;
    d.kind = BodyKind::Dynamic;
    d.mover = true;
    d.shape.size = glm::vec3(0.5f);
    // Column and height side repeat every 12 crates, and i / 12 lifts each repeat by 0.6, which
    // leaves 0.1 between the 0.5 cubes. Crate 1 is at (15, 4.4, 5) and crate 13 at (15, 5, 5).
    d.position = {5 + 10.0f * (i % 6), 1 + 3.4f * (i % 2) + 0.6f * (i / 12), 5 + 10.0f * ((i / 2) % 6)};
    world.AddBody(d, error);
  }
  const double stepUs = MedianUs(300, 1, [&] { world.Step(1.0f / 60); });

  std::printf("phys_raycast_us: %.3f us\n", rayUs);
  std::printf("phys_controller_move_us: %.3f us\n", moveUs);
  std::printf("phys_step_us: %.1f us\n", stepUs);
  // A count cannot go below zero, so the exit code is 0.
  return hits < 0;
}
