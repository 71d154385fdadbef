/*
 * Each instance publishes its own player's movement and animates a model of the other player. The
 * host runs SurvivorDataSender and MonsterAvatarUpdater; the second player runs MonsterDataSender
 * and SurvivorAvatarUpdater. Movement flows through replicated variables that the updaters smooth
 * each frame, while falls, bites, wounds and kills travel as reliable RPCs. The host checks the
 * sender of each event it receives, and decides a kill from its own copies of both bodies.
 */
#include "game/net/Remote_OtherPlayerAnimatorBase.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Rotation.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterController.h"
#include "game/core/GenericManager.h"
#include "game/death/DeathAnimation.h"
#include "game/net/GameNetworking.h"
#include "game/net/Local_SecondPlayerMouthAnimation.h"
#include "game/net/NetChecks.h"
#include "game/net/NetRefusals.h"
#include "game/net/Remote_NetworkedTransform.h"
#include "game/net/Remote_OtherPlayerController.h"
#include "game/player/Crouch.h"
#include "game/player/HorrorLoader.h"
#include "game/player/PlayerMovement.h"

namespace lurk {

namespace {

// The filter for both move variables. A running vector such as (0, 2) fits the default limit of
// 2.5 per axis; (0, 3) is refused and counted.
bool AcceptMove(const glm::vec2& v) {
  if (NetChecks::MoveVector(v)) return true;
  NetRefusals::Count("move vector not finite or too long");
  return false;
}

}  // namespace

Remote_OtherPlayerAnimatorBase::Remote_OtherPlayerAnimatorBase() : NetworkBehaviour("Remote_OtherPlayerAnimatorBase") {
  DeclareVariable("SecondPlayerIsDuzadArizev", SecondPlayerIsDuzadArizev);
  DeclareVariable("_player1Crouching", _player1Crouching);
  DeclareVariable("_player1MoveDirection", _player1MoveDirection);
  DeclareVariable("_player2MoveDirection", _player2MoveDirection);
  _player1MoveDirection.Accept = AcceptMove;
  _player2MoveDirection.Accept = AcceptMove;
  DeclareClientRpc("ReceiveSetPlayerRagdollActiveRPC", NetChannel::Reliable,
                   &Remote_OtherPlayerAnimatorBase::ReceiveSetPlayerRagdollActiveRPC);
  DeclareServerRpc("ReceiveAttackAnimation", NetChannel::Reliable, &Remote_OtherPlayerAnimatorBase::ReceiveAttackAnimation);
  DeclareServerRpc("ReceiveDeathEvent", NetChannel::Reliable, &Remote_OtherPlayerAnimatorBase::ReceiveDeathEvent);
  DeclareServerRpc("PlayShotAudio", NetChannel::Reliable, &Remote_OtherPlayerAnimatorBase::PlayShotAudio);
}

void Remote_OtherPlayerAnimatorBase::Start() {
  switch (GameNetworking::CurrentNetworkStatus()) {
    case NetworkStatus::OFF: return;
    case NetworkStatus::PLAYER_1:
      StartRoutine(SurvivorDataSender());
      StartRoutine(MonsterAvatarUpdater());
      return;
    case NetworkStatus::PLAYER_2:
      // Crouching is applied only when it changes, unlike the direction, which
      // SurvivorAvatarUpdater reads each frame.
      _player1Crouching.OnValueChanged = [this](const bool&, const bool& crouching) {
        Player1IsCrouching = crouching;
        if (Animator* a = player1AvatarReceiver.Get()) a->SetBool("Crouching", crouching);
      };
      StartRoutine(MonsterDataSender());
      StartRoutine(SurvivorAvatarUpdater());
      return;
  }
}

bool Remote_OtherPlayerAnimatorBase::IsPlayerRunning() const {
  const glm::vec2 v = _player1MoveDirection.Value();
  // Compares squares: 0.49 is a length of 0.7. It uses the replicated value itself, not the
  // smoothed Player1MoveDir.
  return v.x * v.x + v.y * v.y > 0.49f;
}

float Remote_OtherPlayerAnimatorBase::Player2Speed() const {
  // Takes the larger axis, not the length: (0.5, -1.5) gives 1.5. The sign is lost here, and
  // MonsterAvatarUpdater puts it back.
  return std::max(std::abs(Player2MoveDir.x), std::abs(Player2MoveDir.y));
}

// Scales the input by how fast the body really moves, so a player pushing against a wall does not
// appear to walk. With input (0, 1), a used speed of 4 and a velocity of 2, the result is (0,
// 0.5).
glm::vec2 Remote_OtherPlayerAnimatorBase::GetCurrentPlayerBlendVector() {
  const GenericManager* hub = GenericManager::Instance.Get();
  const SimplePlayerMovement* movement = hub ? hub->PlayerMovement().Get() : nullptr;
  // Also keeps the division below from having a zero divisor.
  if (!movement || movement->CurrentUsedSpeed <= 0) return glm::vec2(0);
  // A teleport or a fall makes the velocity jump: the share of the speed is at most 1.
  return movement->inputVector * std::min(1.0f, SimplePlayerMovement::GetVelocity() / movement->CurrentUsedSpeed);
}

Routine Remote_OtherPlayerAnimatorBase::SurvivorDataSender() {
  for (;;) {
    const Crouch* c = crouch.Get();
    const bool crouching = c && c->CrouchStatus == Crouch::Status::DOWN;
    _player1Crouching.Set(crouching);
    const GenericManager* hub = GenericManager::Instance.Get();
    const bool running = hub && hub->CurrentPlayerStatus == PlayerStatus::RUNNING;
    // Doubling tells running from walking: (0, 1) at full speed is sent as (0, 2). Crouching
    // cancels it, even if the status still says running.
    _player1MoveDirection.Set(GetCurrentPlayerBlendVector() * (!crouching && running ? 2.0f : 1.0f));
    co_await Seconds(sendDelay);
  }
}

Routine Remote_OtherPlayerAnimatorBase::MonsterDataSender() {
  for (;;) {
    const GenericManager* hub = GenericManager::Instance.Get();
    const bool running = hub && hub->CurrentPlayerStatus == PlayerStatus::RUNNING;
    _player2MoveDirection.Set(GetCurrentPlayerBlendVector() * (running ? 2.0f : 1.0f));
    co_await Seconds(sendDelay);
  }
}

Routine Remote_OtherPlayerAnimatorBase::SurvivorAvatarUpdater() {
  for (;;) {
    // Closes a fifth of the gap each frame, which hides the steps between updates sent every
    // sendDelay: from 0 towards 1 it goes 0.2, 0.36, 0.488.
    Player1MoveDir += (_player1MoveDirection.Value() - Player1MoveDir) * ANIM_DIR_LERP_SPEED;
    if (Animator* a = player1AvatarReceiver.Get()) {
      a->SetFloat("Horizontal", Player1MoveDir.x);
      a->SetFloat("Vertical", Player1MoveDir.y);
    }
    co_await NextFrame();
  }
}

Routine Remote_OtherPlayerAnimatorBase::MonsterAvatarUpdater() {
  for (;;) {
    Player2MoveDir += (_player2MoveDirection.Value() - Player2MoveDir) * ANIM_DIR_LERP_SPEED;
    // The form is read anew each frame, so a change of form moves the animation to the other model
    // without a restart.
    if (SecondPlayerIsDuzadArizev.Value()) {
      if (Animator* a = player2AvatarReceiver.Get()) {
        a->SetFloat("Horizontal", Player2MoveDir.x);
        a->SetFloat("Vertical", Player2MoveDir.y);
      }
    } else if (Animator* a = player2SmallAvatarReceiver.Get()) {
      const float speed = Player2Speed();
      // The small model has a single movement axis, so sideways motion is folded into it: (-1,
      // 0.1) gives speed 1 and Vertical +1, while (0.2, -1) gives -1.
      a->SetFloat("Vertical", (Player2MoveDir.y >= 0 ? 1.0f : -1.0f) * speed);
      // Smoothing only creeps towards zero, so a threshold is needed to end the walk.
      a->SetBool("Walking", speed > 0.1f);
    }
    co_await NextFrame();
  }
}

void Remote_OtherPlayerAnimatorBase::SetPlayerRagdollActive(bool ragdollActive) {
  // Counted before the link is checked, so the host's tally also holds falls that are sent to
  // nobody. The second player counts its own in the RPC body.
  if (ragdollActive) ++_survivorFalls;
  if (GameNetworking* link = GameNetworking::Instance.Get(); link && link->IsHost() && link->SecondPlayerId != 0)
    SendClientRpcTo(link->SecondPlayerId, "ReceiveSetPlayerRagdollActiveRPC", ragdollActive);
}

void Remote_OtherPlayerAnimatorBase::ReceiveSetPlayerRagdollActiveRPC(bool ragdollActive) {
  if (ragdollActive) ++_survivorFalls;
  ReceiveSetPlayerRagdollActive(ragdollActive);
  // The survivor is up again: the wound button may show again.
  if (HorrorLoader* meter = horrorLoader.Get(); meter && !ragdollActive) meter->Dirty = false;
}

void Remote_OtherPlayerAnimatorBase::ReceiveSetPlayerRagdollActive(bool ragdollActive) {
  // The survivor's model falls over where it stands and stands up again.
  Animator* a = player1AvatarReceiver.Get();
  if (!a) return;
  // The animator is off while the model lies down and on again once it rises; the tilt below
  // replaces the whole local rotation, so getting up returns it to zero.
  a->SetEnabled(!ragdollActive);
  a->transform().localRotation = Rotation::Euler(ragdollActive ? RAGDOLL_TILT : 0, 0, 0);
}

void Remote_OtherPlayerAnimatorBase::SendAttackAnimation() {
  Local_SecondPlayerMouthAnimation* mouth = secondPlayerMouthAnimation.Get();
  // A bite still playing swallows the new request, both here and on the host. Without a mouth
  // object the event is sent all the same.
  if (mouth && mouth->Animating()) return;
  if (mouth) mouth->Attack();
  // This only shows the bite on the host; a kill is a separate event, sent by HappyKill.
  SendServerRpc("ReceiveAttackAnimation");
}

void Remote_OtherPlayerAnimatorBase::AnnoyPlayer() {
  const GameObject* head = playerHeadTransform.Get();
  if (!head || _leaping) return;
  const glm::vec3 source = head->transform().TransformPoint(badassPlayerOffset);
  NavMeshHit hit;
  // This must come before the meter is marked: with no navigation mesh in range, the attack ends
  // without spending the wound button.
  if (!NavMesh::SamplePosition(source, hit, WOUND_SAMPLE_RADIUS, NavMesh::AllAreas)) return;
  if (HorrorLoader* meter = horrorLoader.Get()) meter->Dirty = true;
  // Only x and z come from the mesh; the height stays that of the offset point.
  StartRoutine(WoundLeap(glm::vec3(hit.position.x, source.y, hit.position.z)));
}

Routine Remote_OtherPlayerAnimatorBase::WoundLeap(glm::vec3 target) {
  // Stays set through the leap and the pause before the kill, so AnnoyPlayer cannot start a second
  // leap that would fight over the same body.
  _leaping = true;
  const GenericManager* hub = GenericManager::Instance.Get();
  // Handles are kept across the waits and resolved again at each use, because the objects may be
  // gone by the time the routine resumes.
  const Handle<PlayerMovement> movement = hub ? hub->playerController2 : Handle<PlayerMovement>();
  // The body's collider is off during the leap, as for the teleports, so that it lands at the
  // survivor's feet instead of catching on them.
  const Handle<CharacterController> collider = hub ? hub->CharacterController() : Handle<CharacterController>();
  if (PlayerMovement* m = movement.Get()) m->SetEnabled(false);
  if (CharacterController* c = collider.Get()) c->SetEnabled(false);
  // Each frame the creature closes a growing share of what is left: a quick jump.
  float progress = 0;
  for (;;) {
    progress = std::min(progress + badassLerpSpeed * Time::deltaTime(), 1.0f);
    // The limit acts as a timer: at 1.5 per second, 0.35 is reached after about 0.23 seconds. At
    // 60 frames a second the share grows by 0.025 a frame, so the body ends close to the target,
    // not exactly on it.
    if (progress >= badassLerpLimit) break;
    Transform* body = collider ? &collider->transform() : movement ? &movement->transform() : nullptr;
    if (body) body->SetPosition(body->position() + (target - body->position()) * progress);
    co_await NextFrame();
  }
  if (CharacterController* c = collider.Get()) c->SetEnabled(true);
  if (AudioSource* sound = shitAudioSource.Get()) sound->Play();
  SendServerRpc("PlayShotAudio");
  // The host measures the reach from its own copy of the monster, which trails behind this body;
  // the pause gives that copy time to catch up before the kill arrives.
  co_await Seconds(WOUND_KILL_DELAY);
  HappyKill();
  if (PlayerMovement* m = movement.Get()) m->SetEnabled(true);
  _leaping = false;
}

void Remote_OtherPlayerAnimatorBase::HappyKill() { SendServerRpc("ReceiveDeathEvent"); }

bool Remote_OtherPlayerAnimatorBase::FromSecondPlayer(const char* what) const {
  const GameNetworking* link = GameNetworking::Instance.Get();
  // Id 0 stands for "none registered", so it must be ruled out first; otherwise a sender with id 0
  // would match.
  if (link && link->SecondPlayerId != 0 && RpcSender() == link->SecondPlayerId) return true;
  NetRefusals::Count(std::string(what) + " from a client that is not the second player");
  return false;
}

void Remote_OtherPlayerAnimatorBase::ReceiveAttackAnimation() {
  if (!FromSecondPlayer("attack")) return;
  if (Animator* a = player2AvatarReceiver.Get()) a->Play("Attack");
}

void Remote_OtherPlayerAnimatorBase::ReceiveDeathEvent() {
  if (!FromSecondPlayer("kill")) return;
  const GenericManager* hub = GenericManager::Instance.Get();
  // Returns without counting a refusal, since a kill may well cross with a death that has already
  // happened.
  if (!hub || hub->CurrentPlayerStatus == PlayerStatus::DEAD) return;  // already down: nothing to do
  Remote_OtherPlayerController* controller = otherPlayerController.Get();
  Remote_NetworkedTransform* monster = controller ? controller->OtherPlayer.Get() : nullptr;
  const SimplePlayerMovement* body = hub->PlayerMovement().Get();
  if (!monster || !body) return;
  // The event carries no position; both places are the host's own, the monster's being the
  // streamed proxy.
  const glm::vec3 d = monster->transform().position() - body->transform().position();
  // The reach is an upright cylinder, not a sphere: an offset of (2, 3, 2) passes with 8 against
  // 12.25, while (2, 1, 3) fails with 13.
  if (d.x * d.x + d.z * d.z > ATTACK_REACH * ATTACK_REACH || std::abs(d.y) > ATTACK_REACH) {
    NetRefusals::Count("kill from beyond the monster's reach");
    return;
  }
  DeathAnimation* death = deathAnimation.Get();
  // The editor-set animation wins, with the hub's as fallback; with neither, the kill is dropped
  // and not counted in _kills.
  if (!death) death = hub->deathAnimation.Get();
  if (!death) return;
  ++_kills;
  death->KillPlayer(&monster->transform(), true);
}

void Remote_OtherPlayerAnimatorBase::PlayShotAudio() {
  if (!FromSecondPlayer("wound sound")) return;
  // The second player has already played its own copy in WoundLeap; this one is for the host.
  if (AudioSource* sound = shitAudioSource.Get()) sound->Play();
}

}  // namespace lurk
