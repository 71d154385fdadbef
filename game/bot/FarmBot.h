#pragma once
// Plays the farm to the drive away through the player's own input and by what a player sees and
// hears: it reads the note pad in the living room for the key's place and takes the key there,
// takes the kitchen's can and pours it at the car's fuel cap, opens the tool shed with the key
// for the second can, reads the digits chalked on the boards round the yard (those it passes,
// then the boards it has not looked at yet) and turns the barn padlock's wheels to them for the
// third can, then sits in the car and drives. The monster comes with the storm's thunder. The
// bot notices it in sight or near (its steps): then, near the farmhouse or the unlocked shed, it
// goes in and shuts the door (the monster cannot get at it there) and waits looking at the floor
// so that the monster may leave; chased, it puts its can down to run for one of them. Indoors it
// also waits a few seconds after a thunder for the monster the thunder brings.
#include <array>
#include <initializer_list>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "game/bot/BotLegs.h"

namespace lurk {

class FarmBot : public Behaviour {
 public:
  static constexpr int BOARDS = 10;
  struct Shelter;

  const std::string& doing() const { return _doing; }
  int step() const { return _step; }

  void Start() override;
  void Update() override;

 private:
  bool TakeAt(const char* path, bool crouched);
  bool PourAtCar();
  bool TurnPadlock();
  bool CanDropped(const char* can) const;
  bool Retaking(const char* can);
  // Walks the points in turn (from the `from`th), remembering those passed; true once past all.
  bool Via(std::initializer_list<glm::vec2> points, size_t from = 0);
  bool OpenDoor(const char* name, const glm::vec3& standAt);
  bool ReadNotePad();
  bool TakeKey();
  bool ReadBoards();
  void LookAround();
  void Listen();
  bool Danger(bool indoors) const;
  // While the monster may be about: into the nearest shelter, its door shut. True while it keeps the bot.
  bool KeepSafe();
  // Back out of the shelter that kept it once the danger is over. True while it is on its way out.
  bool LeaveShelter();
  const Shelter* Indoors() const;
  void Next(const char* doing);
  glm::vec3 At(const char* path) const;

  BotLegs _legs;
  int _step = 0;
  int _keyPlace = -1;  // where the note pad said the key is (FARM_BOT_KEY_PLACES), -1 unread
  int _fuelBefore = 0;
  bool _crouched = false;
  size_t _via = 0;  // the waypoints of a step passed
  std::string _doing = "waking";
  std::string _stepName = "waking";
  float _stepSince = 0;
  float _lastKey = -1e9f;
  std::array<bool, BOARDS> _boardChecked{};
  std::string _digits;  // the chalked digits read so far
  int _thunders = 0;
  float _thunderAt = -1e9f;
  bool _monsterWasActive = false;
  float _roarAt = -1e9f;  // when the monster last came (its roar carries over the farm)
  float _monsterNoticed = -1e9f;
  const Shelter* _keptIn = nullptr;  // the shelter the danger took it to, until it is out again
};

}  // namespace lurk
