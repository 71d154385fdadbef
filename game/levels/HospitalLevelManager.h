#pragma once
// Makes every run of the hospital different: on the level's first frame it keeps one of the
// prepared places of every collectable (a paper per code digit, the flashlight, the crowbar,
// three keys) and four of the owner-information objects, and switches the rest off through
// the synced item disabler so that a second player's building loses the same objects.
#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class GameObject;

class HospitalLevelManager : public Behaviour {
 public:
  static constexpr int INFO_NUMBER = 4;
  static constexpr int DIGIT_GROUPS = 8;
  static constexpr int HORRIFIC_DIGITS = 3;

  using Places = std::vector<Handle<GameObject>>;

  int MaxDigits = DIGIT_GROUPS;
  // Editor-set.
  std::array<Places, DIGIT_GROUPS> digits;  // digits1 ... digits8
  Places flashlightVec;
  Handle<GameObject> easyFlashlight;
  Places crowbarsVec;
  Handle<GameObject> easyCrowbar;
  Places keysStairMeat;
  Handle<GameObject> easyKey;
  Places keysCoarpseRoom;
  Places keysFirstFloor;
  Places infosVec;

  bool initialised() const { return _initialised; }

  void Update() override;

 private:
  void LevelStart();
  void Initialise();
  void SelectDigits();
  void SelectInfos();

  bool _started = false;
  bool _initialised = false;
};

}  // namespace lurk
