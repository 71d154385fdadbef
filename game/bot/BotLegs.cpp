/*
 * Turns a bot's wishes into input events, so the survivor is steered through the input system and
 * not moved directly. WalkTo, Aim and UseAt are meant to be called again each frame until they
 * return true: each call posts one partial turn and one axis value. One-frame presses queue their
 * own release, which ReleasePresses must post before the next frame's presses. UseAt and the door
 * opening in WalkTo share the time of the last use.
 */
#include "game/bot/BotLegs.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "game/core/GenericManager.h"
#include "game/core/NavigationQuery.h"
#include "game/world/MovableDoor.h"

namespace lurk {

namespace {
constexpr float BOT_LEGS_DEGREES_PER_PIXEL = 0.45f;
constexpr float BOT_LEGS_TURN_GAIN = 0.3f;
constexpr float BOT_LEGS_WALK_ANGLE = 30;
constexpr float BOT_LEGS_CORNER_REACHED = 0.3f;
constexpr float BOT_LEGS_AIM_ANGLE = 1.5f;
constexpr float BOT_LEGS_REPATH = 0.5f;
constexpr float BOT_LEGS_KEEP_TURNING = 150;  // degrees

// Wraps an angle into -180 to 180, the shorter way round: 350 becomes -10 and 190 becomes -170.
float BotLegsSigned(float degrees) { return std::remainder(degrees, 360.0f); }
}  // namespace

float BotLegs::Yaw(const glm::vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

float BotLegs::Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// The view direction must have unit length, since its dot product is compared with the cosine of
// the half angle.
bool BotLegs::InSight(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& at, float range, float halfAngle,
                      const Transform& object) {
  const glm::vec3 to = at - eye;
  const float distance = glm::length(to);
  // The lower limit also keeps the division by distance away from zero.
  if (distance > range || distance < 0.01f || glm::dot(to / distance, forward) < std::cos(glm::radians(halfAngle)))
    return false;
  RaycastHit hit;
  if (!Physics::Linecast(eye, at, hit, Physics::ALL_LAYERS, QueryTriggerInteraction::Ignore)) return true;
  const GameObject* blocker = hit.gameObject();
  const bool itself = blocker && (&blocker->transform() == &object || blocker->transform().IsChildOf(object));
  // A hit on the object or its children counts as seen, and so does one within 0.15 of the point:
  // at distance 2, a hit at 1.9 passes and one at 1.8 blocks.
  return itself || hit.distance >= distance - 0.15f;
}

void BotLegs::ReleasePresses() {
  for (const std::string& button : _releases) {
    InputEvent up;
    up.type = InputEvent::Type::ButtonUp;
    up.name = button;
    InputSystem::Post(up);
  }
  _releases.clear();
  for (KeyCode key : _keyReleases) {
    InputEvent up;
    up.type = InputEvent::Type::KeyUp;
    up.key = key;
    InputSystem::Post(up);
  }
  _keyReleases.clear();
}

glm::vec3 BotLegs::Feet() const {
  const GenericManager* hub = GenericManager::Instance.Get();
  const CharacterController* body = hub ? hub->characterController.Get() : nullptr;
  return body ? body->transform().position() : glm::vec3(0);
}

// Without a main camera, eye height is taken as 1.65 above the feet.
glm::vec3 BotLegs::Head() const {
  const Camera* camera = Camera::main();
  return camera ? camera->transform().position() : Feet() + glm::vec3(0, 1.65f, 0);
}

void BotLegs::Press(const std::string& button) {
  InputEvent down;
  down.type = InputEvent::Type::ButtonDown;
  down.name = button;
  InputSystem::Post(down);
  _releases.push_back(button);
}

void BotLegs::PressKey(KeyCode key) {
  InputEvent down;
  down.type = InputEvent::Type::KeyDown;
  down.key = key;
  InputSystem::Post(down);
  _keyReleases.push_back(key);
}

// Posts only on a change, so it can be called every frame. One flag serves whichever button is
// named, so let go of one before holding another.
void BotLegs::Hold(const std::string& button, bool down) {
  if (_holding == down) return;
  _holding = down;
  InputEvent e;
  e.type = down ? InputEvent::Type::ButtonDown : InputEvent::Type::ButtonUp;
  e.name = button;
  InputSystem::Post(e);
}

// The sideways axis is set to zero each time, so the bot steers by turning alone.
void BotLegs::Move(float forward) {
  InputEvent axis;
  axis.type = InputEvent::Type::Axis;
  axis.name = "Vertical";
  axis.value = forward;
  InputSystem::Post(axis);
  axis.name = "Horizontal";
  axis.value = 0;
  InputSystem::Post(axis);
}

void BotLegs::TurnTowards(const glm::vec3& target, bool pitch) {
  const Camera* camera = Camera::main();
  if (!camera) return;
  const glm::vec3 forward = camera->transform().forward();
  const glm::vec3 to = target - Head();
  InputEvent look;
  look.type = InputEvent::Type::MouseMove;
  // Nearly behind, it keeps turning the way it turned: else the sides swap from frame to frame.
  float yaw = BotLegsSigned(Yaw(to) - Yaw(forward));
  // Example: last turning right (1) with the target at -170, yaw becomes 190 and the turn goes on
  // to the right.
  if (_keepTurning && std::fabs(yaw) > BOT_LEGS_KEEP_TURNING && yaw * _turning < 0) yaw += yaw < 0 ? 360.0f : -360.0f;
  if (std::fabs(yaw) > 0.01f) _turning = yaw < 0 ? -1.0f : 1.0f;
  // Each call covers 30 percent of the angle left, which slows the turn as it closes in: 30
  // degrees off gives 20 pixels, or 9 degrees.
  look.x = yaw * BOT_LEGS_TURN_GAIN / BOT_LEGS_DEGREES_PER_PIXEL;
  // Without pitch the wanted angle is 0, so the view also levels out.
  const float wanted = pitch ? glm::degrees(std::atan2(to.y, glm::length(glm::vec2(to.x, to.z)))) : 0.0f;
  const float current = glm::degrees(std::asin(std::clamp(forward.y, -1.0f, 1.0f)));
  look.y = (wanted - current) * BOT_LEGS_TURN_GAIN / BOT_LEGS_DEGREES_PER_PIXEL;
  if (std::fabs(look.x) > 0.01f || std::fabs(look.y) > 0.01f) InputSystem::Post(look);
}

// Turns and then measures how far the present view is off the point, so expect several calls
// before it is true.
bool BotLegs::Aim(const glm::vec3& point) {
  TurnTowards(point, true);
  const Camera* camera = Camera::main();
  if (!camera) return false;
  const glm::vec3 to = glm::normalize(point - Head());
  return glm::degrees(std::acos(std::clamp(glm::dot(to, camera->transform().forward()), -1.0f, 1.0f))) <
         BOT_LEGS_AIM_ANGLE;
}

bool BotLegs::UseAt(const glm::vec3& point, float minimumGap) {
  Move(0);
  // Aim comes first in the test so that the turn goes on while the minimum gap is still running.
  if (!Aim(point) || Time::time() - _lastUse < minimumGap) return false;
  Press("Interact");
  _lastUse = Time::time();
  return true;
}

bool BotLegs::WalkTo(const glm::vec3& target, float within) {
  const glm::vec3 feet = Feet();
  // The height check keeps a point on the floor above or below from counting as reached.
  if (Flat(feet, target) < within && std::fabs(feet.y - target.y) < 2) {
    Move(0);
    return true;
  }
  const NavigationQuery* nav = NavigationQuery::Current();
  // A new path is worked out every half second, or at once when the target moves by more than a
  // centimetre.
  if (nav && (Time::time() >= _nextPath || glm::length(_pathTarget - target) > 0.01f)) {
    _nextPath = Time::time() + BOT_LEGS_REPATH;
    _pathTarget = target;
    NavigationPath path;
    NavigationHit from, to;
    _path.clear();
    _corner = 0;
    if (nav->SamplePosition(feet, 2, NavigationQuery::ALL_AREAS, from) &&
        nav->SamplePosition(target, 2, NavigationQuery::ALL_AREAS, to) &&
        nav->CalculatePath(from.position, to.position, NavigationQuery::ALL_AREAS, path))
      _path = path.corners;
    // The mesh path ends at the nearest mesh point, so the target itself is added last. If
    // sampling or the path query fails, it is the only corner and the bot heads straight for it.
    _path.push_back(target);
  }
  while (_corner + 1 < _path.size() && Flat(feet, _path[_corner]) < BOT_LEGS_CORNER_REACHED) ++_corner;
  // The path is empty after ForgetPath or without navigation; the target then stands in until the
  // next path.
  const glm::vec3 next = _path.empty() ? target : _path[_corner];
  TurnTowards(glm::vec3(next.x, Head().y, next.z), false);
  const Camera* camera = Camera::main();
  const float off = camera ? std::fabs(BotLegsSigned(Yaw(next - feet) - Yaw(camera->transform().forward()))) : 0;
  // It turns on the spot until within 30 degrees of the next corner. Near the target it slows
  // down: 0.2 away gives 0.5, and full speed starts at 0.7.
  Move(off < BOT_LEGS_WALK_ANGLE ? std::min(1.0f, 0.3f + Flat(feet, target)) : 0);
  // A shut door in the way is opened.
  RaycastHit hit;
  // The wait since the last use keeps it from pressing again every frame while the door is still
  // in front of it.
  if (camera && Time::time() - _lastUse > 1.5f &&
      Physics::Raycast(Head(), camera->transform().forward(), hit, 1.2f, Physics::ALL_LAYERS, QueryTriggerInteraction::Ignore) &&
      hit.gameObject() && hit.gameObject()->CompareTag("Door")) {
    const MovableDoor* door = hit.gameObject()->GetComponentInParent<MovableDoor>();
    if (door && door->currentState == MovableDoor::State::CLOSED && !door->Locked()) {
      Press("Interact");
      _lastUse = Time::time();
    }
  }
  return false;
}

}  // namespace lurk
