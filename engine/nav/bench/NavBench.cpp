// Building the navigation mesh of the benchmark building, and path queries across it: their
// median time, the mean length of the complete ones (shorter is better; it shows a faster search
// did not cost quality), and a query that lays the search graph out again after a door shut.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/nav/NavWorld.h"
#include "engine/physics/bench/BenchBuilding.h"

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }
}  // namespace

int main() {
  using namespace lurk;
  NavGeometry geometry;
  for (const auto& box : bench::Building()) geometry.AddBox(box.center, box.size);
  NavBuildSettings settings;
  settings.agentRadius = 0.4f;
  settings.agentHeight = 1.8f;
  settings.agentClimb = 0.4f;

  std::vector<double> builds;
  NavWorld nav;
  std::string error;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = Clock::now();
    if (!nav.Build(geometry, settings, error)) {
      std::fprintf(stderr, "navigation build failed: %s\n", error.c_str());
      return 1;
    }
    builds.push_back(Ms(t0));
  }
  std::sort(builds.begin(), builds.end());

  std::vector<glm::vec3> corners;

  bench::BenchRandom random;
  std::vector<double> us;
  int complete = 0;
  double length = 0;
  for (int i = 0; i < 2000; ++i) {
    const glm::vec3 a(random.Range(1, 59), i % 2 ? 3.4f : 0.0f, random.Range(1, 59));
    const glm::vec3 b(random.Range(1, 59), i % 3 ? 0.0f : 3.4f, random.Range(1, 59));
    const auto t0 = Clock::now();
    glm::vec3 from, to;
    if (nav.SamplePosition(a, 2, from) && nav.SamplePosition(b, 2, to))
      if (nav.CalculatePath(from, to, corners) == NavPathStatus::Complete) {
        ++complete;
        for (size_t k = 1; k < corners.size(); ++k) length += glm::length(corners[k] - corners[k - 1]);
      }
    us.push_back(Ms(t0) * 1000);
  }
  std::sort(us.begin(), us.end());

  // A door shut in the first room's east wall: the first query after the change is Detour's,
  // the second lays the graph out for the changed mesh.
  const glm::vec3 west(5, 0, 5), east(15, 0, 5);
  const NavWorld::ObstacleId door = nav.AddBoxObstacle({10, 1, 5}, {0.3f, 1, 1}, 0);
  nav.Update(0);
  nav.CalculatePath(west, east, corners);
  const auto relayout = Clock::now();
  nav.CalculatePath(west, east, corners);
  const double relayoutMs = Ms(relayout);
  nav.RemoveObstacle(door);

  std::printf("nav_build_ms: %.1f ms\n", builds[builds.size() / 2]);
  std::printf("nav_path_us: %.2f us\n", us[us.size() / 2]);
  std::printf("nav_path_complete_share: %.2f ratio\n", complete / 2000.0);
  std::printf("nav_path_length_m: %.2f m\n", complete ? length / complete : 0.0);
  std::printf("nav_relayout_path_ms: %.2f ms\n", relayoutMs);
  return 0;
}
