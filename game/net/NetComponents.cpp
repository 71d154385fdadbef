/*
 * Ties the two-player components to the engine by name and reports the state of a network game as
 * text. Registration pairs the string name of a component type with its C++ class and lists the
 * members that can be reached by name, so the classes themselves hold no such tables. A second
 * function adds the network links of the level's hub object to the hub's own field list. The last
 * function follows those links at run time, together with the static state of the connection and
 * the refusal counters, and appends one JSON object to a string that the caller has begun.
 */
#include "game/net/NetComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/UiController.h"
#include "game/net/GameNetworking.h"
#include "game/net/MultiplayerPingScreen.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Label.h"
#include "game/death/DeathAnimation.h"
#include "game/monster/DuzadArizevBase.h"
#include "game/monster/MinMaxRangeCodec.h"
#include "game/levels/LightController.h"
#include "game/net/HospitalMultiplayerEnemyManager.h"
#include "game/net/TunnelsMultiplayerEnemyManager.h"
#include "game/net/Local_OtherPlayerMarker.h"
#include "game/net/Local_SecondPlayerMouthAnimation.h"
#include "game/net/Remote_NetworkedTransform.h"
#include "game/net/Remote_OtherPlayerAnimatorBase.h"
#include "game/net/Remote_OtherPlayerAnimatorHospital.h"
#include "game/net/Remote_OtherPlayerController.h"
#include "game/net/Remote_OtherPlayerDataReceiver.h"
#include "game/net/Remote_SecondPlayerHeadSender.h"
#include "game/net/Remote_JerrycanHolder.h"
#include "game/net/Remote_SecondPlayerHeadController.h"
#include "game/net/Remote_SecondPlayerStrafeController.h"
#include "game/net/Local_FirstPlayerFlashlightHolder.h"
#include "game/net/Local_PlayerCanNotSeeHint.h"
#include "game/net/Local_PlayerCanNotSeeHintTunnels.h"
#include "game/net/Local_PlayerFootBasedFootstepSound.h"
#include "game/net/Local_SecondPlayerAnimationEvents.h"
#include "game/net/Local_SecondPlayerFootstepSmall.h"
#include "game/player/SecondFootstepSound.h"
#include "game/net/Remote_WinScreens.h"
#include "game/net/Remote_Train.h"
#include "game/items/TunnelsPlayerHand.h"
#include "game/levels/TunnelsLevelManager.h"
#include "game/net/SyncedItemDisabler.h"
#include "game/player/Crouch.h"
#include "game/player/HorrorLoader.h"
#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/bot/MonsterPlayerBot.h"
#include "engine/net/NetworkManager.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/net/MatchOutcome.h"
#include "game/net/NetRefusals.h"

namespace lurk {

// Each entry gives a name, a type and a function that fills in the field list for that type. The
// quoted name and the member pointer are independent: renaming a member in C++ leaves its string
// as it was, while changing the string changes what outside data has to say to reach it. Where one
// registered type is the base of another, the base is entered first; keep that order when adding a
// level variant.
void RegisterNetComponents(ComponentRegistry& registry) {
  registry.Add<GameNetworking>("GameNetworking", [](FieldSet<GameNetworking>& f) {
    f.Field("listenAddress", &GameNetworking::listenAddress).Field("listenPort", &GameNetworking::listenPort);
  });
  // Both handles are needed before the panel can appear: CheckTimeout returns early if either is
  // null, though its timer goes on counting. The timings are compile-time constants and so are not
  // listed. That timer first moves after FIRST_DELAY, so with no ping at all the panel is asked
  // for about 16 + 10 = 26 seconds after Start, and a ping every 5 seconds keeps it well below the
  // limit of 10.
  registry.Add<MultiplayerPingScreen>("MultiplayerPingScreen", [](FieldSet<MultiplayerPingScreen>& f) {
    f.Field("canvasGroup", &MultiplayerPingScreen::canvasGroup);
    f.Field("uiController", &MultiplayerPingScreen::uiController);
  });
  registry.Add<Remote_Train>("Remote_Train", [](FieldSet<Remote_Train>& f) {
    f.Field("tunnelsPlayerHand", &Remote_Train::tunnelsPlayerHand).Field("tunnelsLevelManager", &Remote_Train::tunnelsLevelManager);
    f.Field("trainArrivalCanvasGroup", &Remote_Train::trainArrivalCanvasGroup).Field("trainArrival", &Remote_Train::trainArrival);
  });
  registry.Add<SyncedItemDisabler>("SyncedItemDisabler", [](FieldSet<SyncedItemDisabler>& f) {
    f.Field("sendInterval", &SyncedItemDisabler::sendInterval);
  });
  // Registered by name alone: without a field function there is nothing here for data to set on
  // it.
  registry.Add<Remote_NetworkedTransform>("Remote_NetworkedTransform");
  registry.Add<Local_OtherPlayerMarker>("Local_OtherPlayerMarker", [](FieldSet<Local_OtherPlayerMarker>& f) {
    f.Field("firstAvatarTransform", &Local_OtherPlayerMarker::firstAvatarTransform);
    f.Field("secondAvatarTransform", &Local_OtherPlayerMarker::secondAvatarTransform);
    f.Field("otherPlayerController", &Local_OtherPlayerMarker::otherPlayerController);
  });
  registry.Add<Remote_OtherPlayerController>("Remote_OtherPlayerController", [](FieldSet<Remote_OtherPlayerController>& f) {
    using C = Remote_OtherPlayerController;
    f.Field("otherPlayerAnimator", &C::otherPlayerAnimator).Field("firstPlayerAvatar", &C::firstPlayerAvatar);
    f.Field("secondPlayerAvatar", &C::secondPlayerAvatar).Field("secondPlayerAvatarSmall", &C::secondPlayerAvatarSmall);
    // Method does for a member function what Field does for a value: it makes it reachable through
    // a string. The compiler checks the member pointer but not the text, so a misspelt name still
    // builds and simply fails to match whatever asks for it.
    f.Method("SetDuzadArizevSpawned", &C::SetDuzadArizevSpawned);
  });
  registry.Add<Remote_OtherPlayerDataReceiver>("Remote_OtherPlayerDataReceiver", [](FieldSet<Remote_OtherPlayerDataReceiver>& f) {
    f.Field("mouthClipCount", &Remote_OtherPlayerDataReceiver::mouthClipCount);
  });
  registry.Add<Remote_OtherPlayerAnimatorBase>("Remote_OtherPlayerAnimatorBase", [](FieldSet<Remote_OtherPlayerAnimatorBase>& f) {
    using A = Remote_OtherPlayerAnimatorBase;
    f.Field("sendDelay", &A::sendDelay).Field("player1AvatarReceiver", &A::player1AvatarReceiver);
    f.Field("player2AvatarReceiver", &A::player2AvatarReceiver);
    f.Field("player2SmallAvatarReceiver", &A::player2SmallAvatarReceiver).Field("crouch", &A::crouch);
    f.Field("deathAnimation", &A::deathAnimation).Field("secondPlayerMouthAnimation", &A::secondPlayerMouthAnimation);
    f.Field("otherPlayerController", &A::otherPlayerController).Field("horrorLoader", &A::horrorLoader);
    f.Field("shitAudioSource", &A::shitAudioSource).Field("playerHeadTransform", &A::playerHeadTransform);
    f.Field("badassPlayerOffset", &A::badassPlayerOffset).Field("badassLerpSpeed", &A::badassLerpSpeed);
    f.Field("badassLerpLimit", &A::badassLerpLimit);
    f.Method("AnnoyPlayer", &A::AnnoyPlayer);
  });
  // The second type argument names the registered base. The list here holds just the flashlight
  // members, because sendDelay, the avatar receivers and the rest stand in the base's entry; a
  // field shared by all levels belongs there and not in this one.
  registry.Add<Remote_OtherPlayerAnimatorHospital, Remote_OtherPlayerAnimatorBase>(
      "Remote_OtherPlayerAnimatorHospital", [](FieldSet<Remote_OtherPlayerAnimatorHospital>& f) {
    using H = Remote_OtherPlayerAnimatorHospital;
    f.Field("flashlightCollider", &H::flashlightCollider).Field("flashlightBody", &H::flashlightBody);
    f.Field("flashlightTransform", &H::flashlightTransform).Field("defaultFlashlightPos", &H::defaultFlashlightPos);
    f.Field("defaultFlashlightRot", &H::defaultFlashlightRot).Field("flashlightPushDir", &H::flashlightPushDir);
    f.Field("flashlightPushForceRange", &H::flashlightPushForceRange);
    f.Field("flashlightStartTorqueRange", &H::flashlightStartTorqueRange);
  });
  registry.Add<Remote_SecondPlayerHeadSender>("Remote_SecondPlayerHeadSender", [](FieldSet<Remote_SecondPlayerHeadSender>& f) {
    f.Field("headReceiver", &Remote_SecondPlayerHeadSender::headReceiver);
    f.Field("camTransform", &Remote_SecondPlayerHeadSender::camTransform);
  });
  registry.Add<Remote_SecondPlayerHeadController>("Remote_SecondPlayerHeadController",
                                                  [](FieldSet<Remote_SecondPlayerHeadController>& f) {
    using H = Remote_SecondPlayerHeadController;
    f.Field("receiver", &H::receiver).Field("bones", &H::bones).Field("influenceList", &H::influenceList);
  });
  registry.Add<Remote_SecondPlayerStrafeController>("Remote_SecondPlayerStrafeController",
                                                    [](FieldSet<Remote_SecondPlayerStrafeController>& f) {
    using S = Remote_SecondPlayerStrafeController;
    f.Field("lerpSpeed", &S::lerpSpeed).Field("scale", &S::scale).Field("otherPlayerAnimator", &S::otherPlayerAnimator);
    f.Field("pelvisRoot", &S::pelvisRoot).Field("oppositeRoot", &S::oppositeRoot).Field("survivor", &S::survivor);
  });
  registry.Add<Local_FirstPlayerFlashlightHolder>("Local_FirstPlayerFlashlightHolder",
                                                  [](FieldSet<Local_FirstPlayerFlashlightHolder>& f) {
    using L = Local_FirstPlayerFlashlightHolder;
    f.Field("animator", &L::animator).Field("ikCrouchingWeight", &L::ikCrouchingWeight);
    f.Field("ikRunningWeight", &L::ikRunningWeight).Field("ikWeight", &L::ikWeight).Field("lerpSpeed", &L::lerpSpeed);
    f.Field("otherPlayerAnimator", &L::otherPlayerAnimator);
    f.Field("flashlightCrouchingTransform", &L::flashlightCrouchingTransform);
    f.Field("flashlightRunningTransform", &L::flashlightRunningTransform).Field("flashlightTransform", &L::flashlightTransform);
    f.Field("aimPivot", &L::aimPivot).Field("dataReceiver", &L::dataReceiver);
    f.Field("beam", &L::beam).Field("lightState", &L::lightState);
    f.Method("OnAnimatorIK", &L::OnAnimatorIK);
  });
  registry.Add<Local_PlayerCanNotSeeHintBase>("Local_PlayerCanNotSeeHintBase", [](FieldSet<Local_PlayerCanNotSeeHintBase>& f) {
    using P = Local_PlayerCanNotSeeHintBase;
    f.Field("otherPlayerController", &P::otherPlayerController);
    f.Field("indicatorPivot", &P::indicatorPivot).Field("canvasGroup", &P::canvasGroup);
    f.Field("lerpSpeed", &P::lerpSpeed).Field("alphaLerpSpeed", &P::alphaLerpSpeed);
  });
  registry.Add<Local_PlayerCanNotSeeHint, Local_PlayerCanNotSeeHintBase>(
      "Local_PlayerCanNotSeeHint", [](FieldSet<Local_PlayerCanNotSeeHint>& f) {
        using P = Local_PlayerCanNotSeeHint;
        f.Field("hospitalMultiplayerEnemyManager", &P::hospitalMultiplayerEnemyManager).Field("lightController", &P::lightController);
      });
  registry.Add<Local_PlayerCanNotSeeHintTunnels, Local_PlayerCanNotSeeHintBase>(
      "Local_PlayerCanNotSeeHintTunnels", [](FieldSet<Local_PlayerCanNotSeeHintTunnels>& f) {
        f.Field("multiplayerEnemyManager", &Local_PlayerCanNotSeeHintTunnels::multiplayerEnemyManager);
      });
  registry.Add<Local_FootBasedFootstepSound>("Local_FootBasedFootstepSound", [](FieldSet<Local_FootBasedFootstepSound>& f) {
    using F = Local_FootBasedFootstepSound;
    f.Field("stepSounds", &F::stepSounds).Field("stepAudioSource", &F::stepAudioSource);
    f.Field("leftFoot", &F::leftFoot).Field("rightFoot", &F::rightFoot);
  });
  registry.Add<Local_PlayerFootBasedFootstepSound, Local_FootBasedFootstepSound>(
      "Local_PlayerFootBasedFootstepSound", [](FieldSet<Local_PlayerFootBasedFootstepSound>& f) {
        f.Field("playerAnimator", &Local_PlayerFootBasedFootstepSound::playerAnimator);
        f.Method("AvatarEventPlayStepSound", &Local_PlayerFootBasedFootstepSound::AvatarEventPlayStepSound);
      });
  registry.Add<Local_SecondPlayerFootstepSmall>("Local_SecondPlayerFootstepSmall", [](FieldSet<Local_SecondPlayerFootstepSmall>& f) {
    using S = Local_SecondPlayerFootstepSmall;
    f.Field("otherPlayerAnimator", &S::otherPlayerAnimator).Field("secondFootstepSound", &S::secondFootstepSound);
    f.Field("audioSource", &S::audioSource).Field("speedMult", &S::speedMult);
    f.Method("CreatureEventPlayStepSound", &S::CreatureEventPlayStepSound);
  });
  registry.Add<Local_SecondPlayerAnimationEvents>("Local_SecondPlayerAnimationEvents",
                                                  [](FieldSet<Local_SecondPlayerAnimationEvents>& f) {
    using E = Local_SecondPlayerAnimationEvents;
    f.Field("attackSounds", &E::attackSounds).Field("mouthAudioSource", &E::mouthAudioSource);
    f.Field("dataReceiver", &E::dataReceiver).Field("stepSounds", &E::stepSounds).Field("stepAudioSource", &E::stepAudioSource);
    f.Method("MonsterEventStartAttack", &E::MonsterEventStartAttack);
    f.Method("MonsterEventFinishAttack", &E::MonsterEventFinishAttack);
    f.Method("MonsterEventPlayStepSound", &E::MonsterEventPlayStepSound);
  });
  registry.Add<Local_SecondPlayerMouthAnimation>("Local_SecondPlayerMouthAnimation", [](FieldSet<Local_SecondPlayerMouthAnimation>& f) {
    using M = Local_SecondPlayerMouthAnimation;
    f.Field("camTransform", &M::camTransform).Field("otherPlayerAnimator", &M::otherPlayerAnimator);
    f.Field("dataReceiver", &M::dataReceiver).Field("otherPlayerController", &M::otherPlayerController);
    f.Field("mouthAudioSource", &M::mouthAudioSource).Field("attackClipCount", &M::attackClipCount);
  });
  // This class is abstract: DisableEnemyManager, TimeToBlink, BlinkDuration and SwitchLevelLights
  // are pure virtual, so no object of exactly this type can exist. The entry is here for its field
  // list, which the hospital and tunnels variants below refer to as their base. The replicated
  // timers, the spawn point and LocalSpawnPosition are left out, being values that change during
  // play and not settings.
  registry.Add<MultiplayerEnemyManager>("MultiplayerEnemyManager", [](FieldSet<MultiplayerEnemyManager>& f) {
    using E = MultiplayerEnemyManager;
    f.Field("timeToFinishTension", &E::timeToFinishTension).Field("forceLookToPlayer", &E::forceLookToPlayer);
    f.Field("counterCanvasGroup", &E::counterCanvasGroup).Field("counterText", &E::counterText);
    f.Field("textMesh", &E::textMesh).Field("player2BlackFade", &E::player2BlackFade);
    f.Field("appearDistanceRange", &E::appearDistanceRange).Field("disappearDistanceRange", &E::disappearDistanceRange);
    f.Field("otherPlayerController", &E::otherPlayerController).Field("horrorLoader", &E::horrorLoader);
    f.Field("defaultSpawnPosition", &E::defaultSpawnPosition).Field("uiController", &E::uiController);
    f.Field("hideouts", &E::hideouts);
  });
  registry.Add<HospitalMultiplayerEnemyManager, MultiplayerEnemyManager>(
      "HospitalMultiplayerEnemyManager", [](FieldSet<HospitalMultiplayerEnemyManager>& f) {
        f.Field("lightController", &HospitalMultiplayerEnemyManager::lightController);
        f.Field("timeToBlink", &HospitalMultiplayerEnemyManager::timeToBlink);
      });
  // The blink times are listed per variant because the base knows them only through the virtual
  // TimeToBlink and BlinkDuration. A new level variant needs its own entry with its own source for
  // those two.
  registry.Add<TunnelsMultiplayerEnemyManager, MultiplayerEnemyManager>(
      "TunnelsMultiplayerEnemyManager", [](FieldSet<TunnelsMultiplayerEnemyManager>& f) {
        using T = TunnelsMultiplayerEnemyManager;
        f.Field("enemyManager", &T::enemyManager).Field("timeToBlink", &T::timeToBlink);
        f.Field("timeToBlinkFinished", &T::timeToBlinkFinished);
      });
  registry.Add<Remote_JerrycanHolder>("Remote_JerrycanHolder", [](FieldSet<Remote_JerrycanHolder>& f) {
    f.Field("jerrycanRenderer", &Remote_JerrycanHolder::jerrycanRenderer);
  });
  registry.Add<Remote_WinScreens>("Remote_WinScreens", [](FieldSet<Remote_WinScreens>& f) {
    using W = Remote_WinScreens;
    f.Field("backButtonGroup", &W::backButtonGroup).Field("posDeathDisplayCanvas", &W::posDeathDisplayCanvas);
    f.Field("touchControlsGroup", &W::touchControlsGroup).Field("resultText", &W::resultText);
    f.Field("uiController", &W::uiController);
  });
}

// Works on the field set of GenericManager passed in by the caller, so these names join the hub's
// other fields and do not form a component of their own. AppendNetworkState reads the monster
// manager and the animator through these same handles; left unset, their counts are reported as 0.
void AddNetHubFields(FieldSet<GenericManager>& f) {
  using G = GenericManager;
  f.Field("multiplayerEnemyManager", &G::multiplayerEnemyManager).Field("remoteWinScreens", &G::remoteWinScreens);
  f.Field("otherPlayerAnimator", &G::otherPlayerAnimator);
  f.Field("playerHand2", &G::playerHand2).Field("enemy2", &G::enemy2);
}

// Appends to the string and never clears it. The text starts with a comma, so the caller must
// already have opened a JSON object and written at least one member, and must close that outer
// object afterwards. Several keys are conditional, so a reader has to accept their absence.
void AppendNetworkState(std::string& out) {
  const NetworkStatus now = GameNetworking::CurrentNetworkStatus();
  // The role outlives the connection. MultiplayerPingScreen::Start stores the status in LevelRole
  // when the level begins; if a second player's link later drops and the status becomes OFF, the
  // report still says client. A level started in one-player mode stored OFF, so it stays off.
  const NetworkStatus role = now != NetworkStatus::OFF ? now : GameNetworking::LevelRole;
  const GameNetworking* link = GameNetworking::Instance.Get();
  const GenericManager* hub = GenericManager::Instance.Get();
  // Uses the present status and not the remembered role, so a lost link can show as client with
  // connected false. The host counts as connected only while a second player is registered, id 0
  // being the host itself. The brackets put the null check of the link in front of both branches.
  const bool connected = link && (now == NetworkStatus::PLAYER_1 ? link->SecondPlayerId != 0 : link->IsConnectedClient());
  out += ", \"network\": {\"role\": ";
  out += role == NetworkStatus::PLAYER_1 ? "\"host\"" : role == NetworkStatus::PLAYER_2 ? "\"client\"" : "\"off\"";
  out += ", \"connected\": " + std::string(connected ? "true" : "false");
  // Falls back to the last known id once the current one is 0, so the report can still name a
  // second player who has left. Read it together with connected: a nonzero id alone does not mean
  // that the player is present. The fallback is static and works without a link object too.
  out += ", \"secondPlayerId\": " + std::to_string(link && link->SecondPlayerId ? link->SecondPlayerId : GameNetworking::LastSecondPlayerId);
  const bool horrific = GameSettings::Instance && GameSettings::Instance->HorrificMode();
  out += ", \"mode\": " + std::string(horrific ? "\"horrific\"" : "\"classic\"");
  // No quotes are written around the value here, unlike the literals above, since EscapeJsonString
  // has to return the text already quoted. The refusal kinds below rely on the same thing for
  // their keys.
  out += ", \"result\": " + EscapeJsonString(MatchOutcomeName(MatchOutcomeNow()));
  // Without a hub these keys are missing altogether, while a hub that lacks one of the components
  // gives a count of 0. The two cases therefore stay distinct for the reader.
  if (hub) {
    const MultiplayerEnemyManager* monster = hub->multiplayerEnemyManager.Get();
    // The pointer may be null and is still handed to the dynamic_cast further down: casting a null
    // pointer gives null, just as casting another level's manager does, and both leave the tunnels
    // keys out.
    out += ", \"appearances\": " + std::to_string(monster ? monster->appearances() : 0);
    // Serves three values with different fallbacks: the two counts become 0 without an animator,
    // but the form is written only in a Horrific game that has one.
    const Remote_OtherPlayerAnimatorBase* animator = hub->otherPlayerAnimator.Get();
    out += ", \"killsTaken\": " + std::to_string(animator ? animator->kills() : 0);
    out += ", \"livesLost\": " + std::to_string(animator ? animator->survivorFalls() : 0);
    // The monster player's form as this instance shows it (Horrific: the meter's big form).
    if (horrific && animator)
      out += ", \"secondPlayerForm\": " + std::string(animator->SecondPlayerIsDuzadArizev.Value() ? "\"big\"" : "\"small\"");
    const SyncedItemDisabler* disabler = hub->syncedItemDisabler.Get();
    out += ", \"objectsSwitched\": " + std::to_string(disabler ? disabler->switchedObjects() : 0);
    // The tunnels' facts that only the host writes: the survivor's lighter and the train call.
    if (const auto* tunnels = dynamic_cast<const TunnelsMultiplayerEnemyManager*>(monster))
      out += ", \"survivorLight\": " + std::string(tunnels->PlayerHasLight.Value() ? "true" : "false") +
             ", \"trainCalled\": " + std::string(tunnels->Finished.Value() ? "true" : "false");
  }
  // The scene is searched on every call, as no handle to the bot is kept. The hub is tested first
  // because the scene is reached through its object; with no hub or no bot the whole monsterBot
  // key is omitted.
  if (const MonsterPlayerBot* bot = hub ? hub->gameObject().scene().FindObjectOfType<MonsterPlayerBot>() : nullptr)
    out += ", \"monsterBot\": {\"seen\": " + std::to_string(bot->seen()) + ", \"heard\": " + std::to_string(bot->heard()) +
           ", \"bites\": " + std::to_string(bot->bites()) + "}";
  out += ", \"refused\": " + std::to_string(NetRefusals::Total()) + ", \"refusedByKind\": {";
  // Puts the separator before each entry except the first, so no comma trails: two kinds a and b
  // counted 2 and 1 give {"a": 2, "b": 1}, and an empty list gives {}.
  bool first = true;
  for (const auto& [kind, n] : NetRefusals::ByKind()) {
    out += (first ? "" : ", ") + EscapeJsonString(kind) + ": " + std::to_string(n);
    first = false;
  }
  out += "}";
  // Both the link and its manager may be absent, and then the four keys below are left out,
  // whereas the refusal counts above are always written.
  if (NetworkManager* manager = link ? link->networkManager() : nullptr) {
    const NetStats& stats = manager->Stats();
    // Adds up the four counters kept by the network layer, for example 1 + 0 + 2 + 1 = 4. They are
    // separate from NetRefusals, where game code counts values that failed its own checks.
    out += ", \"layerRefused\": " + std::to_string(stats.malformed + stats.unknownTarget + stats.wrongArguments + stats.refused);
    // Counts from the moment MultiplayerPingScreen::Start stored the time: started at 12.5 and
    // read at 72.5, it prints 60.000000, as std::to_string writes six decimals. Without a hub the
    // stored start may belong to an earlier level, so 0 is written.
    out += ", \"levelSeconds\": " + std::to_string(hub ? Time::time() - GameNetworking::LevelStartTime : 0.0f);
    out += ", \"bytesSent\": " + std::to_string(stats.bytesSent) + ", \"bytesReceived\": " + std::to_string(stats.bytesReceived);
  }
  // Closes the network object opened above; the brace before it closed only refusedByKind. New
  // keys must be appended before this point, each with its own leading comma.
  out += "}";
}

}  // namespace lurk
