#pragma once
// A debug fly camera for looking round a level: W/A/S/D move along the view, Q/E go down and
// up, Shift is faster, the mouse turns the view (pitch held short of straight up or down).
// Its prefab carries a flashlight-like spot so dark rooms stay readable.
#include "engine/core/Behaviour.h"

namespace lurk {

class FreeCamera : public Behaviour {
 public:
  float speed = 3.0f;            // metres per second
  float fastMultiplier = 4.0f;   // while Shift is held
  float lookSensitivity = 2.0f;  // degrees per unit of the "Mouse X" / "Mouse Y" axes
  float maxPitch = 85.0f;

  float yaw() const { return _yaw; }
  float pitch() const { return _pitch; }
  void Start() override;
  void Update() override;

 private:
  float _yaw = 0;
  float _pitch = 0;
};

}  // namespace lurk
