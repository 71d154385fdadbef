#pragma once
// Animates the other player's model from a few replicated values and events: the survivor's
// movement and crouching (host to second player), the monster player's movement and form
// (second player to host), the survivor's fall and getting up, and the monster player's
// attacks. A kill from the second player is taken only from the registered second player,
// while the survivor is alive and the monster's proxy is within ATTACK_REACH of the survivor;
// other kills are refused and counted, and the game goes on.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkVariable.h"

namespace lurk {

class Animator;
class AudioSource;
class Crouch;
class DeathAnimation;
class GameObject;
class HorrorLoader;
class Local_SecondPlayerMouthAnimation;
class Remote_OtherPlayerController;

class Remote_OtherPlayerAnimatorBase : public NetworkBehaviour {
 public:
  static constexpr float ANIM_DIR_LERP_SPEED = 0.2f;
  static constexpr float ATTACK_REACH = 3.5f;
  static constexpr float RAGDOLL_TILT = 90;  // degrees the fallen survivor's model leans over

  // Replicated.
  NetworkVariable<bool> SecondPlayerIsDuzadArizev{{NetWritePermission::Everyone, NetChannel::ReliableSequenced}, true};
  NetworkVariable<bool> _player1Crouching{{NetWritePermission::HostOnly, NetChannel::ReliableSequenced}, false};
  NetworkVariable<glm::vec2> _player1MoveDirection{{NetWritePermission::HostOnly, NetChannel::Unreliable}, glm::vec2(0)};
  NetworkVariable<glm::vec2> _player2MoveDirection{{NetWritePermission::Everyone, NetChannel::Unreliable}, glm::vec2(0)};

  float sendDelay = 0.1f;
  // Editor-set.
  Handle<Animator> player1AvatarReceiver, player2AvatarReceiver, player2SmallAvatarReceiver;
  Handle<Crouch> crouch;
  Handle<DeathAnimation> deathAnimation;
  Handle<Local_SecondPlayerMouthAnimation> secondPlayerMouthAnimation;
  Handle<Remote_OtherPlayerController> otherPlayerController;
  // The small creature's wound attack: the meter whose wound button it spends, its sound, and
  // the leap to a point near the survivor avatar's head (`badassPlayerOffset` in the head's
  // space, brought onto the navigation mesh within WOUND_SAMPLE_RADIUS).
  Handle<HorrorLoader> horrorLoader;
  Handle<AudioSource> shitAudioSource;
  Handle<GameObject> playerHeadTransform;
  glm::vec3 badassPlayerOffset{0, -1.5f, 0.7f};
  float badassLerpSpeed = 1.5f, badassLerpLimit = 0.35f;
  static constexpr float WOUND_SAMPLE_RADIUS = 5;
  static constexpr float WOUND_KILL_DELAY = 0.25f;

  Remote_OtherPlayerAnimatorBase();

  glm::vec2 Player1MoveDir{0};
  bool Player1IsCrouching = false;
  glm::vec2 Player2MoveDir{0};
  bool IsPlayerRunning() const;
  float Player2Speed() const;
  static glm::vec2 GetCurrentPlayerBlendVector();

  // Host: the survivor fell (true) or got up (false).
  void SetPlayerRagdollActive(bool ragdollActive);
  // Second player: the bite and a kill.
  void SendAttackAnimation();
  // Second player in its small form: the leap at the survivor that wounds them.
  void AnnoyPlayer();
  void HappyKill();
  bool Leaping() const { return _leaping; }

  // RPC bodies.
  void ReceiveSetPlayerRagdollActiveRPC(bool ragdollActive);
  void ReceiveAttackAnimation();
  void ReceiveDeathEvent();
  void PlayShotAudio();

  // Kills the host accepted from the second player.
  int kills() const { return _kills; }
  // How often the survivor fell, as this instance saw it (a life lost each time).
  int survivorFalls() const { return _survivorFalls; }

  void Start() override;

 protected:
  virtual void ReceiveSetPlayerRagdollActive(bool ragdollActive);

 private:
  Routine SurvivorDataSender();
  Routine MonsterDataSender();
  Routine SurvivorAvatarUpdater();
  Routine MonsterAvatarUpdater();
  Routine WoundLeap(glm::vec3 target);
  bool FromSecondPlayer(const char* what) const;

  int _kills = 0;
  int _survivorFalls = 0;
  bool _leaping = false;
};

}  // namespace lurk
