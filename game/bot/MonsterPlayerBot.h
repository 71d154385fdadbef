#pragma once
// The monster player's bot (the second player's --autoplay): it hunts the survivor by what its
// own instance shows and plays, through the player's own input. It sees the survivor's model
// when it stands in view with nothing between, hears the survivor's steps within HEAR_RANGE
// (RUN_HEAR_RANGE while running; never while crouching), walks (runs, while it sees them) the
// navigation mesh to where it last saw or heard them, and bites when they are within reach in front. With nothing
// seen or heard it roams the mesh near where it stands.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace lurk {

class MonsterPlayerBot : public Behaviour {
 public:
  static constexpr float VIEW_DISTANCE = 25;
  static constexpr float VIEW_HALF_ANGLE = 50;  // degrees
  static constexpr float HEAR_RANGE = 10;
  static constexpr float RUN_HEAR_RANGE = 18;
  static constexpr float BITE_REACH = 1.4f;
  static constexpr float ROAM_RADIUS = 8;
  static constexpr float REPLAN_DELAY = 0.5f;
  static constexpr float RUN_PRESS_DELAY = 2;

  int seen() const { return _seenCount; }
  int heard() const { return _heardCount; }
  int bites() const { return _bites; }

  void Update() override;

 private:
  bool SeesSurvivor(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& survivor) const;
  void Steer(const glm::vec3& feet, const glm::vec3& forward);
  void Plan(const glm::vec3& feet, const glm::vec3& target);

  bool _hasTarget = false;
  glm::vec3 _target{0};
  std::vector<glm::vec3> _path;
  float _replanAt = 0;
  float _biteAt = 0;
  bool _biting = false;
  bool _runPressed = false;
  float _runAt = 0;
  int _seenCount = 0;
  int _heardCount = 0;
  int _bites = 0;
};

}  // namespace lurk
