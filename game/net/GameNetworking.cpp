#include "game/net/GameNetworking.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"

namespace lurk {

GameNetworking::LinkRole GameNetworking::LinkRoleNow() {
  // The link object carries no networking layer yet, so it neither hosts nor joins; the
  // layer's own host and client flags answer here once it does.
  return LinkRole::None;
}

NetworkStatus GameNetworking::CurrentNetworkStatus() {
  switch (LinkRoleNow()) {
    case LinkRole::Host: return NetworkStatus::PLAYER_1;
    case LinkRole::Client: return NetworkStatus::PLAYER_2;
    case LinkRole::None: break;
  }
  return NetworkStatus::OFF;
}

bool GameNetworking::HorrificOnline() {
  return GameSettings::Instance && GameSettings::Instance->HorrificMode() &&
         CurrentNetworkStatus() != NetworkStatus::OFF;
}

void GameNetworking::Awake() {
  if (Instance && Instance.Get() != this) {
    Destroy(&gameObject());
    return;
  }
  Instance = this;
  DontDestroyOnLoad(&gameObject());
}

void GameNetworking::CallWhenPlayer2Connected(InitFunction initRoutine) {
  StartRoutine([](InitFunction init) -> Routine {
    co_await Until([] { return GenericManager::Instance && GenericManager::Instance->SafeSecondPlayerConnected; });
    init();
  }(std::move(initRoutine)));
}

}  // namespace lurk

namespace lurk {

void GameNetworking::StopNetworking() { StopAllRoutines(); }

}  // namespace lurk
