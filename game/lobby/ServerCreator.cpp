/*
 * Carries a hosted match from starting the link to the arrival of the second player, as one
 * routine that waits on two static hooks. The endpoint hook supplies the address to publish and
 * the client hook supplies the player's id. Because the hooks are static and capture this object,
 * one creator at a time may use them, and they are cleared when it stops or is destroyed.
 */
#include "game/lobby/ServerCreator.h"

#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/wire/NetAddress.h"
#include "game/core/GameSettings.h"
#include "game/lobby/DynamoDatabase.h"
#include "game/net/GameNetworking.h"

namespace lurk {

ServerCreator::ServerCreator(Behaviour& hostBehaviour, std::string serverName, int selectedLevel,
                             ConnectedCallback connectedCallback)
    : _serverName(std::move(serverName)),
      _selectedLevel(selectedLevel),
      _hostBehaviour(hostBehaviour),
      _connectedCallback(std::move(connectedCallback)) {}

ServerCreator::~ServerCreator() { ClearHooks(); }

void ServerCreator::Start() { _routine = _hostBehaviour.StartRoutine(Run()); }

MatchData ServerCreator::Record(const std::string& ip, int port) const {
  const GameNetworking* link = GameNetworking::Instance.Get();
  MatchData m;
  m.name = _serverName;
  m.address = ip;
  // Without a link the relay stays empty with port 0, a combination the record rules refuse.
  m.addressRelay = link ? link->transport.relayAddress : std::string();
  m.port = port;
  m.portRelay = link ? link->transport.relayPort : 0;
  m.version = GameSettings::ApplicationVersion;
  m.horrificMode = GameSettings::Instance && GameSettings::Instance->HorrificMode();
  m.levelId = _selectedLevel;
  return m;
}

Routine ServerCreator::Run() {
  _id.reset();
  _ip.reset();
  _port = 0;
  GameNetworking::OnClientConnectedCallback = [this](ClientId id) {
    GameNetworking::OnClientConnectedCallback = nullptr;
    _id = id;
  };
  DynamoDatabase::OnRemoteAddressReceived = [this](const HostPort& endpoint) {
    DynamoDatabase::OnRemoteAddressReceived = nullptr;
    _ip = FirstDottedQuad(endpoint.host);
    _port = endpoint.port;
  };
  // The host is tried again every START_RETRY_DELAY until the endpoint is known, and IsHost keeps
  // a running host from being started twice. An endpoint reported after 0.3 s is noticed when the
  // 1 s wait ends.
  while (!_ip) {
    GameNetworking* link = GameNetworking::Instance.Get();
    std::string error;
    if (link && !link->IsHost() && !link->StartHost(error)) Log::Warning("hosting: " + error);
    co_await Seconds(START_RETRY_DELAY);
  }
  if (DynamoDatabase* db = DynamoDatabase::Instance.Get()) db->PushGame(Record(*_ip, _port));
  co_await Until([this] { return _id.has_value(); });
  // The id is stored before the callback runs because RandomScreen's callback sends its message to
  // that id. Deleting the record first takes the match off the list now that its second place is
  // filled.
  if (GameNetworking* link = GameNetworking::Instance.Get()) link->SecondPlayerId = *_id;
  if (DynamoDatabase* db = DynamoDatabase::Instance.Get()) db->DeleteGame();
  OnConnected();
  if (_connectedCallback) _connectedCallback();
}

void ServerCreator::Stop() {
  // The routine goes first, otherwise its retry loop could start the host again after StopHost.
  _hostBehaviour.StopRoutine(_routine);
  if (GameNetworking* link = GameNetworking::Instance.Get()) link->StopHost();
  if (DynamoDatabase* db = DynamoDatabase::Instance.Get()) db->DeleteGame();
  ClearHooks();
}

void ServerCreator::ClearHooks() {
  DynamoDatabase::OnRemoteAddressReceived = nullptr;
  GameNetworking::OnClientConnectedCallback = nullptr;
}

}  // namespace lurk
