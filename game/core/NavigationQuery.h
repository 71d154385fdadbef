#pragma once
// What the game asks of the navigation mesh: the nearest point within a distance and a path
// between two points. The navigation module provides the implementation; until one is set,
// NavigationQuery::Current() is null and every reachability test answers false.
#include <vector>

#include <glm/vec3.hpp>

namespace lurk {

enum class NavigationPathStatus { Complete, Partial, Invalid };

struct NavigationPath {
  NavigationPathStatus status = NavigationPathStatus::Invalid;
  std::vector<glm::vec3> corners;
};

// A point on the navigation mesh, as sampling returns it.
struct NavigationHit {
  glm::vec3 position{0};
  bool hit = false;
};

class NavigationQuery {
 public:
  static constexpr int ALL_AREAS = -1;

  virtual ~NavigationQuery() = default;
  // The nearest mesh point within maxDistance of `position`; false when there is none.
  virtual bool SamplePosition(const glm::vec3& position, float maxDistance, int areaMask,
                              NavigationHit& hit) const = 0;
  // A path from `from` to `to`; false (and an invalid path) when none can be computed.
  virtual bool CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask,
                             NavigationPath& path) const = 0;

  static NavigationQuery* Current() { return _current; }
  static void SetCurrent(NavigationQuery* query) { _current = query; }

 private:
  static inline NavigationQuery* _current = nullptr;
};

}  // namespace lurk
