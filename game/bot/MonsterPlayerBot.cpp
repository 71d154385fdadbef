/*
 * Hunts the survivor by posting look, axis and button events, as a player's input would. Each
 * Update picks a target by sight, then by hearing, then by roaming. Plan turns that target into
 * path corners, and Steer turns and walks towards the first of them. When the corners run out,
 * Steer drops the target, so the next Update roams unless it sees or hears the survivor again.
 */
#include "game/bot/MonsterPlayerBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/core/GenericManager.h"
#include "game/core/NavigationQuery.h"
#include "game/net/GameNetworking.h"
#include "game/net/Remote_NetworkedTransform.h"
#include "game/net/Remote_OtherPlayerAnimatorBase.h"
#include "game/net/Remote_OtherPlayerController.h"
#include "game/player/PlayerMovement.h"

namespace lurk {

namespace {

constexpr float HUNT_DEGREES = 57.29578f;
constexpr float HUNT_DEGREES_PER_PIXEL = 0.45f;
constexpr float HUNT_TURN_GAIN = 0.3f;
constexpr float HUNT_SURVIVOR_CHEST = 1.2f;
constexpr float HUNT_CORNER_REACHED = 0.6f;

// Zero along +z and growing towards +x, so a vector along +x gives 90 degrees.
float HuntYaw(const glm::vec3& v) { return std::atan2(v.x, v.z) * HUNT_DEGREES; }
// Brings a difference of yaws to the shorter way round: 170 minus -170 is 340, which becomes -20.
float HuntSigned(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}
float HuntFlatDistance(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

void HuntAxis(const char* name, float value) {
  InputEvent axis;
  axis.type = InputEvent::Type::Axis;
  axis.name = name;
  axis.value = value;
  InputSystem::Post(axis);
}

void HuntButton(const char* name, bool down) {
  InputEvent e;
  e.type = down ? InputEvent::Type::ButtonDown : InputEvent::Type::ButtonUp;
  e.name = name;
  InputSystem::Post(e);
}

}  // namespace

// Cheap tests of distance and angle come first, and the ray is cast only if both pass.
bool MonsterPlayerBot::SeesSurvivor(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& survivor) const {
  const glm::vec3 at = survivor + glm::vec3(0, HUNT_SURVIVOR_CHEST, 0);
  const glm::vec3 to = at - eye;
  const float distance = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
  // The lower bound keeps the division below away from zero.
  if (distance > VIEW_DISTANCE || distance < 0.01f) return false;
  const float along = (to.x * forward.x + to.y * forward.y + to.z * forward.z) / distance;
  if (along < std::cos(VIEW_HALF_ANGLE / HUNT_DEGREES)) return false;
  RaycastHit hit;
  // A hit in the last half metre counts as the survivor's own body: at 10 m, a hit at 9.6 still
  // means seen, while one at 9.4 is something in between.
  if (Physics::Linecast(eye, at, hit, Physics::ALL_LAYERS, QueryTriggerInteraction::Ignore))
    return hit.distance >= distance - 0.5f;
  return true;
}

void MonsterPlayerBot::Plan(const glm::vec3& feet, const glm::vec3& target) {
  _path.clear();
  const NavigationQuery* nav = NavigationQuery::Current();
  NavigationHit from, to;
  NavigationPath path;
  if (nav && nav->SamplePosition(feet, 2, NavigationQuery::ALL_AREAS, from) &&
      nav->SamplePosition(target, 3, NavigationQuery::ALL_AREAS, to) &&
      nav->CalculatePath(from.position, to.position, NavigationQuery::ALL_AREAS, path))
    _path = path.corners;
  // With no mesh path it heads straight for the target, so Steer still has a corner to walk to.
  if (_path.empty()) _path.push_back(target);
  _replanAt = Time::time() + REPLAN_DELAY;
}

void MonsterPlayerBot::Steer(const glm::vec3& feet, const glm::vec3& forward) {
  while (!_path.empty() && HuntFlatDistance(_path.front(), feet) < HUNT_CORNER_REACHED) _path.erase(_path.begin());
  // An empty path means arrival or no plan; letting go of the target is what allows roaming to
  // start.
  if (_path.empty()) {
    HuntAxis("Vertical", 0);
    _hasTarget = false;
    return;
  }
  const glm::vec3 to = _path.front() - feet;
  const float turn = HuntSigned(HuntYaw(to) - HuntYaw(forward));
  InputEvent look;
  look.type = InputEvent::Type::MouseMove;
  // Closes part of the error each frame, so the view settles smoothly: 90 degrees off gives 90 *
  // 0.3 / 0.45 = 60 pixels.
  look.x = turn * HUNT_TURN_GAIN / HUNT_DEGREES_PER_PIXEL;
  // Brings the pitch back to level. The clamp keeps asin from returning NaN when rounding pushes
  // forward.y just past 1.
  look.y = -std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * HUNT_DEGREES * HUNT_TURN_GAIN / HUNT_DEGREES_PER_PIXEL;
  InputSystem::Post(look);
  // Slows down while facing 60 degrees or more away, so it doesn't walk far off the path during
  // the turn.
  HuntAxis("Vertical", std::abs(turn) < 60 ? 1.0f : 0.2f);
  HuntAxis("Horizontal", 0);
}

void MonsterPlayerBot::Update() {
  // Buttons pressed in the last Update are released before any early return, so none stays held
  // when the hunt breaks off.
  if (_biting) {
    HuntButton("Interact", false);
    _biting = false;
  }
  if (_runPressed) {
    HuntButton("Run", false);
    _runPressed = false;
  }
  const GenericManager* hub = GenericManager::Instance.Get();
  const PlayerMovement* me = hub ? hub->PlayerMovement().Get() : nullptr;
  const Camera* camera = Camera::main();
  Remote_OtherPlayerController* controller = gameObject().scene().FindObjectOfType<Remote_OtherPlayerController>();
  const Remote_NetworkedTransform* survivor = controller ? controller->OtherPlayer.Get() : nullptr;
  if (!me || !camera || !survivor || !survivor->ReceivedAny() || !me->gameObject().activeInHierarchy()) return;
  // Waiting below the level between appearances: nothing to hunt from there.
  const glm::vec3 feet = me->transform().position();
  if (feet.y < GenericManager::MINIMUM_Y) {
    HuntAxis("Vertical", 0);
    _hasTarget = false;
    return;
  }
  const glm::vec3 eye = camera->transform().position();
  const glm::vec3 forward = camera->transform().forward();
  const glm::vec3 survivorAt = survivor->transform().position();
  const Remote_OtherPlayerAnimatorBase* animator = controller->otherPlayerAnimator.Get();

  if (SeesSurvivor(eye, forward, survivorAt)) {
    ++_seenCount;
    _target = survivorAt;
    _hasTarget = true;
    // A survivor in sight is run after (the run meter allowing).
    if (!_biting && Time::time() >= _runAt && HuntFlatDistance(survivorAt, feet) > BITE_REACH) {
      HuntButton("Run", true);
      _runPressed = true;
      _runAt = Time::time() + RUN_PRESS_DELAY;
    }
  } else if (animator && !animator->Player1IsCrouching) {
    // The length of the movement input stands for the noise of steps; at 12 m a running survivor
    // is heard and a walking one is not.
    const float loudness = std::hypot(animator->Player1MoveDir.x, animator->Player1MoveDir.y);
    const float range = animator->IsPlayerRunning() ? RUN_HEAR_RANGE : HEAR_RANGE;
    if (loudness > 0.1f && HuntFlatDistance(survivorAt, feet) < range) {
      ++_heardCount;
      _target = survivorAt;
      _hasTarget = true;
      // The small creature that hears the survivor turns into the monster when its meter is
      // full (the Run button), which brings it next to them.
      if (GameNetworking::HorrificOnline() && Time::time() >= _runAt) {
        HuntButton("Run", true);
        _runPressed = true;
        _runAt = Time::time() + RUN_PRESS_DELAY;
      }
    }
  }
  if (!_hasTarget) {
    // Roam: a random reachable point nearby.
    NavigationHit roam;
    const glm::vec3 guess = feet + glm::vec3(Random::Range(-ROAM_RADIUS, ROAM_RADIUS), 0, Random::Range(-ROAM_RADIUS, ROAM_RADIUS));
    const NavigationQuery* nav = NavigationQuery::Current();
    // If no mesh lies near the guess, there is still no target and the next Update tries another
    // point.
    if (nav && nav->SamplePosition(guess, 3, NavigationQuery::ALL_AREAS, roam)) {
      _target = roam.position;
      _hasTarget = true;
      Plan(feet, _target);
    }
  } else if (Time::time() >= _replanAt) {
    // The target may move every frame, but the path follows it only once REPLAN_DELAY has passed.
    Plan(feet, _target);
  }
  // Being near isn't enough: sight is checked too, so it doesn't bite through a wall or behind its
  // back.
  if (HuntFlatDistance(survivorAt, feet) < BITE_REACH && SeesSurvivor(eye, forward, survivorAt) &&
      Time::time() >= _biteAt) {
    HuntButton("Interact", true);
    _biting = true;
    // Counts presses, whether or not the bite lands.
    ++_bites;
    _biteAt = Time::time() + 0.6f;
  }
  Steer(feet, forward);
}

}  // namespace lurk
