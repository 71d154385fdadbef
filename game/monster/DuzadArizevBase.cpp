/*
 * Runs the monster's frame: it reads the senses, chooses between chasing and wandering, and keeps
 * the animator, doors and sounds in step. Both behaviours work by writing targetPosition, which
 * Update hands to the navigation agent as its last step. Pursuit is recorded in EnemyFollowing on
 * the GenericManager, so that state is shared beyond this class and has to be cleared when the
 * monster is disabled. A finished attack and a direct touch both end in KillPlayerAndReset.
 */
#include "game/monster/DuzadArizevBase.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Rotation.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/core/CommonUtils.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/death/DeathAnimation.h"
#include "game/monster/EnemySense.h"
#include "game/monster/THManagerBase.h"
#include "game/player/SimplePlayerMovement.h"
#include "game/world/DoorTrigger.h"
#include "game/world/DoubleMovableDoor.h"

namespace lurk {

namespace {

const std::int32_t CAN_ATTACK_HASH = AnimatorHash("Can Attack");
const std::int32_t PLAYER_CLOSE_HASH = AnimatorHash("Player Close");
const std::int32_t IN_DESTINATION_HASH = AnimatorHash("In Destination");
const std::int32_t SPEED_MULT_HASH = AnimatorHash("Speed Mult");

GenericManager* Manager() { return GenericManager::Instance.Get(); }

}  // namespace

const char* DuzadArizevBase::ModeName(Mode mode) {
  switch (mode) {
    case Mode::Absent: return "absent";
    case Mode::Waiting: return "waiting";
    case Mode::Prowling: return "prowling";
    case Mode::Chasing: return "chasing";
    case Mode::Attacking: return "attacking";
    case Mode::Searching: return "searching";
    case Mode::StuckNearPlayer: return "stuck near player";
  }
  return "absent";
}

DuzadArizevBase::Mode DuzadArizevBase::CurrentMode() const {
  if (!gameObject().activeInHierarchy()) return Mode::Absent;
  const GenericManager* manager = Manager();
  const bool following = manager && manager->EnemyFollowing;
  // Sight or hearing outranks the other states. EnemyFollowing can still be set after contact is
  // lost, which is what separates searching from prowling.
  if (IsPlayerInSight()) return _canAttack ? Mode::Attacking : Mode::Chasing;
  if (following) return _inDestination ? Mode::StuckNearPlayer : Mode::Searching;
  return _inDestination ? Mode::Waiting : Mode::Prowling;
}

glm::vec3 DuzadArizevBase::PlayerPosition() const {
  // Without a player this returns the monster's own position, which would read as distance zero,
  // so the range tests also check playerTransform.
  return playerTransform ? playerTransform->transform().position() : transform().position();
}

bool DuzadArizevBase::PlayerDead() const {
  const GenericManager* manager = Manager();
  return manager && manager->CurrentPlayerStatus == PlayerStatus::DEAD;
}

bool DuzadArizevBase::PlayerWon() const {
  const GenericManager* manager = Manager();
  return manager && manager->PlayerAlreadyWon;
}

// Finds the mesh point nearest the player within a limited distance. On failure it returns false
// and leaves onMesh untouched, so callers must check the result before using it.
bool DuzadArizevBase::SamplePlayerPosition(glm::vec3& onMesh) const {
  const NavigationQuery* navigation = NavigationQuery::Current();
  NavigationHit hit;
  if (!playerTransform || !navigation ||
      !navigation->SamplePosition(PlayerPosition(), MAX_PLAYER_SAMPLE_NAV_MESH_POS_DIST, NavigationQuery::ALL_AREAS,
                                  hit))
    return false;
  onMesh = hit.position;
  return true;
}

// ---- life cycle ---------------------------------------------------------------------------

void DuzadArizevBase::Start() {
  _currentWanderDelay = wanderDelayRange.GetRandomValue();
  _currentWanderSoundDelay = wanderSoundPlayRange.GetRandomValue();
}

void DuzadArizevBase::OnEnable() {
  if (playerTransform) {
    const glm::vec3 own = transform().position();
    const glm::vec3 player = PlayerPosition();
    // Looking at a point at its own height keeps the monster upright. With no horizontal distance
    // there is no direction to face, so the turn is skipped.
    if (CommonUtils::Get2DSqrDistance(own, player) > 0) transform().LookAt(glm::vec3(player.x, own.y, player.z));
  }
  // Update sends targetPosition to the agent every frame, so a target left from before the monster
  // was disabled would set it walking there.
  targetPosition = transform().position();
}

void DuzadArizevBase::OnDisable() {
  if (GenericManager* manager = Manager()) manager->EnemyFollowing = false;
  if (NavMeshAgent* navAgent = agent.Get()) navAgent->speed = WALK_SPEED;
  ResetVars();
}

void DuzadArizevBase::ResetVars() {
  _canAttack = false;
  _stopTimes = 0;
  _wandering = false;
  _justSawPlayer = false;
  _playedPostDeathWanderSoundOnce = false;
  _sawPlayer = false;
  _inDestination = true;
  // The timer starts already full, so the first idle frame can pick a wander target instead of
  // waiting out a whole delay.
  _wanderWalkTimer = _currentWanderDelay;
  _doorCheckTimer = 0;
  _wanderSoundTimer = 0;
}

// ---- the frame ----------------------------------------------------------------------------

void DuzadArizevBase::Update() {
  // The order matters. The later steps read _inDestination and _canAttack, which are refreshed
  // here, and the turning step must see EnemyFollowing before UpdateMonsterBehaviour clears it on
  // arrival.
  UpdateSightVariables();
  UpdateAnimator();
  CheckDoors();
  FixCannotReachPlayerSituation();
  UpdateMonsterBehaviour();
  UpdateStoppingDistance();
  UpdateSounds();
  if (NavMeshAgent* navAgent = agent.Get()) navAgent->SetDestination(targetPosition);
}

void DuzadArizevBase::UpdateSightVariables() {
  const NavMeshAgent* navAgent = agent.Get();
  // A monster without an agent counts as arrived, so it is treated as standing still rather than
  // forever on its way.
  _inDestination = !navAgent || IsAgentInDestination(*navAgent);
  const EnemySense* sense = enemySense.Get();
  // An attack needs the player in front of the mouth and within range, and is ruled out once the
  // player has won. The distance is compared squared, which avoids a square root.
  _canAttack = sense && sense->FrontOfMouth() && playerTransform &&
               CommonUtils::Get3DSqrDistance(PlayerPosition(), transform().position()) < ATTACK_RANGE * ATTACK_RANGE &&
               !PlayerWon();
}

void DuzadArizevBase::UpdateAnimator() {
  Animator* anim = animator.Get();
  if (!anim) return;
  const bool close = playerTransform && CommonUtils::Get3DSqrDistance(PlayerPosition(), transform().position()) <
                                            PLAYER_CLOSE_DISTANCE * PLAYER_CLOSE_DISTANCE;
  anim->SetBool(CAN_ATTACK_HASH, _canAttack);
  anim->SetBool(PLAYER_CLOSE_HASH, close);
  anim->SetBool(IN_DESTINATION_HASH, _inDestination);
  const NavMeshAgent* navAgent = agent.Get();
  anim->SetFloat(SPEED_MULT_HASH, navAgent ? navAgent->speed : WALK_SPEED);
}

void DuzadArizevBase::CheckDoors() {
  const GenericManager* manager = Manager();
  const bool following = manager && manager->EnemyFollowing;
  _doorCheckTimer += Time::deltaTime();
  // Doors are probed at intervals, with a separate rate during pursuit. The timer restarts even
  // when the checks below then skip the raycast.
  if (_doorCheckTimer <= (following ? FAST_CHECK_DOOR_UPDATE_RATE : CHECK_DOOR_UPDATE_RATE)) return;
  _doorCheckTimer = 0;
  const NavMeshAgent* navAgent = agent.Get();
  if (_inDestination || !navAgent || !manager) return;
  // The probe follows the way the agent wants to go, not the way the body faces, so it finds the
  // door on the path even in the middle of a turn.
  glm::vec3 direction = navAgent->desiredVelocity();
  const float length = glm::length(direction);
  direction = length > 1e-5f ? direction / length : glm::vec3(0);
  const glm::vec3 origin = headTransform ? headTransform->transform().position() : transform().position();
  RaycastHit hit;
  // Door triggers are not solid, so the ray has to be told to hit trigger colliders.
  if (Physics::Raycast(origin, direction, hit, OPEN_DOOR_DISTANCE, manager->LayerDoorTrigger,
                       QueryTriggerInteraction::Collide))
    OpenNearbyDoor(hit.gameObject());
}

void DuzadArizevBase::OpenNearbyDoor(GameObject* doorObject) {
  if (!doorObject) return;
  // The door behind a trigger is looked up only when a different trigger is hit.
  if (doorObject != _cachedNearbyDoorObj.Get()) {
    _cachedNearbyDoorObj = Handle<GameObject>(doorObject);
    // A trigger object without a DoorTrigger stores an empty handle, so hitting it again ends at
    // the null check below without another lookup.
    const DoorTrigger* trigger = doorObject->GetComponent<DoorTrigger>();
    _cachedNearbyDoor = trigger ? trigger->door : Handle<MovableDoor>();
  }
  MovableDoor* door = _cachedNearbyDoor.Get();
  if (!door || !door->gameObject().CompareTag(MovableDoor::DOOR_TAG) || !door->IsBigDoor()) return;
  // A double door is opened through the leaf that SideDoor returns, and only if this monster may
  // open such doors. If there is none, the attempt is dropped.
  if (auto* leaf = dynamic_cast<DoubleMovableDoor*>(door)) {
    if (!canOpenDoubleDoors) return;
    door = leaf->SideDoor();
    if (!door) return;
  }
  door->TryOpenForced(false);
}

void DuzadArizevBase::FixCannotReachPlayerSituation() {
  NavMeshAgent* navAgent = agent.Get();
  if (!navAgent) return;
  const GenericManager* manager = Manager();
  // This covers a pursuing monster that has arrived but cannot attack, for example when the player
  // stands off the mesh. In every other case the agent gets its rotation back; otherwise the body
  // would no longer turn along its path.
  if (!(manager && manager->EnemyFollowing && _inDestination && !_canAttack) || !playerTransform) {
    navAgent->updateRotation = true;
    return;
  }
  navAgent->updateRotation = false;
  const glm::vec3 own = transform().position();
  const glm::vec3 player = PlayerPosition();
  const glm::vec3 flat(player.x - own.x, 0, player.z - own.z);
  if (glm::length(flat) <= 1e-5f) return;
  const glm::quat wanted = Rotation::LookRotation(glm::normalize(flat));
  // The turn is limited by the agent's own angular speed and the frame time, so it swings round
  // gradually instead of snapping to the player.
  transform().SetRotation(
      Rotation::RotateTowards(transform().rotation(), wanted, navAgent->angularSpeed * Time::deltaTime()));
}

void DuzadArizevBase::UpdateMonsterBehaviour() {
  // When the player is neither sensed nor the target reached, no branch runs. Speed, target and
  // EnemyFollowing then stay as they were, which is how the monster runs on to the last known
  // position before giving up.
  if (IsPlayerInSight()) {
    ChasePlayer(_canAttack);
  } else if (_inDestination) {
    // Both a chase and a wander set _wandering, so each trip is counted as one stop on arrival,
    // not once per idle frame.
    if (_wandering) {
      Stopped();
      _wandering = false;
    }
    UpdateAgentSpeed(WALK_SPEED);
    UpdateWanderTimer();
    if (GenericManager* manager = Manager()) manager->EnemyFollowing = false;
  }
}

void DuzadArizevBase::ChasePlayer(bool standToAttack) {
  UpdateAgentSpeed(RUN_SPEED);
  if (GenericManager* manager = Manager()) manager->EnemyFollowing = true;
  glm::vec3 onMesh;
  if (standToAttack) {
    targetPosition = transform().position();
  } else if (SamplePlayerPosition(onMesh)) {
    // If no mesh point is found near the player, the previous target stays in force.
    targetPosition = onMesh;
  }
  // Zeroing the timer makes the monster wait at the end of a lost chase before it wanders again.
  _wanderWalkTimer = 0;
  _wandering = true;
  _sawPlayer = true;
}

void DuzadArizevBase::UpdateWanderTimer() {
  if (PlayerDead()) return;
  _wanderWalkTimer += Time::deltaTime();
  const THManagerBase* tension = enemyManager.Get();
  const bool hurry = tension && tension->WaitingToDisappear();
  // While the tension manager waits for the monster to disappear, a fraction of the usual delay is
  // enough.
  if (_wanderWalkTimer > _currentWanderDelay || (hurry && _wanderWalkTimer > _currentWanderDelay / HURRY_WANDER_DIVISOR)) {
    // The radius must be stored before Wander runs, because both the choice of the point and its
    // validation read the stored range.
    _cachedMinMaxRange = GetCurrentWanderRadius();
    Wander();
  }
}

void DuzadArizevBase::Stopped() { ++_stopTimes; }

void DuzadArizevBase::UpdateAgentSpeed(float speed) {
  if (NavMeshAgent* navAgent = agent.Get()) navAgent->speed = speed;
}

void DuzadArizevBase::UpdateStoppingDistance() {
  if (NavMeshAgent* navAgent = agent.Get())
    navAgent->stoppingDistance = _sawPlayer ? FOLLOWING_PLAYER_STOPPING_DISTANCE : WANDERING_STOPPING_DISTANCE;
}

bool DuzadArizevBase::IsPlayerInSight() const {
  const EnemySense* sense = enemySense.Get();
  return sense && (sense->SeeingPlayer() || sense->HearingPlayer());
}

// ---- wandering ----------------------------------------------------------------------------

void DuzadArizevBase::Wander() {
  const NavigationQuery* navigation = NavigationQuery::Current();
  if (!navigation) return;
  NavigationHit hit;
  // Each early return leaves the wander timer running, so a rejected point leads to a new random
  // try on the next idle frame.
  if (!navigation->SamplePosition(GetWanderTarget(), MAX_NAV_MESH_SAMPLE_POSITION, NavigationQuery::ALL_AREAS, hit))
    return;
  if (CommonUtils::Get3DSqrDistance(hit.position, transform().position()) <
      MINIMUM_WANDERING_DISTANCE * MINIMUM_WANDERING_DISTANCE)
    return;
  if (!IsWanderPositionValid(hit)) return;
  targetPosition = hit.position;
  _wandering = true;
  _currentWanderDelay = wanderDelayRange.GetRandomValue();
  _wanderWalkTimer = 0;
}

bool DuzadArizevBase::IsWanderPositionValid(const NavigationHit& hit) {
  const GenericManager* manager = Manager();
  return manager && manager->CanReachPlayerFrom(hit, _cachedMinMaxRange);
}

glm::vec3 DuzadArizevBase::GetWanderTarget() {
  // The ring is centred on the player, not on the monster, so wandering keeps it in the player's
  // surroundings.
  return CommonUtils::RandomCircleAreaMinMax(PlayerPosition(), _cachedMinMaxRange);
}

MinMaxRange DuzadArizevBase::GetCurrentWanderRadius() {
  MinMaxRange range = GetWanderWadiusWithDecrement();
  const THManagerBase* tension = enemyManager.Get();
  // Leaving, or having stopped often enough, scales the outer radius alone; the inner one is
  // unchanged.
  if ((tension && tension->WaitingToDisappear()) || _stopTimes > STOP_TIMES_TO_GO_FAR_AWAY)
    range.rangeEnd *= waitingToDisappearWanderMult;
  return range;
}

MinMaxRange DuzadArizevBase::GetWanderWadiusWithDecrement() {
  const float decrement = THManagerBase::GetWanderRadiusWaveDecrement();
  // Both radii shrink by the same share: a decrement of 0.25 would turn a range of 8 to 20 into 6
  // to 15. Hard mode then scales the inner radius only.
  MinMaxRange range(wanderRadiusRange.rangeStart * (1 - decrement), wanderRadiusRange.rangeEnd * (1 - decrement));
  const GameSettings* settings = GameSettings::Instance.Get();
  if (settings && settings->HardMode()) range.rangeStart *= GenericManager::HARD_MODE_WANDER_DIFFICULTY_MULT;
  return range;
}

// ---- sounds -------------------------------------------------------------------------------

void DuzadArizevBase::PlayRandom(AudioSource* source, const std::vector<AudioClipRef>& clips) {
  if (!source || clips.empty()) return;
  source->clip = CommonUtils::RandomItem(clips);
  source->Play();
}

void DuzadArizevBase::UpdateSounds() {
  if (!_sawPlayer) return;
  // The first frame after a sighting plays the hoar sound and returns. The flag lasts until
  // ResetVars, so losing and finding the player again does not repeat it.
  if (!_justSawPlayer) {
    PlayRandom(mouthAudioSource.Get(), hoarSounds);
    _justSawPlayer = true;
    return;
  }
  const bool dead = PlayerDead();
  // The timer pauses while an attack is possible. After the player's death one more wander sound
  // is allowed, then none.
  if (_canAttack || (dead && _playedPostDeathWanderSoundOnce)) return;
  _wanderSoundTimer += Time::deltaTime();
  if (_wanderSoundTimer <= _currentWanderSoundDelay) return;
  PlayWanderSound();
  _currentWanderSoundDelay = wanderSoundPlayRange.GetRandomValue();
  _wanderSoundTimer = 0;
  if (dead) _playedPostDeathWanderSoundOnce = true;
}

void DuzadArizevBase::PlayWanderSound() { PlayRandom(mouthAudioSource.Get(), wanderSounds); }

AudioClipRef DuzadArizevBase::GetFootstepPlayAudio() { return CommonUtils::RandomItem(stepSounds); }

void DuzadArizevBase::FadeOutVolumes() {
  if (gameObject().activeInHierarchy()) StartRoutine(FadeOutVolumesRoutine());
}

Routine DuzadArizevBase::FadeOutVolumesRoutine() {
  for (;;) {
    AudioSource* mouth = mouthAudioSource.Get();
    AudioSource* step = stepAudioSource.Get();
    if (mouth) mouth->volume = CommonUtils::LinearApproximationDown(mouth->volume, 0, FADE_SOUND_VOLUME_SPEED);
    if (step) step->volume = CommonUtils::LinearApproximationDown(step->volume, 0, FADE_SOUND_VOLUME_SPEED);
    // A missing source counts as silent, so the routine ends once no existing source has any
    // volume left.
    if (!(mouth && mouth->volume > 0) && !(step && step->volume > 0)) co_return;
    co_await NextFrame();
  }
}

// ---- attacks and kills --------------------------------------------------------------------

void DuzadArizevBase::KillPlayerAndReset() {
  // Targeting its own position keeps the monster where it is during the death animation.
  targetPosition = transform().position();
  if (DeathAnimation* death = deathAnimation.Get()) death->KillPlayer(&transform(), true);
}

// Sends the monster after the player without any sighting. If the senses find nothing, it still
// runs to this one target and then calms down.
void DuzadArizevBase::Alert() { ChasePlayer(false); }

bool DuzadArizevBase::IsAgentInDestination(const NavMeshAgent& navAgent) {
  const glm::vec3 v = navAgent.velocity();
  // A pending path has no dependable remaining distance yet, so it never counts as arrived. An
  // agent that still has a path must also have almost stopped: a squared speed of 0.01 is 0.1
  // units per second.
  return !navAgent.pathPending() && navAgent.remainingDistance() <= navAgent.stoppingDistance &&
         (!navAgent.hasPath() || v.x * v.x + v.y * v.y + v.z * v.z <= 0.01f);
}

void DuzadArizevBase::MonsterEventStartAttack() {
  SimplePlayerMovement::LookAtEnemy(transform().position());
  if (!PlayerDead()) {
    PlayRandom(mouthAudioSource.Get(), attackSounds);
    GameSettings::RumbleControllers(1, 0.7f, 450);
  }
}

void DuzadArizevBase::MonsterEventFinishAttack() {
  // The player may have died or won since the attack began, so both are checked again. Distance is
  // not.
  if (!PlayerDead() && !PlayerWon()) KillPlayerAndReset();
}

void DuzadArizevBase::MonsterEventPlayStepSound() {
  if (PlayerDead()) return;
  AudioSource* step = stepAudioSource.Get();
  AudioClipRef clip = GetFootstepPlayAudio();
  if (!step || !clip) return;
  step->clip = clip;
  step->Play();
}

void DuzadArizevBase::OnTriggerEnter(Collider* other) {
  // A player who is already dying is not killed again by the same touch.
  if (!other || !other->gameObject().CompareTag("Player") || PlayerWon() || PlayerDead()) return;
  PlayRandom(mouthAudioSource.Get(), hoarSounds);
  KillPlayerAndReset();
}

// ---- reachability -------------------------------------------------------------------------

bool DuzadArizevBase::CompletePathFromHere(const glm::vec3& to) const {
  const NavigationQuery* navigation = NavigationQuery::Current();
  NavigationPath path;
  // A path calculation can succeed with a route that stops short of the goal, so the status must
  // also be Complete.
  return navigation && navigation->CalculatePath(transform().position(), to, NavigationQuery::ALL_AREAS, path) &&
         path.status == NavigationPathStatus::Complete;
}

bool DuzadArizevBase::CanReachPlayer() const {
  glm::vec3 onMesh;
  // The path is tested to the sampled mesh point, since the player's own position may lie off the
  // mesh.
  return SamplePlayerPosition(onMesh) && CompletePathFromHere(onMesh);
}

bool DuzadArizevBase::CanReachThisPlace(const NavigationHit& hit) const { return CompletePathFromHere(hit.position); }

bool DuzadArizevBase::CanReachTargetPosition() const { return CompletePathFromHere(targetPosition); }

}  // namespace lurk
