#pragma once
// Plays the tunnels to the train through the player's own input (the look, the movement axes,
// the buttons), as a player who has read the level's rooms and machines but must find its items:
// it walks the navigation mesh through the run (the lighter, the workshop's key and door, the
// saw, the bars, the valve and the office's key, the elevator, the telephone, the office and its
// oil, the end door, the platform). An item is taken only once the camera has shown it (within
// what the light lets it see, nothing in between); until then the bot searches the rooms it can
// reach, nearest first, looking round in each. It saws by holding "Interact", rides the elevator
// both ways, pulls the light lever when the lights are out and it needs them, and boards the
// train once it stands at the platform. While it sees the monster or hears its steps near, it
// goes on crouched, which the monster cannot hear. It keeps the lighter lit in the dark and
// while the monster is about, and puts it out in the light to spare the gas. (Running from the
// monster, waiting it out in hiding, shutting itself in a room and detours for gas refills all lost
// more runs than they saved.)
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/bot/BotLegs.h"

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
  bool NeedsLight() const;
  bool OpenDoor(const char* name, const glm::vec3& standAt);
  void Next(const char* doing);
  glm::vec3 Feet() const;
  glm::vec3 Head() const;
  glm::vec3 At(const char* path) const;
  float SightRange() const;
  void LookAround();
  bool Take(const std::string& path);
  void Search();
  float WayLength(const glm::vec3& to) const;
  void Quieten();
  void SetCrouched(bool crouched);
  void TendLighter();

  int _step = 0;
  std::string _doing = "waking";
  float _stepSince = 0;
  BotLegs _legs;
  int _uses = 0;
  bool _lighting = false;  // on its way to the lever
  // What it has seen: items (their path and where) and the rooms' points it has looked round at.
  std::vector<std::pair<std::string, glm::vec3>> _seen;
  std::vector<bool> _searched;
  int _searchPoint = -1;
  float _lookRoundSince = -1;
  float _searchCheckSince = 0;
  glm::vec3 _searchCheckAt{0};
  // The monster: when it was last seen or heard.
  float _monsterSeen = -1e9f;
  float _monsterHeard = -1e9f;
  bool _crouched = false;  // crouched by itself, to be quiet
  float _lastFlick = -1e9f;
  float _lampsFlickered = -1e9f;
};

}  // namespace lurk
