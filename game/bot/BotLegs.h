#pragma once
// The hands and feet of a bot that plays the survivor through the player's own input: it posts
// look movements, the movement axes and buttons, walks the navigation mesh to a point (opening a
// shut, unlocked door in its way) and aims at what it uses. Buttons pressed for one frame are
// released at the start of the next (ReleasePresses).
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/input/KeyCode.h"

namespace lurk {

class Transform;

class BotLegs {
 public:
  void ReleasePresses();
  bool WalkTo(const glm::vec3& target, float within);
  bool Aim(const glm::vec3& point);
  void TurnTowards(const glm::vec3& target, bool pitch);
  void Move(float forward);
  void Press(const std::string& button);
  void PressKey(KeyCode key);
  void Hold(const std::string& button, bool down);
  bool UseAt(const glm::vec3& point, float minimumGap = 0.6f);
  void ForgetPath() { _path.clear(); }
  // Whether a turn towards a point nearly behind keeps the way it went. Without it the camera can
  // swing from side to side on the spot (the farm's bot met it carrying a can); the other bots'
  // routes were tuned without it.
  void KeepTurningWhenBehind(bool keep) { _keepTurning = keep; }
  glm::vec3 Feet() const;
  glm::vec3 Head() const;
  static float Flat(const glm::vec3& a, const glm::vec3& b);
  static float Yaw(const glm::vec3& direction);  // degrees about y, 0 along +z
  // Whether `at` (on `object` or its children) shows from `eye` looking along `forward`: within
  // `range` and `halfAngle` degrees of the view's centre, with nothing else in the way.
  static bool InSight(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& at, float range, float halfAngle,
                      const Transform& object);

 private:
  float _lastUse = -1e9f;
  std::vector<glm::vec3> _path;
  size_t _corner = 0;
  float _nextPath = 0;
  glm::vec3 _pathTarget{0};
  bool _holding = false;
  bool _keepTurning = false;
  float _turning = 0;  // the way it last turned: -1, 0 or 1
  std::vector<std::string> _releases;
  std::vector<KeyCode> _keyReleases;
};

}  // namespace lurk
