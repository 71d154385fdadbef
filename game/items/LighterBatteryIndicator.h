#pragma once
// The lighter's gas gauge: a mask rectangle slid down as the gas burns while the lighter is
// lit; at empty it puts the lighter out. Gas refills found in the tunnels add to it.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Lighter;
class RectTransform;

class LighterBatteryIndicator : public Behaviour {
 public:
  // Editor-set.
  Handle<lurk::Lighter> lighter;
  Handle<RectTransform> maskImage;
  float addBatteryAmount = 0.5f;
  float currentLevel = 0.5f;      // 0..1, the start value
  float reductionAmount = 0.004f;  // per second while lit
  float fullLevel = 0.95f;

  bool IsFull() const { return currentLevel > fullLevel; }
  void AddBattery();

  void Start() override;
  void Update() override;

 private:
  void ShowLevel();
};

}  // namespace lurk
