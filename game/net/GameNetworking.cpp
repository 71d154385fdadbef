/*
 * Connects the networking layer's events to the game's notion of a second player. Awake claims the
 * single instance and builds the layer with static handlers, which find the live link through
 * Instance. A joining client passes the approval check, then its id goes to the lobby's callback;
 * a disconnect or StopNetworking frees the slot for the next one. Starting either side needs Awake
 * to have run first, because a link without a layer refuses.
 */
#include "game/net/GameNetworking.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/NetworkManager.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"

namespace lurk {

GameNetworking::GameNetworking() = default;
GameNetworking::~GameNetworking() = default;

NetBytes GameNetworking::VersionPayload() {
  std::string version = GameSettings::ApplicationVersion;
  return NetBytes(version.begin(), version.end());
}

NetworkStatus GameNetworking::CurrentNetworkStatus() {
  const GameNetworking* link = Instance.Get();
  if (link && link->IsHost()) return NetworkStatus::PLAYER_1;
  if (link && link->IsClient()) return NetworkStatus::PLAYER_2;
  return NetworkStatus::OFF;
}

bool GameNetworking::HorrificOnline() {
  return GameSettings::Instance && GameSettings::Instance->HorrificMode() &&
         CurrentNetworkStatus() != NetworkStatus::OFF;
}

void GameNetworking::Awake() {
  // A second link destroys itself before building a layer, so its `_network` stays null; the
  // methods below test for that.
  if (Instance && Instance.Get() != this) {
    Destroy(&gameObject());
    return;
  }
  Instance = this;
  DontDestroyOnLoad(&gameObject());

  // The layer itself refuses a payload other than this build's version and a second client
  // while one is connected or still being approved: two requests answered in the same frame
  // would otherwise both find no second player registered yet.
  NetworkLayerOptions options;
  options.maxRemoteClients = 1;
  options.requiredPayload = VersionPayload();
  _network = std::make_unique<NetworkManager>(nullptr, std::move(options));
  _network->SetConnectionPayload(VersionPayload());
  _network->SetApprovalCallback([](const ConnectionRequest& request, ApprovalResponder respond) {
    ApprovalCheck(request.payload, request.clientId, std::move(respond));
  });
  _network->OnClientConnected = &GameNetworking::OnClientConnectedDelegate;
  _network->OnClientDisconnected = &GameNetworking::OnClientDisconnectedDelegate;
  _network->OnPublicEndpoint = [](const std::string& address, uint16_t port) {
    if (OnPublicEndpointReported) OnPublicEndpointReported(HostPort{address, port});
  };
  FIRST_INIT = false;
}

void GameNetworking::OnDestroy() {
  if (!_network) return;  // a copy that removed itself leaves the live link alone
  _network.reset();
  FIRST_INIT = true;
}

void GameNetworking::ApprovalCheck(const NetBytes&, ClientId, std::function<void(bool)> callback) {
  // Always answers, and answers no when there is no live link.
  callback(Instance && Instance->SecondPlayerId == 0);
}

void GameNetworking::OnClientConnectedDelegate(ClientId id) {
  // Recorded whether or not a lobby callback is set, and not cleared when the client leaves.
  LastSecondPlayerId = id;
  if (OnClientConnectedCallback) OnClientConnectedCallback(id);
}

void GameNetworking::OnClientDisconnectedDelegate(ClientId id) {
  GameNetworking* link = Instance.Get();
  // Only the registered player's departure frees the slot; any other id changes nothing.
  if (link && link->IsHost() && id != 0 && link->SecondPlayerId == id) link->SecondPlayerId = 0;
}

bool GameNetworking::StartHost(std::string& error) {
  // Works on a copy, so the listen address doesn't overwrite the host address that StartClient
  // reads from `transport`.
  TransportConfig config = transport;
  config.address = listenAddress;
  // Checked before the cast to 16 bits, which would turn 65536 into 0 and quietly pick a free
  // port.
  if (listenPort < 0 || listenPort > 65535) {
    error = "listen port out of range: " + std::to_string(listenPort);
    return false;
  }
  config.port = static_cast<uint16_t>(listenPort);
  if (!_network) {
    error = "this link object is a removed copy";
    return false;
  }
  return _network->StartHost(config, error);
}

bool GameNetworking::StartClient(std::string& error) {
  if (!_network) {
    error = "this link object is a removed copy";
    return false;
  }
  return _network->StartClient(transport, error);
}

void GameNetworking::StopHost() {
  if (IsHost()) _network->StopHost();
}

void GameNetworking::StopClient() {
  if (IsClient()) _network->StopClient();
}

bool GameNetworking::IsHost() const { return _network && _network->IsHost(); }
bool GameNetworking::IsClient() const { return _network && _network->IsClient(); }
bool GameNetworking::IsConnectedClient() const { return _network && _network->layer().IsConnectedClient(); }

void GameNetworking::CallWhenPlayer2Connected(InitFunction initRoutine) {
  // The lambda captures nothing and takes `init` as a parameter, because the routine outlives the
  // lambda object: parameters are kept in the coroutine's frame, captures are not.
  StartRoutine([](InitFunction init) -> Routine {
    co_await Until([] { return GenericManager::Instance && GenericManager::Instance->SafeSecondPlayerConnected; });
    init();
  }(std::move(initRoutine)));
}

void GameNetworking::StopNetworking() {
  // Routines stop first, so a set-up still waiting for the second player can't run during the
  // teardown.
  StopAllRoutines();
  switch (CurrentNetworkStatus()) {
    case NetworkStatus::PLAYER_2: StopClient(); break;
    case NetworkStatus::PLAYER_1:
      StopHost();
      // Cleared by hand because the disconnect handler does so only while the link is still host.
      SecondPlayerId = 0;
      break;
    case NetworkStatus::OFF: break;
  }
}

}  // namespace lurk
