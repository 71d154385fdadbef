/*
 * Connects the game to the matchmaking client and chooses the relay. A query stores its callback
 * under the request id; Update collects the results and Answer finds the callback by that id and
 * calls it once. UseServerInfo feeds in the lobby, the echo and the relay list before connecting.
 * The first relay choice is published in the static address fields at once, and RelayUpdater
 * replaces it when a round of pings has settled.
 */
#include "game/lobby/DynamoDatabase.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/lobby/LobbyClient.h"
#include "engine/net/RelayPing.h"
#include "engine/wire/ServerInfo.h"
#include "game/core/GameSettings.h"
#include "game/net/GameNetworking.h"

namespace lurk {

// Constructor and destructor are defined here because the header only forward-declares
// LobbyClient, and unique_ptr needs the full type to delete it.
DynamoDatabase::DynamoDatabase() : _matchmaker(std::make_unique<LobbyClient>()) {}
DynamoDatabase::~DynamoDatabase() = default;

void DynamoDatabase::Awake() {
  // A later copy removes itself with _registered still false, so its Start and OnDestroy leave the
  // first instance's endpoint handler alone.
  if (Instance && Instance.Get() != this) {
    Destroy(&gameObject());
    return;
  }
  Instance = this;
  _registered = true;
  DontDestroyOnLoad(&gameObject());
}

void DynamoDatabase::Start() {
  if (_registered) GameNetworking::OnPublicEndpointReported = &DynamoDatabase::OnAddressReceivedDelegate;
}

void DynamoDatabase::OnDestroy() {
  // Without the check, destroying a surplus copy would cut the live instance off from endpoint
  // reports.
  if (_registered) GameNetworking::OnPublicEndpointReported = nullptr;
}

void DynamoDatabase::OnAddressReceivedDelegate(const HostPort& endpoint) {
  if (OnRemoteAddressReceived) OnRemoteAddressReceived(endpoint);
}

void DynamoDatabase::PushGame(const MatchData& matchData) { _matchmaker->CreateMatch(MAX_CLIENTS, matchData.ToData()); }

void DynamoDatabase::DeleteGame() { _matchmaker->DestroyMatch(); }

void DynamoDatabase::GetGame(const std::string& name, GameResult callback) {
  std::vector<LobbyFilter> filters{{LobbyEntry::String("Name", name), LobbyFilterOp::EQUALS}};
  // The id exists only once ListMatches has returned. Storing the callback afterwards loses
  // nothing, as results are taken only in Update.
  _gameQueries[_matchmaker->ListMatches(0, GET_GAME_RESULTS, std::move(filters), true)] = std::move(callback);
}

void DynamoDatabase::GetGameList(GameResultList callback) {
  _listQueries[_matchmaker->ListMatches(0, GET_GAME_LIST_RESULTS, {}, true)] = std::move(callback);
}

void DynamoDatabase::Update() {
  for (LobbyResult& result : _matchmaker->TakeResults()) Answer(result);
}

void DynamoDatabase::Answer(LobbyResult& result) {
  // Taken out before the call: a callback often asks again at once.
  if (auto it = _gameQueries.find(result.request); it != _gameQueries.end()) {
    GameResult callback = std::move(it->second);
    _gameQueries.erase(it);
    std::optional<MatchData> match;
    std::string error = result.error;
    // A successful query with no matches leaves the record empty and so counts as FAULTED.
    // FromData gets the error text to fill in, so an unreadable record is logged as well.
    if (result.success && !result.matches.empty()) match = MatchData::FromData(result.matches.front().data, error);
    if (!error.empty()) Log::Warning("lobby: " + error);
    if (callback) callback(match, match ? DynamoQueryState::COMPLETED : DynamoQueryState::FAULTED);
    return;
  }
  if (auto it = _listQueries.find(result.request); it != _listQueries.end()) {
    GameResultList callback = std::move(it->second);
    _listQueries.erase(it);
    std::vector<MatchData> matches;
    // Unlike the single lookup, a successful query with no matches is COMPLETED here, with an
    // empty list.
    bool complete = result.success && result.error.empty();
    std::string error = result.error;
    for (const LobbyMatch& m : result.matches) {
      std::optional<MatchData> match = MatchData::FromData(m.data, error);
      if (!match) {
        // Reading stops at the first bad record: if the third of five cannot be read, the callback
        // gets the first two and FAULTED.
        complete = false;
        break;
      }
      matches.push_back(std::move(*match));
    }
    if (!error.empty()) Log::Warning("lobby: " + error);
    if (callback) callback(std::move(matches), complete ? DynamoQueryState::COMPLETED : DynamoQueryState::FAULTED);
  }
}

void DynamoDatabase::SetAvailableAddresses(std::vector<std::string> availableAddresses) {
  AvailableAddresses = availableAddresses;
  // True only for the list that starts the choice, so RelayUpdater is started once; later lists
  // just replace the targets of its next round.
  if (!_relayChoice.SetAvailableAddresses(std::move(availableAddresses))) return;
  runningUpdater = true;
  UseChosenRelay();
  StartRoutine(RelayUpdater());
}

void DynamoDatabase::UseChosenRelay() {
  // With nothing chosen, the address already in use stays.
  if (const std::optional<HostPort>& chosen = _relayChoice.Chosen()) {
    ServerIp = chosen->host;
    ServerPort = std::to_string(chosen->port);
  }
}

// Pings the relays one after another, giving up the frame while a reply is pending, so the game
// keeps running. Rounds repeat until FinishRound accepts one.
Routine DynamoDatabase::RelayUpdater() {
  for (;;) {
    // One round over the list as it stands now; a later list is used by the next round.
    std::vector<HostPort> targets = _relayChoice.RoundTargets();
    std::vector<std::optional<double>> replies;
    for (const HostPort& target : targets) {
      RelayPing ping;
      std::string error;
      std::optional<double> reply;
      if (ping.Start(target.host, target.port, error)) {
        while (!ping.Poll()) co_await NextFrame();
        if (ping.Answered()) reply = ping.ReplyMs();
      }
      // Pushed even when the ping could not start or got no answer, so that replies line up with
      // targets by index: three relays with a silent second one give, say, 12, none, 30.
      replies.push_back(reply);
    }
    if (_relayChoice.FinishRound(targets, replies)) {
      UseChosenRelay();
      co_return;
    }
    co_await Seconds(RELAY_ROUND_DELAY);
  }
}

// Sets the lobby, echo and relays before Connect, which uses them. If one record gives port 7500
// and the next gives none, 7500 stays in use; before any valid port it is 7480.
void DynamoDatabase::UseServerInfo(const ServerInfo& info) {
  if (std::optional<uint16_t> port = info.MatchmakerPort()) _lobbyPort = *port;
  _matchmaker->SetLobby(info.MatchmakerHost(), _lobbyPort);
  _matchmaker->SetEcho(info.reflector);
  SetAvailableAddresses(info.servers);
  _matchmaker->Connect();
}

std::optional<bool> DynamoDatabase::IsBuildOutdated(const ServerInfo& info) {
  return info.Outdates(GameSettings::ApplicationVersion);
}

}  // namespace lurk
