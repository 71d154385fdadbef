#pragma once
// Plays the tunnels to the train through the player's own input (the look, the movement axes,
// the buttons), as a player who knows the way would: it walks the navigation mesh from one of
// the run's objects to the next (the lighter, the workshop's key and door, the saw, the bars,
// the valve and the office's key, the elevator, the telephone, the office and its oil, the end
// door, the platform), aims at each and uses it, saws by holding "Interact", rides the elevator
// both ways, pulls the light lever when the lights are out and it needs them, and boards the
// train once it stands at the platform. It does not run from the monster: each life lost
// costs it only the way back.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class GameObject;

class TunnelsBot : public Behaviour {
 public:
  const std::string& doing() const { return _doing; }
  int step() const { return _step; }

  void Start() override;
  void Update() override;

 private:
  // One of the run's places: a point to stand at and what to use there.
  bool WalkTo(const glm::vec3& target, float within);
  bool Aim(const glm::vec3& point);
  void TurnTowards(const glm::vec3& target, bool pitch);
  void Move(float forward);
  void Press(const std::string& button);
  void Hold(const std::string& button, bool down);
  bool UseAt(const glm::vec3& point, float minimumGap = 0.6f);
  bool Wait(float seconds);
  bool NeedsLight();
  bool OpenDoor(const char* name, const glm::vec3& standAt);
  void Next(const char* doing);
  glm::vec3 Feet() const;
  glm::vec3 Head() const;
  glm::vec3 At(const char* path) const;

  int _step = 0;
  std::string _doing = "waking";
  float _stepSince = 0;
  float _lastUse = -1e9f;
  int _uses = 0;
  std::vector<glm::vec3> _path;
  size_t _corner = 0;
  float _nextPath = 0;
  glm::vec3 _pathTarget{0};
  bool _holding = false;
  std::vector<std::string> _releases;
  bool _lighting = false;  // on its way to the lever
};

}  // namespace lurk
