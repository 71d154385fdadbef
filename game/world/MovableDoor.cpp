/*
 * Turns requests, contacts and pushes into changes of currentState, which in turn decides what the
 * next request may do. Timed swings are coroutines that step _currentY once a frame and write it
 * to the hinge through SetVecFixed, which also refreshes the navigation obstacle. PlayerPushing
 * moves the same angle directly, one step per call, so a running swing has to be stopped before it
 * takes over or both would drive the leaf. Start has to come first: it reads the angle from the
 * hinge, makes the triggers and remembers the normal volume. Sounds pass through PlayAudio, which
 * plays them here offline and otherwise sends the clip's name.
 */
#include "game/world/MovableDoor.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/CommonUtils.h"
#include "game/core/GameLayers.h"
#include "game/core/GenericManager.h"
#include "game/net/GameNetworking.h"
#include "game/world/DoorMotion.h"
#include "game/world/DoorTrigger.h"

namespace lurk {

const MinMaxRange MovableDoor::PITCH_RANGE{0.9f, 1.1f};
// Degrees a moving leaf springs back on a bump: taken off the angle while opening, added to it
// while closing.
const MinMaxRange MovableDoor::KICK_RANGE{2, 3};
// Degrees at which a door with a broken lock comes to rest, both at level start and after it has
// been closed.
const MinMaxRange MovableDoor::LOCKER_PROBLEM_SHIFT_RANGE{8, 12};

namespace {

bool Offline() { return GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF; }

// An axis field read from a scene may hold any integer; anything but X or Z means Y.
int AxisIndex(MovableDoor::Axis axis) {
  const int i = static_cast<int>(axis);
  return i == 0 || i == 2 ? i : 1;
}

}  // namespace

const char* MovableDoor::StateName(State state) {
  switch (state) {
    case State::OPENING: return "OPENING";
    case State::FORCED_OPENING: return "FORCED_OPENING";
    case State::CLOSING: return "CLOSING";
    case State::OPEN: return "OPEN";
    case State::CLOSED: return "CLOSED";
    case State::MOVING: return "MOVING";
    case State::DISCRETE_MOVING: return "DISCRETE_MOVING";
    case State::LOCKER_PROBLEM_MOVING: return "LOCKER_PROBLEM_MOVING";
    case State::LOCKED_ANIM: return "LOCKED_ANIM";
  }
  // Reached by a value outside the enum, such as an integer cast to State. Without a default label
  // the compiler can point out a new state that has no case above.
  return "CLOSED";
}

MovableDoor::MovableDoor() : MovableDoor("MovableDoor") {}

// The public constructor delegates here, so the remote calls are declared once whichever component
// name a door passes.
MovableDoor::MovableDoor(std::string componentName) : NetworkBehaviour(std::move(componentName)) {
  DeclareRemoteCalls();
}

MovableDoor::~MovableDoor() = default;

// These strings are the keys the send calls use ("UnlockRPC" in Unlock, "PlayAudioRPC" in
// PlayAudio), so a rename has to be made in both places.
void MovableDoor::DeclareRemoteCalls() {
  DeclareClientRpc("PlayAudioRPC", NetChannel::Reliable, &MovableDoor::PlayAudioRPC);
  DeclareClientRpc("UnlockRPC", NetChannel::ReliableSequenced, &MovableDoor::UnlockRPC);
  DeclareClientRpc("SetInteractableRPC", NetChannel::ReliableSequenced, &MovableDoor::SetInteractableRPC);
  DeclareServerRpc("TryingOpenLocked", NetChannel::ReliableSequenced, &MovableDoor::TryingOpenLocked);
  DeclareServerRpc("TryOpenForcedOnServer", NetChannel::ReliableSequenced, &MovableDoor::TryOpenForcedOnServer);
}

// The lock is part of what ObstacleWanted decides, so writing _locked without this refresh would
// leave the obstacle as it was until the leaf next moves.
void MovableDoor::SetLocked(bool value) {
  _locked = value;
  UpdateObstacle();
}

// ---- start ---------------------------------------------------------------------------------

float MovableDoor::PivotAngle() const { return DoorMotion::HingeAngle(pivot.Get(), AxisIndex(openAxis)); }

void MovableDoor::Start() {
  // A broken lock never lets the door rest shut; it hangs open on its own opening axis.
  if (problemInTheLocker)
    DoorMotion::SetHingeAngle(pivot.Get(), AxisIndex(openAxis), LOCKER_PROBLEM_SHIFT_RANGE.GetRandomValue());
  // Comes after the broken-lock shift on purpose of order: a non-zero startRotation replaces the
  // random 8 to 12 degrees.
  if (startRotation != 0) DoorMotion::SetHingeAngle(pivot.Get(), AxisIndex(openAxis), startRotation);
  // _currentY counts degrees of opening, while a door that is not straight has its hinge turned
  // negative; a hinge at -30 therefore starts as 30.
  _currentY = std::fabs(PivotAngle());
  if (_currentY > CommonUtils::DELTA) {
    currentState = State::OPEN;
    // The door already stands ajar, so the first use should open it further instead of closing it;
    // OpenOrClose clears the flag.
    if (!preferCloseInFirstTime) _waitingForFirstOpen = true;
  }
  GenerateTriggers();
  // SetClipAndPlay overwrites the source's volume with each sound, so the volume set in the editor
  // has to be kept before the first one plays.
  if (const AudioSource* source = audioSource.Get()) _defaultVolume = source->volume;
  if (gameObject().CompareTag(DOOR_TAG)) UpdateObstacle();
}

void MovableDoor::GenerateTriggers() {
  const BoxCollider* box = coll.Get();
  if (!box) return;
  const glm::vec3 s = box->size();
  const glm::vec3 c = box->center();
  const glm::vec3 l = transform().lossyScale();
  const float padding = useLessTriggerPadding ? TRIGGER_PADDING_RAW / 2 : TRIGGER_PADDING_RAW;
  const int axis = AxisIndex(triggerAxis);
  glm::vec3 size = s;
  // Dividing by the scale gives the trigger the same world thickness on a stretched leaf: at scale
  // 2 the local size is 0.125, which is 0.25 in the world.
  if (axis == 0) size = {padding / l.x, s.y, useTriggerShift ? s.z - END_SHIFT : s.z};
  if (axis == 1) size = {s.x, padding / l.y, s.z};
  if (axis == 2) size = {useTriggerShift ? s.x - END_SHIFT : s.x, s.y, padding / l.z};
  glm::vec3 offset(0);
  // Half the leaf plus half the trigger puts the trigger flush against the face. For a leaf 0.1
  // thick and a trigger of 0.25 the offset is 0.175, so the trigger spans 0.05 to 0.3 from the
  // centre.
  offset[axis] = s[axis] / 2 + size[axis] / 2;
  glm::vec3 front = c + (invertColliders ? -offset : offset);
  glm::vec3 back = c - (invertColliders ? -offset : offset);
  // The trigger was shortened by END_SHIFT, and moving it by half of that keeps one end in place
  // and trims the other. A width of 1 along z runs from -0.2 to 0.5 instead of -0.5 to 0.5.
  if (useTriggerShift && axis != 1) {
    glm::vec3 shift(0);
    if (axis == 0) shift.z = END_SHIFT / 2;
    else shift.x = invertCollidersShift ? END_SHIFT / 2 : -END_SHIFT / 2;
    front += shift;
    back += shift;
  }
  const GenericManager* hub = GenericManager::Instance.Get();
  const int layer = hub && hub->LayerIndexDoorTrigger >= 0 ? hub->LayerIndexDoorTrigger : GameLayers::DOOR_TRIGGER_INDEX;
  for (const Side side : {Side::FRONT, Side::BACK}) {
    GameObject* o = gameObject().scene().CreateObject(side == Side::FRONT ? "Front Trigger" : "Back Trigger", &transform());
    o->layer = layer;
    auto* volume = o->AddComponent<BoxCollider>();
    volume->SetTrigger(true);
    volume->SetSize(size);
    volume->SetCenter(side == Side::FRONT ? front : back);
    auto* trigger = o->AddComponent<DoorTrigger>();
    trigger->door = this;
    trigger->triggerSide = side;
  }
}

// ---- interaction ---------------------------------------------------------------------------

void MovableDoor::OpenOrClose() {
  // A forced opening runs to its end: the player can neither reverse it here nor push against it,
  // and a contact on the front does not bounce it as it does in OPENING.
  if (currentState == State::FORCED_OPENING) return;
  if (currentState == State::CLOSED || _waitingForFirstOpen) {
    if (_touchingEntityByFront) return;
    _waitingForFirstOpen = false;
    StartDoorRoutine(OpenRoutine(false, false));
    return;
  }
  switch (currentState) {
    // A request in mid-swing reverses the leaf, unless something touches the side it would swing
    // towards.
    case State::OPENING:
    case State::DISCRETE_MOVING:
      if (!_touchingEntityByBack) StartClose();
      return;
    case State::CLOSING:
    case State::LOCKER_PROBLEM_MOVING:
      if (!_touchingEntityByFront) StartOpen(false, false);
      return;
    case State::OPEN:
      // A broken lock leaves the leaf hanging at about 10 degrees in state OPEN. Below the start
      // of the open range (76 by default) a request therefore opens it fully; from there on it
      // closes.
      if (!_touchingEntityByFront && problemInTheLocker && _currentY < openStopPointRange.rangeStart)
        StartDoorRoutine(OpenRoutine(false, false));
      else if (!_touchingEntityByBack)
        StartDoorRoutine(CloseRoutine());
      else if (preferOpen)
        StartDoorRoutine(OpenRoutine(false, false));
      return;
    default:  // MOVING, LOCKED_ANIM
      return;
  }
}

void MovableDoor::TryingOpenLocked(bool slam) {
  // A rattle in progress is left to finish, so repeated tries do not restart it.
  if (currentState == State::LOCKED_ANIM) return;
  StartDoorRoutine(LockedAnimRoutine(slam));
}

void MovableDoor::TryOpenForced(bool /*forceThisDoor*/) {
  // Past the start of the normal open range there is nothing left to force. The argument is unused
  // here; it exists for overrides.
  if (_locked || currentState == State::FORCED_OPENING || _currentY > openStopPointRange.rangeStart) return;
  StartOpen(true, true);
}

void MovableDoor::TryOpenForcedOnServer() { TryOpenForced(true); }

// The name and the method must be the same pair as in DeclareRemoteCalls, or a networked game
// would run something other than the offline one.
void MovableDoor::RunEverywhere(const char* rpc, void (MovableDoor::*body)()) {
  if (Offline())
    (this->*body)();
  else
    SendClientRpc(rpc);
}

void MovableDoor::Unlock() { RunEverywhere("UnlockRPC", &MovableDoor::UnlockRPC); }

void MovableDoor::UnlockRPC() {
  PlayAudio(unlockClip);
  SetLocked(false);
}

void MovableDoor::SetInteractable() { RunEverywhere("SetInteractableRPC", &MovableDoor::SetInteractableRPC); }

void MovableDoor::SetInteractableRPC() {
  gameObject().tag = DOOR_TAG;
  UpdateObstacle();
}

// SetVecFixed refreshes the obstacle on each step, so it switches in mid-swing, as the leaf
// crosses 44 degrees.
bool MovableDoor::IsReasonablyOpen() const { return std::fabs(_currentY) >= REASONABLY_MEASURABLE_VALUE; }

bool MovableDoor::IsActuallyOpen() const {
  // Reads the hinge itself, not _currentY. DeltaAngle takes the short way round, so a hinge
  // reported at 359 counts as 1 degree from shut.
  return pivot && std::fabs(Mathf::DeltaAngle(0, PivotAngle())) > CommonUtils::DELTA;
}

bool MovableDoor::ObstacleWanted(bool reasonablyOpen) const {
  // The monster never opens a small door: shut, it bars the doorway; open, it frees it (its
  // leaf by the wall would take a one-metre doorway's last centimetres). A big door, which the
  // monster forces, lets paths through while shut and carves its open leaf out of the way.
  return _locked || (_isBigDoor ? reasonablyOpen : !reasonablyOpen);
}

void MovableDoor::UpdateObstacle() {
  if (NavMeshObstacle* o = obstacle.Get()) o->SetEnabled(ObstacleWanted(IsReasonablyOpen()));
}

bool MovableDoor::OwnsCollider(const Collider& collider) const {
  if (&collider == static_cast<const Collider*>(coll.Get())) return true;
  const GameObject* hinge = pivot.Get();
  return hinge && collider.transform().IsChildOf(hinge->transform());
}

// ---- contacts ------------------------------------------------------------------------------

void MovableDoor::SetTouchingEntityByFront(bool value) {
  _touchingEntityByFront = value;
  if (currentState == State::OPENING && value) {
    // The opening leaf bumped into someone: it bounces back a little and its sound is cut.
    StartDiscrete(_currentY - KICK_RANGE.GetRandomValue());
    if (AudioSource* source = audioSource.Get()) source->Stop();
  } else if (currentState == State::CLOSED && problemInTheLocker) {
    // A push can shut a door whose lock is broken. The next change of contact on the front, either
    // way, lets it drift ajar again.
    StartLockerProblem();
  } else if (currentState == State::MOVING && !value) {
    currentState = State::OPEN;
  }
}

void MovableDoor::SetTouchingEntityByBack(bool value) {
  _touchingEntityByBack = value;
  if (value) {
    if (currentState == State::CLOSING) StartDiscrete(_currentY + KICK_RANGE.GetRandomValue());
    return;
  }
  // A push can carry the leaf beyond its open range, up to OPEN_LIMIT. When the contact ends it
  // creaks back to a random angle inside the range, for example from 86 to 78.
  if (std::fabs(_currentY) > openStopPointRange.rangeEnd && makeDiscreteMovementSound) {
    PlayAudio(squeakDiscreteClip, SQUEAK_VOLUME);
    StartDoorRoutine(DiscreteMovingRoutine(openStopPointRange.GetRandomValue()));
  } else if (currentState == State::MOVING) {
    currentState = State::OPEN;
  }
}

void MovableDoor::SetNotTouching(Side side) {
  // On a door that is not straight the two faces swap roles, so the BACK trigger reports the front
  // contact.
  if (side == GetCorrectFrontSide())
    SetTouchingEntityByFront(false);
  else
    SetTouchingEntityByBack(false);
}

// ---- pushing -------------------------------------------------------------------------------

void MovableDoor::PlayerPushing(float currentPushPower) {
  if (ignorePush || currentState == State::FORCED_OPENING || (_touchingEntityByFront && _touchingEntityByBack)) return;
  if (std::fabs(currentPushPower) <= CommonUtils::DELTA) {
    // Without a push the leaf is at rest. It has to leave MOVING, because OpenOrClose ignores
    // requests in that state.
    if (currentState == State::MOVING) currentState = State::OPEN;
    return;
  }
  const float end = openStopPointRange.rangeEnd;
  switch (currentState) {
    case State::OPENING:
      // With a contact on the back, a push takes over an opening leaf in its last 20 degrees. With
      // an end of 80 it is ignored at 50 and accepted at 65.
      if (_touchingEntityByBack && std::fabs(Mathf::DeltaAngle(_currentY, end)) >= FINISHING_ANIMATION_DISALLOW_MOVE_LIMIT)
        return;
      StopDoorRoutine();
      break;
    case State::CLOSING:
      if (_touchingEntityByBack) return;
      StopDoorRoutine();
      break;
    case State::OPEN:
    case State::MOVING:
      break;
    case State::DISCRETE_MOVING:
    case State::LOCKER_PROBLEM_MOVING:
      StopDoorRoutine();
      break;
    default:  // CLOSED, LOCKED_ANIM: a shut door is opened by hand, not by leaning on it
      return;
  }
  currentState = State::MOVING;
  // The power is in degrees per second. A contact on the front flips its sign, so a positive power
  // closes the leaf instead of opening it.
  float step = (_touchingEntityByFront ? -currentPushPower : currentPushPower) * Time::deltaTime();
  // Past the open range the leaf resists more the further it goes. With an end of 80 and an angle
  // of 82 the step is divided by 2 and multiplied by 0.4, leaving a fifth of it.
  if (std::fabs(_currentY) > end) step = step / std::fabs(Mathf::DeltaAngle(_currentY, end)) * LIMIT_SMOOTHNESS;
  _currentY += step;
  if (std::fabs(_currentY) > OPEN_LIMIT) {
    _currentY = _currentY < 0 ? -OPEN_LIMIT : OPEN_LIMIT;
  } else if (_currentY <= CommonUtils::DELTA) {
    // Reaching or passing zero shuts the door on the spot: a step from 1 to -2 is caught here and
    // set to 0.
    PlayCloseSound();
    currentState = State::CLOSED;
    _currentY = 0;
  }
  SetVecFixed();
}

// ---- motion --------------------------------------------------------------------------------

void MovableDoor::StartDoorRoutine(Routine routine) { _currentRoutine = StartRoutine(std::move(routine)); }

// Leaves currentState and the angle as the routine had them, so the caller must set the new state
// itself or start a routine that does.
void MovableDoor::StopDoorRoutine() {
  StopRoutine(_currentRoutine);
}

void MovableDoor::StartOpen(bool forcedOpen, bool useSlamSound) {
  StopDoorRoutine();
  StartDoorRoutine(OpenRoutine(forcedOpen, useSlamSound));
}

void MovableDoor::StartClose() {
  StopDoorRoutine();
  StartDoorRoutine(CloseRoutine());
}

void MovableDoor::StartDiscrete(float target) {
  StopDoorRoutine();
  StartDoorRoutine(DiscreteMovingRoutine(target));
}

void MovableDoor::StartLockerProblem() {
  StopDoorRoutine();
  StartDoorRoutine(LockerProblemRoutine());
}

// The caller keeps the velocity between frames. Each routine begins with zero, so a reversed leaf
// starts again from rest.
bool MovableDoor::SpringStep(float target, float& velocity, float smoothTime, float maxSpeed) {
  return DoorMotion::AngleStep(_currentY, target, velocity, smoothTime, maxSpeed);
}

Routine MovableDoor::OpenRoutine(bool forcedOpen, bool useSlamSound) {
  // The sound depends on the state the door is leaving, so it has to be chosen before currentState
  // is overwritten below.
  if (currentState == State::CLOSED) {
    PlayAudio(useSlamSound ? slamClip : openClip);
  } else if (problemInTheLocker || playAudioOnStartOpen) {
    PlayAudio(squeakProblemOpenClip, SQUEAK_PROBLEM_OPEN_VOLUME);
    if (!problemInTheLocker) playAudioOnStartOpen = false;
  }
  currentState = forcedOpen ? State::FORCED_OPENING : State::OPENING;
  const float target = forcedOpen ? _slamOpenStopPointRange.GetRandomValue() : openStopPointRange.GetRandomValue();
  // Weight slows the spring and lowers its top speed: a weight of 2 gives a smoothing time of 0.3
  // and at most 90 degrees per second.
  float smoothTime = SpringSmoothness(), maxSpeed = MaxSpeedAuto();
  if (forcedOpen) {
    const GenericManager* hub = GenericManager::Instance.Get();
    const bool chasing = hub && hub->EnemyFollowing;
    smoothTime = chasing ? SpringSmoothnessEnemyRunning() : SpringSmoothnessEnemy();
    maxSpeed = chasing ? MaxSpeedEnemyRunning() : MaxSpeedEnemy();
  }
  float velocity = 0;
  while (!SpringStep(target, velocity, smoothTime, maxSpeed)) {
    SetVecFixed();
    co_await NextFrame();
  }
  // The step that reaches the target ends the loop before its body runs, so the exact final angle
  // still has to be written to the hinge.
  SetVecFixed();
  currentState = State::OPEN;
}

Routine MovableDoor::CloseRoutine() {
  if (useCloseSoundAtTheBeginning) PlayAudio(closedClip);
  currentState = State::CLOSING;
  float velocity = 0;
  while (!SpringStep(0, velocity, SpringSmoothness(), MaxSpeedAuto())) {
    SetVecFixed();
    co_await NextFrame();
  }
  // A broken lock cannot hold the leaf, so the door skips CLOSED and drifts ajar.
  // StartLockerProblem would first stop the current routine, which is this one, so the next is
  // started directly.
  if (problemInTheLocker) {
    StartDoorRoutine(LockerProblemRoutine());
    co_return;
  }
  _currentY = 0;
  SetVecFixed();
  currentState = State::CLOSED;
  if (!useCloseSoundAtTheBeginning) PlayCloseSound();
}

Routine MovableDoor::DiscreteMovingRoutine(float target) {
  currentState = State::DISCRETE_MOVING;
  float velocity = 0;
  while (!SpringStep(target, velocity, SpringSmoothness(), MaxSpeedAuto())) {
    SetVecFixed();
    co_await NextFrame();
  }
  SetVecFixed();
  currentState = State::OPEN;
}

Routine MovableDoor::LockerProblemRoutine() {
  PlayAudio(closeProblemClip, SQUEAK_PROBLEM_VOLUME);
  currentState = State::LOCKER_PROBLEM_MOVING;
  const float target = LOCKER_PROBLEM_SHIFT_RANGE.GetRandomValue();
  float velocity = 0;
  // This speed limit ignores the weight: at 20 degrees per second a drift to 10 degrees takes at
  // least half a second.
  while (!SpringStep(target, velocity, SpringSmoothness(), MAX_SPEED_AUTO_SLOW)) {
    SetVecFixed();
    co_await NextFrame();
  }
  SetVecFixed();
  currentState = State::OPEN;
}

Routine MovableDoor::LockedAnimRoutine(bool slam) {
  PlayAudio(slam ? slamClip : lockedClip);
  currentState = State::LOCKED_ANIM;
  const float sign = straight ? 1.0f : -1.0f;
  if (slam) {
    while (_currentY < LOCKED_SLAM_ANIM_AMPLITUDE) {
      // The cap stops a long frame from overshooting: at 60 frames a second one step is about 0.67
      // degrees, so the slam reaches 0.52 in a single frame.
      _currentY = std::fmin(_currentY + Time::deltaTime() * LOCKED_ANIM_SPEED, LOCKED_SLAM_ANIM_AMPLITUDE);
      SetVecFixed(true);
      co_await NextFrame();
    }
  } else {
    float timer = 0, phase = 0;
    for (bool first = true; timer < LOCKED_ANIM_DURATION; first = false) {
      if (!first) timer += Time::deltaTime();
      // The phase is in radians, so 0.38 seconds at 40 per second makes roughly two and a half
      // shakes of 0.32 degrees.
      phase += Time::deltaTime() * LOCKED_ANIM_SPEED;
      _currentY = std::sin(phase) * LOCKED_ANIM_AMPLITUDE * sign;
      SetVecFixed(true);
      co_await NextFrame();
    }
  }
  while (std::fabs(_currentY) > CommonUtils::DELTA) {
    // Each frame takes away 30 percent of what is left, for example 0.32, 0.224, 0.157. This
    // approaches zero without landing on it, hence the threshold and the exact zero afterwards.
    _currentY += Mathf::DeltaAngle(_currentY, 0) * LOCKED_ANIM_FADE_SPEED;
    SetVecFixed(true);
    co_await NextFrame();
  }
  _currentY = 0;
  SetVecFixed();
  currentState = State::CLOSED;
}

void MovableDoor::SetVecFixed(bool forceBoth) {
  // A door that is not straight turns its hinge negative while _currentY stays positive. The
  // rattle passes forceBoth because its angle swings through both signs, which the absolute value
  // would fold onto one side.
  DoorMotion::SetHingeAngle(pivot.Get(), AxisIndex(openAxis), straight || forceBoth ? _currentY : -std::fabs(_currentY));
  UpdateObstacle();
}

// ---- sound ---------------------------------------------------------------------------------

void MovableDoor::PlayCloseSound() { PlayAudio(closedClip, useLessVolumeToClose ? CLOSE_VOLUME : _defaultVolume); }

void MovableDoor::PlayAudio(const AudioClipRef& clip) { PlayAudio(clip, _defaultVolume); }

void MovableDoor::PlayAudio(const AudioClipRef& clip, float volume) {
  const AudioSource* source = audioSource.Get();
  if (!source || !clip) return;
  // Only the slam cuts into a sound that is still playing.
  if (clip != slamClip && source->isPlaying()) return;
  // A clip reference is local to a machine, so its name is sent and PlayAudioRPC looks it up among
  // the door's own clips.
  if (Offline())
    SetClipAndPlay(clip, volume);
  else
    SendClientRpc("PlayAudioRPC", clip->name(), volume);
}

void MovableDoor::PlayAudioRPC(std::string clipName, float volume) {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
  if (!(volume >= 0 && volume <= 1)) {
    ++_refusedRemoteCalls;
    return;
  }
  AudioClipRef clip;
  for (const AudioClipRef* c : {&openClip, &closedClip, &lockedClip, &slamClip, &closeProblemClip, &squeakDiscreteClip,
                                &squeakProblemOpenClip, &unlockClip})
    if (*c && (*c)->name() == clipName) {
      clip = *c;
      break;
    }
  AudioSource* source = audioSource.Get();
  if (!source) return;
  // A name this machine does not know replays its current clip.
  SetClipAndPlay(clip ? clip : source->clip, volume);
}

void MovableDoor::SetClipAndPlay(const AudioClipRef& clip, float volume) {
  AudioSource* source = audioSource.Get();
  if (!source) return;
  if (clip) source->clip = clip;
  // The pitch is not part of the message, so each machine draws its own.
  source->pitch = PITCH_RANGE.GetRandomValue();
  source->volume = volume;
  source->Play();
}

}  // namespace lurk
