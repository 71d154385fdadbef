#pragma once
// Makes every run of the farm different: on the level's first frame it hides the house key at
// one of four places (the well, under the armchair, by the brick pile, under the kitchen
// table), remembers the written hint that tells which and whether the key needs crouching to
// be reached, and keeps one of the hammers. It also rings the bell for both players.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/net/NetworkBehaviour.h"

namespace lurk {

class BellButton;
class GameObject;

class FarmLevelManager : public NetworkBehaviour {
 public:
  static constexpr int KEY_PLACES = 4;
  static constexpr const char* KEY_HINTS_TEXT = "key_hints";
  static constexpr float FAR_CLIP_MULTIPLIER = 2;

  // Editor-set.
  Handle<lurk::BellButton> bellButton;
  Handle<GameObject> wellKey, armchairKey, stonesKey, kitchenKey;
  std::vector<Handle<GameObject>> hammers;

  FarmLevelManager();

  const std::string& KeyPaperHint() const { return _keyPaperHint; }
  bool KeyNeedCrouch() const { return _keyNeedCrouch; }
  int KeyPlace() const { return _keyPlace; }  // -1 before the run is set up
  bool initialised() const { return _initialised; }

  // Splits the localised hint text at "|": the four hints in the places' order.
  static std::vector<std::string> SplitHints(const std::string& text);
  // Keeps the key of place `place` (0 well, 1 armchair, 2 stones, 3 kitchen) and the hint of it.
  void KeepKey(int place);

  void PlayBellSoundSync();
  void PlayBellSoundRPC();

  void Update() override;

 private:
  void LevelStart();
  void Initialise();

  std::vector<std::string> _keyHints;
  std::string _keyPaperHint;
  bool _keyNeedCrouch = false;
  int _keyPlace = -1;
  bool _started = false;
  bool _initialised = false;
};

}  // namespace lurk
