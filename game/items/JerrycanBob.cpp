/*
 * The carried can is driven by one eased value, `_currentOffset`: the animation routines move it
 * and LateUpdate turns it into the model's pose at the anchor. `_carried` holds the number of the
 * can in hand from the start of a pickup until Throw or Invalidate clears it through
 * HandCarriesNothing. Pickup and throw are priority animations that turn newcomers away until they
 * finish, while lowering and raising can be cut off by the next animation. Invalidate alone breaks
 * into a priority animation.
 */
#include "game/items/JerrycanBob.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Rotation.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/core/GenericManager.h"
#include "game/core/NavigationQuery.h"
#include "game/items/FarmInventoryMenu.h"
#include "game/items/FarmPlayerHand.h"
#include "game/items/ObjectOutline.h"
#include "game/net/GameNetworking.h"
#include "game/net/Remote_JerrycanHolder.h"
#include "game/net/SyncedItemDisabler.h"
#include "game/player/LadderClimb.h"
#include "game/player/PlayerRig.h"
#include "game/player/SimpleMoveBob.h"
#include "game/player/VirtualJoystick.h"

namespace lurk {

namespace {
// Without a hub or a disabler the switch is made on the local object alone.
void SetCanActiveSync(GameObject& can, bool active) {
  const GenericManager* hub = GenericManager::Instance.Get();
  if (SyncedItemDisabler* disabler = hub ? hub->syncedItemDisabler.Get() : nullptr) disabler->SetObjectActiveSync(can, active);
  else can.SetActive(active);
}

// Where a can comes to rest, on both instances of a two-player game.
void PlaceCanSync(GameObject& can, const glm::vec3& position, const glm::quat& rotation) {
  const GenericManager* hub = GenericManager::Instance.Get();
  if (SyncedItemDisabler* disabler = hub ? hub->syncedItemDisabler.Get() : nullptr) {
    disabler->SetObjectTransform(can, position, Rotation::ToEuler(rotation));
  } else {
    can.transform().SetPosition(position);
    can.transform().SetRotation(rotation);
  }
}

// Null without a hub, or when its inventory is not the farm's, so callers test the result.
FarmInventoryMenu* CanInventory() {
  const GenericManager* hub = GenericManager::Instance.Get();
  return hub ? dynamic_cast<FarmInventoryMenu*>(hub->inventoryMenu.Get()) : nullptr;
}

// `out` is written only on success. With no current navigation query the answer is false, which
// refuses a put-down but lets Invalidate go on with its unsnapped place.
bool NearestWalkable(const glm::vec3& point, float distance, glm::vec3& out) {
  const NavigationQuery* nav = NavigationQuery::Current();
  NavigationHit hit;
  if (!nav || !nav->SamplePosition(point, distance, NavigationQuery::ALL_AREAS, hit)) return false;
  out = hit.position;
  return true;
}
}  // namespace

JerrycanBob::JerrycanBob() : NetworkBehaviour("JerrycanBob") {
  // The name has to match the string Invalidate hands to SendClientRpc.
  DeclareClientRpc("TurnPhysicsRpc", NetChannel::Reliable, &JerrycanBob::TurnPhysicsRpc);
}

void JerrycanBob::Start() {
  // Starting at the low offset makes the first pickup rise into view.
  _currentOffset = startOffset;
  if (GameObject* model = objectRenderer.Get()) model->SetActive(false);
  if (GameObject* volume = fuelTrigger.Get()) volume->SetActive(false);
  SetReleaseShown(false);
}

// Can numbers start at 1 and the vector at 0: id 3 reads jerrycans[2], while 0 (empty hands) or a
// number past the end gives null.
GameObject* JerrycanBob::CanObject(int id) const {
  return id >= 1 && id <= static_cast<int>(jerrycans.size()) ? jerrycans[static_cast<size_t>(id - 1)].Get() : nullptr;
}

// Returns false, changing nothing, while a priority animation runs. The flags are set before
// StartRoutine, so a routine that finished within that call would not have its clearing
// overwritten.
bool JerrycanBob::TryStartAnimation(Routine routine, bool priority) {
  if (_priorityAnimation) return false;
  StopRoutine(_currentRoutine);
  _isAnimating = true;
  if (priority) _priorityAnimation = true;
  _currentRoutine = StartRoutine(std::move(routine));
  return true;
}

// The velocity lives in the coroutine, so the easing stays smooth from frame to frame. REACHED_SQR
// is a squared distance: 0.000001 means within 0.001 units, after which the offset snaps to the
// exact target. If it is already there, no frame is spent.
Routine JerrycanBob::MoveTo(glm::vec3 target, float smoothTime, float maxSpeed) {
  glm::vec3 velocity(0);
  while (glm::dot(_currentOffset - target, _currentOffset - target) > REACHED_SQR) {
    co_await NextFrame();
    _currentOffset = Mathf::SmoothDamp(_currentOffset, target, velocity, smoothTime, Time::deltaTime(), maxSpeed);
  }
  _currentOffset = target;
}

void JerrycanBob::StartPickupAnimation(int id) {
  // Tested here as well as in TryStartAnimation, because `_carried` is overwritten in between: a
  // throw in progress would otherwise put down the wrong can.
  if (_priorityAnimation) return;
  _carried = id;
  TryStartAnimation(Pickup(), true);
}

Routine JerrycanBob::Pickup() {
  if (GameObject* model = objectRenderer.Get()) model->SetActive(true);
  if (Remote_JerrycanHolder* holder = jerrycanHolder.Get()) holder->SetJerrycanEnabled(true);
  SetHeavy(true);
  co_await MoveTo(offset, pickupAnimationSmoothTime, pickupAnimationMaxSpeed);
  // The fuel volume comes on only once the can has arrived, and Throw switches it off before the
  // can leaves.
  if (GameObject* volume = fuelTrigger.Get()) volume->SetActive(true);
  const LadderClimb* ladder = ladderClimb.Get();
  SetReleaseShown(!(ladder && ladder->PlayerCatch));
  _priorityAnimation = false;
  _isAnimating = false;
  if (FarmInventoryMenu* inventory = CanInventory()) inventory->SetJerrycanIconActive(true);
}

void JerrycanBob::StartDownAnimation() {
  if (_carried) TryStartAnimation(Lower(), false);
}

void JerrycanBob::StartUpAnimation() {
  if (_carried) TryStartAnimation(Raise(), false);
}

// Moves the offset and nothing else: the can stays carried and heavy, so Raise can bring it back.
Routine JerrycanBob::Lower() {
  co_await MoveTo(startOffset, dropAnimationSmoothTime, dropAnimationMaxSpeed);
  _isAnimating = false;
}

Routine JerrycanBob::Raise() {
  co_await MoveTo(offset, pickupAnimationSmoothTime, pickupAnimationMaxSpeed);
  _isAnimating = false;
}

void JerrycanBob::StartThrowAnimation() {
  const GameObject* player = playerTransform.Get();
  if (!player) return;
  // `dropOffset` is in the player's own space: for an unscaled player the default z of 1.2 lies
  // 1.2 units ahead, whichever way they face.
  StartThrowAnimation(player->transform().TransformPoint(dropOffset), PUT_DOWN_SEARCH);
}

// Puts the can down at the walkable point nearest `position` within `sampleDistance`; with
// none there the can stays carried.
void JerrycanBob::StartThrowAnimation(const glm::vec3& position, float sampleDistance) {
  if (!_carried || _priorityAnimation) return;
  glm::vec3 point;
  if (!NearestWalkable(position, sampleDistance, point)) return;
  TryStartAnimation(Throw(point), true);
}

// `point` is taken by value, since the caller's local is gone by the time the routine resumes
// after a wait.
Routine JerrycanBob::Throw(glm::vec3 point) {
  if (GameObject* volume = fuelTrigger.Get()) volume->SetActive(false);
  SetReleaseShown(false);
  // Read once, so a death during the drop does not speed it up. With the defaults a dead player's
  // smoothing time is 0.15 / 3 = 0.05 and the speed limit 3 * 3 = 9.
  const bool dead = PlayerRig::Status() == PlayerStatus::DEAD;
  const float smooth = dead ? dropAnimationSmoothTime / deadSpeedMultiply : dropAnimationSmoothTime;
  const float speed = dead ? dropAnimationMaxSpeed * deadSpeedMultiply : dropAnimationMaxSpeed;
  co_await MoveTo(startOffset, smooth, speed);
  SetHeavy(false);
  if (GameObject* model = objectRenderer.Get()) model->SetActive(false);
  if (GameObject* can = CanObject(_carried)) {
    const GameObject* player = playerTransform.Get();
    // Placed before it is switched on, so the can does not appear at its old place first.
    PlaceCanSync(*can, point, player ? player->transform().rotation() : can->transform().rotation());
    SetCanActiveSync(*can, true);
    if (AudioSource* landing = can->GetComponentInChildren<AudioSource>()) landing->Play();
  }
  // Has to follow the CanObject lookup, because it zeroes `_carried`. The priority flag falls
  // after it, so no new pickup can start and then have its number wiped.
  HandCarriesNothing();
  _priorityAnimation = false;
  _isAnimating = false;
}

// The stopped routine never reaches its own clean-up, so its flags, the weight and the release
// image are reset here.
void JerrycanBob::Invalidate() {
  if (!_carried) return;
  StopRoutine(_currentRoutine);
  _priorityAnimation = false;
  _isAnimating = false;
  SetHeavy(false);
  SetReleaseShown(false);
  if (GameObject* model = objectRenderer.Get()) model->SetActive(false);
  // The RPC takes a vector index, not a can number: can 3 travels as 2.
  const int index = _carried - 1;
  if (GameObject* can = CanObject(_carried)) {
    const GameObject* player = playerTransform.Get();
    // The height is left out of the ground search and added afterwards, so by default the can
    // starts 0.3 above the walkable point and has room to fall. If no ground is found, it starts
    // at the player's own height; without a player, at the can's present position.
    glm::vec3 place = player ? player->transform().TransformPoint(glm::vec3(invalidateOffset.x, 0, invalidateOffset.z))
                             : can->transform().position();
    glm::vec3 ground;
    if (NearestWalkable(place, INVALIDATE_SEARCH, ground)) place = ground + glm::vec3(0, invalidateOffset.y, 0);
    PlaceCanSync(*can, place, player ? player->transform().rotation() : can->transform().rotation());
    // The direct call covers playing offline and a send that reports failure.
    if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF || !SendClientRpc("TurnPhysicsRpc", index))
      TurnPhysicsRpc(index);
  }
  HandCarriesNothing();
  if (GameObject* volume = fuelTrigger.Get()) volume->SetActive(false);
}

// The empty can: a loose body that can never be taken again.
void JerrycanBob::TurnPhysicsRpc(int index) {
  GameObject* can = index >= 0 && index < static_cast<int>(jerrycans.size()) ? jerrycans[static_cast<size_t>(index)].Get() : nullptr;
  if (!can) return;
  const GenericManager* hub = GenericManager::Instance.Get();
  can->tag = "Untagged";
  for (Transform* child : can->transform().children()) child->gameObject().tag = "Untagged";
  // A negative index means no such layer is set, and the can keeps its own.
  if (hub && hub->LayerIndexFallObject >= 0) can->layer = hub->LayerIndexFallObject;
  if (ObjectOutline* outline = can->GetComponent<ObjectOutline>()) {
    // Disabling alone would not last if the hand's outline refresh enabled the component again;
    // with the ignore flag set, that shows nothing.
    outline->SetIgnoreActivation(true);
    outline->SetEnabled(false);
  }
  can->SetActive(true);
  if (Rigidbody* body = can->GetComponent<Rigidbody>()) {
    // A kinematic body does not respond to forces, so it is released first. VelocityChange
    // disregards mass, so the editor values act directly as speeds.
    body->SetKinematic(false);
    body->AddForce(can->transform().TransformDirection(invalidateForce), ForceMode::VelocityChange);
    body->AddTorque(can->transform().TransformDirection(invalidateTorque + Random::InsideUnitSphere() * invalidateTorqueRandomInfluence),
                    ForceMode::VelocityChange);
  }
}

void JerrycanBob::SetHeavy(bool heavy) {
  VirtualJoystick* joystick = virtualJoystick ? virtualJoystick.Get() : nullptr;
  // The joystick found by the search is not stored, so an unset field means a new search on each
  // call.
  if (!joystick) joystick = gameObject().scene().FindObjectOfType<VirtualJoystick>(true);
  if (joystick) joystick->holdingHeavyObject = heavy;
}

void JerrycanBob::SetReleaseShown(bool shown) {
  if (Image* image = releaseImage.Get()) image->SetEnabled(shown);
}

// Callers must have finished with `_carried` before this, as the can's number is lost here.
void JerrycanBob::HandCarriesNothing() {
  _carried = 0;
  if (Remote_JerrycanHolder* holder = jerrycanHolder.Get()) holder->SetJerrycanEnabled(false);
  if (FarmPlayerHand* hand = FarmPlayerHand::Current()) hand->holdingJerrycanId = 0;
  if (FarmInventoryMenu* inventory = CanInventory()) inventory->SetJerrycanIconActive(false);
}

void JerrycanBob::LateUpdate() {
  GameObject* model = objectRenderer.Get();
  const GameObject* anchor = followTransform.Get();
  if (!model || !anchor || !model->activeSelf()) return;
  glm::vec3 local = _currentOffset;
  float sway = 0;
  if (const SimpleMoveBob* bob = moveBob.Get()) {
    local += bob->CurrentPos * amount;
    sway = rotAmount * bob->RotWaveslice;
  }
  model->transform().SetPosition(anchor->transform().TransformPoint(local));
  const glm::quat target = anchor->transform().rotation() * Rotation::Euler({0, sway, 0});
  // The position follows the anchor exactly, but the rotation closes only a share of the gap each
  // frame: at 0.25 a 40 degree difference becomes 30, then 22.5, so the can trails behind quick
  // turns.
  model->transform().SetRotation(glm::slerp(model->transform().rotation(), target, rotationSpeed));
}

}  // namespace lurk
