/*
 * Runs the monster player's appearances. In classic games the host loops TensionRoutine, which
 * counts down while looking for a spawn place, then announces the start and later the finish; on
 * each announcement Client_SetLightsEnabled switches the lights and, for the second player, also
 * fades the view, moves the body and toggles the counter. In horrific games that loop does not
 * run: the second player's instance keeps finding its own spawn place, and the teleport methods
 * use it when called. Timers and the classic spawn place are shared through replicated variables.
 */
#include "game/net/MultiplayerEnemyManager.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Rotation.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"
#include "game/net/GameNetworking.h"
#include "game/net/NetChecks.h"
#include "game/net/NetRefusals.h"
#include "game/net/Remote_NetworkedTransform.h"
#include "game/net/Remote_OtherPlayerAnimatorBase.h"
#include "game/net/Remote_OtherPlayerController.h"
#include "game/player/CameraLook.h"
#include "game/player/HorrorLoader.h"

namespace lurk {

MultiplayerEnemyManager::MultiplayerEnemyManager(std::string componentName) : NetworkBehaviour(std::move(componentName)) {
  DeclareVariable("TimerNetworked", TimerNetworked);
  DeclareVariable("InScreenTimerNetworked", InScreenTimerNetworked);
  DeclareVariable("_spawnPos", _spawnPos);
  // This position later places a body, so a value outside the level or not finite is refused and
  // counted.
  _spawnPos.Accept = [](const glm::vec3& p) {
    if (NetChecks::InLevel(p)) return true;
    NetRefusals::Count("spawn position outside the level or not finite");
    return false;
  };
  DeclareClientRpc("HorrificDisappear", NetChannel::Reliable, &MultiplayerEnemyManager::HorrificDisappear);
  DeclareClientRpc("ReceiveTensionStart", NetChannel::Reliable, &MultiplayerEnemyManager::ReceiveTensionStart);
  DeclareClientRpc("ReceiveTensionFinish", NetChannel::Reliable, &MultiplayerEnemyManager::ReceiveTensionFinish);
}

// Started on the host only. The blink is waited out before WaitToTurnOnTimer begins, so
// timeToFinishTension counts from the end of the blink, not from the announcement.
Routine MultiplayerEnemyManager::TensionRoutine() {
  for (;;) {
    co_await WaitToBlinkTimer();
    SendClientRpc("ReceiveTensionStart");
    co_await Seconds(BlinkDuration());
    co_await WaitToTurnOnTimer();
    SendClientRpc("ReceiveTensionFinish");
  }
}

Routine MultiplayerEnemyManager::WaitToBlinkTimer() {
  float remaining = TimeToBlink();
  float updateTimer = 0;
  for (;;) {
    remaining -= Time::deltaTime();
    if (remaining <= 0) co_return;
    // Rounded to whole seconds for display: 29.6 left is published as 30, and 0.3 as 0.
    TimerNetworked.Set(static_cast<int32_t>(std::nearbyint(remaining)));
    updateTimer += Time::deltaTime();
    // Spawn places are tried at intervals, not every frame. A countdown no longer than the delay
    // makes no attempt and leaves the earlier position in place.
    if (updateTimer > UPDATE_SPAWN_POSITION_DELAY) {
      UpdateSpawnLocation(remaining);
      updateTimer = 0;
    }
    co_await NextFrame();
  }
}

void MultiplayerEnemyManager::ReceiveTensionStart() {
  ++_appearances;
  StartRoutine(Client_SetLightsEnabled(false));
}

void MultiplayerEnemyManager::ReceiveTensionFinish() { StartRoutine(Client_SetLightsEnabled(true)); }

Routine MultiplayerEnemyManager::Client_SetLightsEnabled(bool lightsActive) {
  // Read once, so that the waits below cannot separate a fade-in from its fade-out.
  const bool second = GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2;
  // The second player's view fades first, so that the light switch and the teleport happen behind
  // the black panel.
  if (second) {
    Client_FadeIn();
    co_await Seconds(DELAY_BETWEEN_FADES);
  }
  SwitchLevelLights(lightsActive);
  if (second) {
    Client_SetCounterEnabled(!lightsActive);
    Client_SetSpawnedInLevel(!lightsActive);
    // The countdown to the next appearance says nothing while this one lasts.
    if (Label* next = textMesh.Get(); next && !lightsActive) next->text.clear();
  }
  // When the lights go out the panel stays for the blink; when they return, only for the delay
  // between fades.
  co_await Seconds(lightsActive ? DELAY_BETWEEN_FADES : BlinkDuration());
  if (second) Client_FadeOut();
}

// Picks one path by role and mode: no network game switches the object off, a horrific game also
// does but leaves the second player's search running, a classic host starts the cycle, and a
// classic second player only listens to the timers.
void MultiplayerEnemyManager::Start() {
  const NetworkStatus role = GameNetworking::CurrentNetworkStatus();
  if (role == NetworkStatus::OFF) {
    gameObject().SetActive(false);
    return;
  }
  if (GameNetworking::HorrificOnline()) {
    if (role == NetworkStatus::PLAYER_2) {
      // Run by the level hub, so that it goes on while this object is inactive.
      if (GenericManager* hub = GenericManager::Instance.Get()) hub->StartRoutine(Client_ContinuousLocationUpdate());
    }
    gameObject().SetActive(false);
    return;
  }
  if (role == NetworkStatus::PLAYER_1) {
    SetDefaultSpawnPosition();
    StartRoutine(TensionRoutine());
    return;
  }
  // Only the second player shows the numbers, so only its side hooks the changes.
  TimerNetworked.OnValueChanged = [this](const int32_t& old, const int32_t& now) { OnTimerChangedDelegate(old, now); };
  InScreenTimerNetworked.OnValueChanged = [this](const int32_t& old, const int32_t& now) {
    OnScreenTimerChangedDelegate(old, now);
  };
}

// With no spot set, the fallback lies 10 below MINIMUM_Y at the origin.
glm::vec3 MultiplayerEnemyManager::DefaultSpot() const {
  const GameObject* spot = defaultSpawnPosition.Get();
  return spot ? spot->transform().position() : glm::vec3(0, GenericManager::MINIMUM_Y - 10, 0);
}

void MultiplayerEnemyManager::SetDefaultSpawnPosition() { _spawnPos.Set(DefaultSpot()); }

// Also serves as the sign that no place has been found yet. Squared distance below 1e-10 means
// within 0.00001, which absorbs rounding where exact equality might fail.
bool MultiplayerEnemyManager::IsDefaultSpawnPosition() const {
  const glm::vec3 d = _spawnPos.Value() - DefaultSpot();
  return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

// Without navigation data no place qualifies. On success navHit holds the sampled point, which
// callers use instead of the raw candidate.
bool MultiplayerEnemyManager::CanSpawnInThisLocation(const glm::vec3& randLoc, NavigationHit& navHit) const {
  const NavigationQuery* navigation = NavigationQuery::Current();
  return navigation && navigation->SamplePosition(randLoc, SPAWN_SAMPLE_DISTANCE, NavigationQuery::ALL_AREAS, navHit);
}

// Tries a single random candidate around the survivor per call. A candidate that fails either test
// changes nothing, so the last good place survives until a better try.
void MultiplayerEnemyManager::UpdateSpawnLocation(float remainingTimer) {
  const GenericManager* hub = GenericManager::Instance.Get();
  const CharacterController* survivor = hub ? hub->CharacterController().Get() : nullptr;
  if (!survivor) return;
  const glm::vec3 candidate = CommonUtils::RandomCircleAreaMinMax(survivor->transform(), appearDistanceRange);
  NavigationHit navHit;
  if (!CanSpawnInThisLocation(candidate, navHit)) return;
  // Normally the reach test also gets the distance range. If the position is still the default
  // when time runs short, the range is dropped so that some reachable place can be taken; once one
  // is found, later candidates face the full test again.
  const bool accepted = IsDefaultSpawnPosition() && remainingTimer < MAX_TIME_TO_RESOLVE_SPAWN_LOCATION
                            ? hub->CanReachPlayerFrom(navHit)
                            : hub->CanReachPlayerFrom(navHit, appearDistanceRange);
  if (accepted) _spawnPos.Set(navHit.position);
}

Routine MultiplayerEnemyManager::Client_ContinuousLocationUpdate() {
  // The tracker is the survivor's proxy, usable once its first place has arrived; the
  // routine belongs to the level's hub and ends with the level.
  for (;;) {
    const Remote_OtherPlayerController* controller = otherPlayerController.Get();
    const Remote_NetworkedTransform* survivor = controller ? controller->OtherPlayer.Get() : nullptr;
    if (survivor && survivor->ReceivedAny()) {
      const bool big = SecondPlayerIsDuzadArizev();
      // The big form samples the disappear range and skips the reach test; the small form samples
      // the appear range and must be able to reach the survivor from there.
      const MinMaxRange& range = big ? disappearDistanceRange : appearDistanceRange;
      const glm::vec3 at = survivor->transform().position();
      NavigationHit navHit;
      if (CanSpawnInThisLocation(CommonUtils::RandomCircleAreaMinMax(at, range), navHit) &&
          (big || GenericManager::CanReachPlayerFrom(at, navHit, range))) {
        // Stored only on success, so a failed pass keeps the last place found.
        LocalSpawnPosition = navHit.position;
        _localSpawnFound = true;
      }
    }
    co_await Seconds(UPDATE_SPAWN_POSITION_DELAY);
  }
}

void MultiplayerEnemyManager::Client_FadeIn() {
  if (UiController* ui = uiController.Get()) ui->TogglePanel(player2BlackFade.Get());
}

void MultiplayerEnemyManager::Client_FadeOut() {
  if (UiController* ui = uiController.Get()) ui->TogglePanelSlow(player2BlackFade.Get());
}

void MultiplayerEnemyManager::Client_SetCounterEnabled(bool active) {
  CanvasGroup* counter = counterCanvasGroup.Get();
  UiController* ui = uiController.Get();
  if (!counter || !ui) return;
  // The panel call is a toggle, so it is made only from the opposite end state: asking to show a
  // counter at alpha 1 does nothing, and one caught halfway through a fade is left alone.
  if ((active && counter->alpha == 0) || (!active && counter->alpha == 1)) ui->TogglePanelSlow(counter);
}

void MultiplayerEnemyManager::Client_HideCounters() {
  Client_SetCounterEnabled(false);
  if (Label* next = textMesh.Get()) next->text.clear();
}

// The reset must come before the read below: leaving sends the body to the default spot, while
// appearing uses the place found during the countdown.
void MultiplayerEnemyManager::Client_SetSpawnedInLevel(bool spawned) {
  if (!spawned) SetDefaultSpawnPosition();
  Client_TP(_spawnPos.Value(), forceLookToPlayer);
}

// Moves the local player's body with its controller switched off. No return lies between the two
// SetEnabled calls, so a body that is switched off is always switched on again.
void MultiplayerEnemyManager::Client_TP(const glm::vec3& position, bool lookToPlayer) {
  GenericManager* hub = GenericManager::Instance.Get();
  CharacterController* body = hub ? hub->CharacterController().Get() : nullptr;
  if (!body) return;
  body->SetEnabled(false);
  body->transform().SetPosition(position);
  const Remote_OtherPlayerController* controller = otherPlayerController.Get();
  const Remote_NetworkedTransform* survivor = controller ? controller->OtherPlayer.Get() : nullptr;
  if (lookToPlayer && survivor) {
    const glm::vec3 to = survivor->transform().position() - position;
    // Directly above or below the survivor there is no horizontal direction, so the old facing
    // stays. Otherwise a survivor towards +z gives yaw 0 and one towards +x gives 90.
    if (to.x * to.x + to.z * to.z > 1e-6f) {
      const float yaw = std::atan2(to.x, to.z) * 180.0f / 3.14159265f;
      body->transform().SetRotation(Rotation::Euler(0, yaw, 0));
      // Both calls follow SetRotation, so the look works from the new yaw and not the one before
      // the teleport.
      if (CameraLook* look = hub->CameraLook().Get()) {
        look->TakeBodyYaw();
        look->UpdateTransformRotations();
      }
    }
  }
  body->SetEnabled(true);
}

// Runs the on-screen countdown on the host. _waitingToDisappear is true exactly while it runs,
// which is what ForceDisappear checks.
Routine MultiplayerEnemyManager::WaitToTurnOnTimer() {
  float remaining = timeToFinishTension;
  _waitingToDisappear = true;
  for (;;) {
    remaining -= Time::deltaTime();
    if (remaining <= 0) {
      _waitingToDisappear = false;
      co_return;
    }
    // Zeroing the time publishes 0 in this frame and ends the wait in the next: with 12 seconds
    // left the counter jumps straight to 0.
    if (_forceDisappear) {
      remaining = 0;
      _forceDisappear = false;
    }
    InScreenTimerNetworked.Set(static_cast<int32_t>(std::nearbyint(remaining)));
    co_await NextFrame();
  }
}

void MultiplayerEnemyManager::OnTimerChangedDelegate(int, int newValue) {
  if (Label* text = textMesh.Get()) text->text = std::to_string(newValue);
}

void MultiplayerEnemyManager::OnScreenTimerChangedDelegate(int, int newValue) {
  if (Label* text = counterText.Get()) text->text = std::to_string(newValue);
}

// Goes to the second player alone, and only from a host that has one registered.
void MultiplayerEnemyManager::SendHorrificDisappear() {
  if (GameNetworking* link = GameNetworking::Instance.Get(); link && link->IsHost() && link->SecondPlayerId != 0)
    SendClientRpcTo(link->SecondPlayerId, "HorrificDisappear");
}

void MultiplayerEnemyManager::HorrificDisappear() {
  HorrorLoader* meter = horrorLoader.Get();
  if (!meter) return;
  if (SecondPlayerIsDuzadArizev()) meter->SetHeight(0);
  else meter->QuickReturn();
}

// Does nothing until the search has found a first place, and keeps the body's facing.
void MultiplayerEnemyManager::TeleportToSpawn() {
  if (_localSpawnFound) Client_TP(LocalSpawnPosition, false);
}

void MultiplayerEnemyManager::TeleportToHideout() {
  // Handles that no longer resolve are dropped before the draw, so the random index picks among
  // existing places; if none remain, the body stays where it is.
  std::vector<GameObject*> places;
  for (const Handle<GameObject>& h : hideouts)
    if (GameObject* o = h.Get()) places.push_back(o);
  if (!places.empty()) Client_TP(places[static_cast<size_t>(Random::Range(0, static_cast<int>(places.size())))]->transform().position(), false);
}

// A proxy that has not yet received data does not count as a body.
bool MultiplayerEnemyManager::OtherBodyExists() const {
  const Remote_OtherPlayerController* controller = otherPlayerController.Get();
  const Remote_NetworkedTransform* other = controller ? controller->OtherPlayer.Get() : nullptr;
  return other && other->ReceivedAny();
}

float MultiplayerEnemyManager::BodiesDistance() const {
  const Remote_OtherPlayerController* controller = otherPlayerController.Get();
  const Remote_NetworkedTransform* mine = controller ? controller->MyPlayer.Get() : nullptr;
  const Remote_NetworkedTransform* other = controller ? controller->OtherPlayer.Get() : nullptr;
  // A missing proxy reads as very far away, so a test for closeness fails.
  if (!mine || !other) return 1e9f;
  const glm::vec3 d = mine->transform().position() - other->transform().position();
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Null when any link is missing; the two queries below then answer false, which makes an unknown
// form count as the small one.
const Remote_OtherPlayerAnimatorBase* MultiplayerEnemyManager::Avatars() const {
  const Remote_OtherPlayerController* controller = otherPlayerController.Get();
  return controller ? controller->otherPlayerAnimator.Get() : nullptr;
}

bool MultiplayerEnemyManager::SurvivorRunning() const {
  const Remote_OtherPlayerAnimatorBase* animator = Avatars();
  return animator && animator->IsPlayerRunning();
}

bool MultiplayerEnemyManager::SecondPlayerIsDuzadArizev() const {
  const Remote_OtherPlayerAnimatorBase* animator = Avatars();
  return animator && animator->SecondPlayerIsDuzadArizev.Value();
}

// A request made outside the on-screen countdown is dropped, not saved for the next appearance.
void MultiplayerEnemyManager::ForceDisappear() {
  if (_waitingToDisappear) _forceDisappear = true;
}

}  // namespace lurk
