/*
 * Plays the menu's part for a match started by launch options. Begin waits for the services and
 * then starts the screen that fits the mode; from then on Update watches for a failed host or
 * join, seats the bots once per level and times the exit after the result. The object outlives
 * scene changes, so both look up what they need in the active scene each time. Failures quit with
 * status 1, a finished run with 0.
 */
#include "game/lobby/CommandLineMatch.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/bot/MonsterPlayerBot.h"
#include "game/bot/SurvivorBot.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/lobby/HostScreen.h"
#include "game/lobby/JoinWithIpScreen.h"
#include "game/lobby/RandomScreen.h"
#include "game/net/GameNetworking.h"
#include "game/net/MatchOutcome.h"
#include "game/ui/MainMenuManager.h"
#include "game/ui/PlayMenuController.h"

namespace lurk {

namespace {

// Null when no engine exists, so callers test the result. It is not kept across a wait or a frame,
// since the active scene may have changed by then.
template <class T>
T* InActiveScene() {
  return Engine::Exists() ? Engine::Current().ActiveScene().FindObjectOfType<T>() : nullptr;
}

}  // namespace

void CommandLineMatch::Awake() { DontDestroyOnLoad(&gameObject()); }

void CommandLineMatch::Start() { StartRoutine(Begin()); }

Routine CommandLineMatch::Begin() {
  MainMenuManager* menu = InActiveScene<MainMenuManager>();
  if (!menu) {
    Fail("a two-player game starts from the main menu, which has no MainMenuManager");
    co_return;
  }
  GameSettings* settings = GameSettings::Instance.Get();
  if (settings && settings->TimesPlayed() == 0) menu->LeaveFirstTouchScreen();
  // Only the host's options choose the level and the flag; ClientJoiner sets both from the record
  // it accepts. They are in place before HostByName is called.
  if (mode == Mode::HOST) {
    if (settings) settings->SetHorrificMode(horrific);
    if (PlayMenuController* play = InActiveScene<PlayMenuController>()) play->Select(level);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(SERVICE_TIME_OUT);
  co_await Until([&] {
    const MainMenuManager* m = InActiveScene<MainMenuManager>();
    return !m || m->IsServerAvailable == MainMenuManager::ServerStatus::AVAILABLE ||
           std::chrono::steady_clock::now() >= deadline;
  });
  menu = InActiveScene<MainMenuManager>();
  // The wait also ends on a time-out or when the menu has gone, so the status is checked again.
  // With no menu left there is no status to read, and NO_INTERNET is reported in its place.
  if (!menu || menu->IsServerAvailable != MainMenuManager::ServerStatus::AVAILABLE) {
    Fail(std::string("the two-player services are not available (status: ") +
         MainMenuManager::ServerStatusName(menu ? menu->IsServerAvailable : MainMenuManager::ServerStatus::NO_INTERNET) +
         ")");
    co_return;
  }
  switch (mode) {
    case Mode::HOST:
      if (HostScreen* screen = InActiveScene<HostScreen>()) screen->HostByName(name);
      break;
    case Mode::JOIN:
      if (JoinWithIpScreen* screen = InActiveScene<JoinWithIpScreen>()) screen->JoinByName(name);
      break;
    case Mode::RANDOM:
      if (RandomScreen* screen = InActiveScene<RandomScreen>()) screen->EnableAnimation();
      break;
  }
}

// Only asks the engine to quit, so the caller carries on; Begin therefore returns by itself after
// each call.
void CommandLineMatch::Fail(const std::string& message) {
  Log::Error(message);
  if (Engine::Exists()) Engine::Current().RequestQuit(1);
}

void CommandLineMatch::Update() {
  const HostScreen* host = InActiveScene<HostScreen>();
  const JoinWithIpScreen* join = InActiveScene<JoinWithIpScreen>();
  if ((mode == Mode::HOST && host && host->Failed()) || (mode == Mode::JOIN && join && join->Failed()))
    Fail("the match \"" + name + "\" did not answer: its host has gone");

  const GenericManager* hub = GenericManager::Instance.Get();
  // A different hub, or none, means the level has changed, so bots may be seated again. The stored
  // pointer is only compared, not dereferenced.
  if (hub != _levelHub) {
    _levelHub = hub;
    _seated = false;
  }
  // Waits for the network role, because SeatBots chooses by it and would take OFF for the second
  // player.
  if (hub && !_seated && GameNetworking::CurrentNetworkStatus() != NetworkStatus::OFF) {
    _seated = true;
    if (autoplay) SeatBots();
  }
  if (!hub || !quitWhenOver) return;
  // Latched on the first frame that shows a result, so the two times are not pushed back by later
  // frames. A result at 100 s gives 101.5 s for _quitAt and 110 s for _lingerUntil.
  if (!_resultSeen && MatchOutcomeNow() != MatchOutcome::PLAYING) {
    _resultSeen = true;
    const auto now = std::chrono::steady_clock::now();
    _quitAt = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(QUIT_DELAY));
    _lingerUntil =
        now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(HOST_LINGER));
  }
  if (!_resultSeen || !Engine::Exists()) return;
  const auto now = std::chrono::steady_clock::now();
  const GameNetworking* link = GameNetworking::Instance.Get();
  const bool secondPlayerStays = link && link->IsHost() && link->SecondPlayerId != 0;
  // With a result at 100 s, a second player quits at 101.5 s. A host whose second player leaves at
  // 104 s quits then; if that player never leaves, it quits at 110 s.
  if (now >= _quitAt && (!secondPlayerStays || now >= _lingerUntil)) Engine::Current().RequestQuit(0);
}

void CommandLineMatch::SeatBots() {
  Scene& level = Engine::Current().ActiveScene();
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_1) {
    SeatSurvivorBot(level, autoplayRoute);
  } else {
    level.CreateObject("Monster Player Bot")->AddComponent<MonsterPlayerBot>();
  }
}

}  // namespace lurk
