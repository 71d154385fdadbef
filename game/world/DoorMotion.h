#pragma once
// The motion every door, lid, drawer and hatch shares: one critically damped step per frame
// toward a target, and reading or writing a hinge's angle on one of its local axes.
namespace lurk {

class GameObject;

namespace DoorMotion {

// One smoothing step of an angle toward `target` (shortest way round). True once it is within
// 0.1 degrees; the angle is then set to the target exactly.
bool AngleStep(float& angle, float target, float& velocity, float smoothTime, float maxSpeed);
// The same for a position along one axis, reached within 0.001.
bool PositionStep(float& position, float target, float& velocity, float smoothTime, float maxSpeed);

// The hinge's local Euler angle on `axis` (0 x, 1 y, 2 z; anything else is y) in (-180, 180].
float HingeAngle(const GameObject* hinge, int axis);
// Writes the angle on `axis`, keeping the other two.
void SetHingeAngle(GameObject* hinge, int axis, float degrees);

}  // namespace DoorMotion
}  // namespace lurk
