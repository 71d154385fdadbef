#pragma once
// The combination padlock's puzzle: each run chooses three different digits and only the digit
// hints in the world that show one of them stay. Standing at the padlock shows its menu, one
// button per wheel; each press turns a wheel one step (the keys 1, 2 and 3 do the same on a
// desktop). When a wheel's spin settles and the three wheels, read left to right, show the
// chosen digits in any order, the padlock opens: its door is unlocked, the menu is gone and
// the padlock's body plays its opening (CombinationLocker).
#include <array>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/net/NetworkBehaviour.h"

namespace lurk {

class CanvasGroup;
class CombinationLocker;
class GameObject;
class Label;
class SlideDoor;

class KeyCodeUnlockMenu : public NetworkBehaviour {
 public:
  static constexpr int WHEELS = 3;
  static constexpr float SETTLED_ANGLE = 0.1f;

  // Editor-set.
  Handle<CanvasGroup> menuCanvasGroup;
  Handle<lurk::CombinationLocker> combinationLocker;
  float maxSpeed = 400, smoothTime = 0.08f;
  float slideIncrement = 36;  // degrees per step
  Handle<GameObject> trigger;
  Handle<lurk::SlideDoor> slideDoor;
  std::vector<Handle<Label>> numbers;          // the digit each wheel shows, left to right
  std::vector<Handle<GameObject>> hints;       // digit hints in the world (a TextMesh each)
  std::vector<Handle<GameObject>> padlockSliders;  // the wheels, turned about their local y

  KeyCodeUnlockMenu();

  const std::array<std::string, WHEELS>& NumberSequence() const { return _numberSequence; }
  const std::array<std::string, 6>& SequencePermutations() const { return _sequencePermutations; }
  bool Unlocked() const { return _unlocked; }
  bool InTrigger() const { return _inTrigger; }
  bool IsAnimating(int wheel) const { return _isAnimatingTable[static_cast<size_t>(wheel)]; }

  static std::string RandomNumberString();
  static std::string RandomNumberStringAvoiding(const std::vector<std::string>& avoid);

  void IncrementNumber(int index);
  void IncrementNumberRPC(int index);
  void SetInTrigger(bool inTrigger);
  void Init();
  void RandomizeSequence();
  void RandomizeSequenceRPC(std::string a, std::string b, std::string c);
  void ShowCorrectHints();
  bool CheckIfValid() const;
  void Unlock();

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  Routine Spin(int index);
  std::string WheelText(int index) const;

  std::array<std::string, WHEELS> _numberSequence;
  std::array<std::string, 6> _sequencePermutations;
  std::array<bool, WHEELS> _isAnimatingTable{};
  std::array<float, WHEELS> _targetTable{};
  bool _unlocked = false;
  bool _inTrigger = false;
};

}  // namespace lurk
