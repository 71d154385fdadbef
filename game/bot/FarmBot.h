#pragma once
// Plays the farm to the drive away through the player's own input, as a player who has learnt
// the yard: it searches the key's four places in turn (the brick pile, the well, under the
// armchair, under the kitchen table) and takes the key where it sees it, takes the kitchen's can
// and pours it at the car's fuel cap, opens the tool shed with the key for the second can, turns
// the barn padlock's wheels to the chalked digits for the third, then sits in the car and drives.
#include <initializer_list>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "game/bot/BotLegs.h"

namespace lurk {

class FarmBot : public Behaviour {
 public:
  const std::string& doing() const { return _doing; }
  int step() const { return _step; }

  void Start() override;
  void Update() override;

 private:
  bool TakeAt(const char* path, bool crouched);
  bool PourAtCar();
  bool TurnPadlock();
  bool Retaking(const char* can);
  // Walks the points in turn (from the `from`th), remembering those passed; true once past all.
  bool Via(std::initializer_list<glm::vec2> points, size_t from = 0);
  // Searches the key's places [first, end) in the search's order; true when the key is taken or not there.
  bool SearchKey(int first, int end);
  bool OpenDoor(const char* name, const glm::vec3& standAt);
  void Next(const char* doing);
  glm::vec3 At(const char* path) const;

  BotLegs _legs;
  int _step = 0;
  int _keyPlace = 0;  // the place being searched, in the search's order
  int _fuelBefore = 0;
  bool _crouched = false;
  bool _sawKey = false;
  size_t _via = 0;  // the waypoints of a step passed
  std::string _doing = "waking";
  float _stepSince = 0;
  float _lastKey = -1e9f;
};

}  // namespace lurk
