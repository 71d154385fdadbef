/*
 * Holds stateless helpers: threshold tests, distances, yaw wrapping, per-frame steps, ring
 * placement, path lengths and object selection. The two ring overloads share one calculation, and
 * the yaw range is built from the same wrapping that single angles use. Selection runs from a
 * random pick to a loop that switches the others off, through the level's synced disabler when
 * there is one. The per-frame steps read the frame time themselves, so they are meant to be called
 * once a frame.
 */
#include "game/core/CommonUtils.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Rotation.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/core/GenericManager.h"
#include "game/net/GameNetworking.h"
#include "game/net/SyncedItemDisabler.h"

namespace lurk {

namespace {

// Switches an object for both players through the level's synced item disabler; a scene
// without one (test scenes) switches it locally.
void SetObjectActiveSync(GameObject& object, bool active) {
  const GenericManager* hub = GenericManager::Instance.Get();
  // Both a missing hub and a hub without a disabler lead to the local switch.
  if (SyncedItemDisabler* disabler = hub ? hub->syncedItemDisabler.Get() : nullptr)
    disabler->SetObjectActiveSync(object, active);
  else
    object.SetActive(active);
}

}  // namespace

bool CommonUtils::IsMeasurable(float v) { return std::fabs(v) > DELTA; }
bool CommonUtils::IsMeasurableFlat(float v) { return v > DELTA; }
// Takes an already squared value, so a squared distance needs no root: 0.04 passes against 0.01,
// as 0.2 does against 0.1.
bool CommonUtils::IsMeasurableSquared(float v) { return v > DELTA * DELTA; }
bool CommonUtils::IsMeasurableImpreciseFlat(float v) { return v > DELTA_IMPRECISE; }
bool CommonUtils::IsMeasurablePreciseFlat(float v) { return v > PRECISE_DELTA; }
bool CommonUtils::IsMeasurablePrecise(float v) { return std::fabs(v) > PRECISE_DELTA; }
bool CommonUtils::IsMeasurablePreciseSquared(float v) { return v > PRECISE_DELTA * PRECISE_DELTA; }
bool CommonUtils::IsMeasurableSigned(float v, bool /*straight*/) { return v > DELTA; }

float CommonUtils::Get2DSqrDistance(const glm::vec3& start, const glm::vec3& end) {
  const float dx = end.x - start.x;
  const float dz = end.z - start.z;
  return dx * dx + dz * dz;
}

float CommonUtils::Get3DSqrDistance(const glm::vec3& start, const glm::vec3& end) {
  const glm::vec3 d = end - start;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

glm::vec3 CommonUtils::Vector2YToVector3Z(const glm::vec2& v) { return {v.x, 0, v.y}; }
glm::vec2 CommonUtils::Vector3ZToVector2Y(const glm::vec3& v) { return {v.x, v.z}; }

// Takes off one turn at most: 270 becomes -90, while 180 stays 180.
float CommonUtils::GetSignedAngle(float angle) { return angle > 180 ? angle - 360 : angle; }

MinMaxRange CommonUtils::GetMinMaxAngle(const glm::vec3& forward, float angle) {
  const glm::quat look = Rotation::LookRotation(forward, Rotation::UP);
  const float low = Rotation::ToEuler(Rotation::AngleAxis(-angle, Rotation::UP) * look).y;
  const float high = Rotation::ToEuler(Rotation::AngleAxis(angle, Rotation::UP) * look).y;
  // Each end is wrapped by itself, so a span across 180 has its high end numerically below its low
  // one: yaw 170 with 30 either side gives 140 and -160.
  return {GetSignedAngle(low), GetSignedAngle(high)};
}

float CommonUtils::LinearApproximationUp(float from, float to, float speed) {
  // A start already above `to` drops to it at once, since the minimum applies to the whole result.
  return std::fmin(from + speed * Time::deltaTime(), to);
}

float CommonUtils::LinearApproximationDown(float from, float to, float speed) {
  return std::fmax(from - speed * Time::deltaTime(), to);
}

glm::vec3 CommonUtils::RandomCircleAreaMinMax(const Transform& origin, const MinMaxRange& range) {
  return RandomCircleAreaMinMax(origin.position(), range);
}

glm::vec3 CommonUtils::RandomCircleAreaMinMax(const glm::vec3& origin, const MinMaxRange& range) {
  const glm::vec2 u = Random::InsideUnitCircle();
  const float length = std::sqrt(u.x * u.x + u.y * u.y);
  // The exact centre has no direction: it counts as a point on the ring's inner edge ahead.
  const glm::vec2 direction = length > 0 ? u / length : glm::vec2(0, 1);
  // The disc's radius is stretched over the ring: length 0.5 with a range of 2 to 6 gives distance
  // 4.
  const float distance = range.rangeStart + length * (range.rangeEnd - range.rangeStart);
  return {origin.x + direction.x * distance, origin.y, origin.z + direction.y * distance};
}

bool CommonUtils::IsPathLengthInRange(const NavigationPath& path, const MinMaxRange& range) {
  float sum = 0;
  for (size_t i = 1; i < path.corners.size(); ++i) {
    const glm::vec3 d = path.corners[i] - path.corners[i - 1];
    sum += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (sum > range.rangeEnd) return false;
  }
  // A path with fewer than two corners has length 0, so the range alone decides.
  return range.InRange(sum);
}

Transform& CommonUtils::CreateBoneController(Transform& bone) {
  GameObject& boneObject = bone.gameObject();
  Transform* parent = bone.parent();
  GameObject* controller = boneObject.scene().CreateObject(boneObject.name + " Controller", parent);
  controller->layer = boneObject.layer;
  Transform& t = controller->transform();
  // With an identity pose the controller's space equals the old parent's, so the bone's local
  // values mean the same under either.
  t.localPosition = glm::vec3(0);
  t.localRotation = Rotation::Identity();
  t.localScale = glm::vec3(1);
  bone.SetParent(&t, true);
  return t;
}

void CommonUtils::SelectOnlyOne(const std::vector<Handle<GameObject>>& objects) {
  if (objects.empty()) return;
  SelectOnlyThisObject(objects, RandomItem(objects).Get());
}

// `selected` is only spared, not switched on; when it is null, every live object in the list goes
// off.
void CommonUtils::SelectOnlyThisObject(const std::vector<Handle<GameObject>>& objects, const GameObject* selected) {
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2) return;
  for (const Handle<GameObject>& object : objects)
    if (GameObject* o = object.Get(); o && o != selected) SetObjectActiveSync(*o, false);
}

}  // namespace lurk
