#pragma once
// The game's wrapper around the matchmaking client, one per process: publishes and deletes
// this instance's match, looks matches up by name or lists them, picks the relay whose echo
// answers fastest, and passes on the public endpoint the relay reports for this host.
// Queries answer through callbacks on the main thread, from this component's Update.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/lobby/RelayChoice.h"
#include "engine/wire/NetAddress.h"
#include "game/lobby/DynamoQueryState.h"
#include "game/lobby/MatchData.h"

namespace lurk {

class LobbyClient;
struct LobbyResult;
struct ServerInfo;

class DynamoDatabase : public Behaviour {
 public:
  using GameResult = std::function<void(std::optional<MatchData> match, DynamoQueryState result)>;
  using GameResultList = std::function<void(std::vector<MatchData> matches, DynamoQueryState result)>;
  using OnAddressReceived = std::function<void(const HostPort& endpoint)>;

  static constexpr int MAX_CLIENTS = 2;
  static constexpr int GET_GAME_RESULTS = 10;
  static constexpr int GET_GAME_LIST_RESULTS = 16;
  static constexpr float RELAY_ROUND_DELAY = 0.25f;  // between rounds where no relay answered
  static constexpr uint16_t DEFAULT_LOBBY_PORT = 7480;

  static inline Handle<DynamoDatabase> Instance;
  // The one handler told about this host's public endpoint; the hosting flows set it.
  static inline OnAddressReceived OnRemoteAddressReceived;
  // The relay in use: the first usable entry at once, the fastest one once its pings are back.
  static inline std::string ServerIp;
  static inline std::string ServerPort;
  // The latest relay list, each "host:port".
  static inline std::vector<std::string> AvailableAddresses;

  // The relay choice has started (it runs once per process).
  bool runningUpdater = false;

  DynamoDatabase();
  ~DynamoDatabase() override;

  LobbyClient& matchmaker() { return *_matchmaker; }

  // Creates a match for at most two clients with the record's entries; no answer is awaited,
  // and without a lobby connection nothing is created.
  void PushGame(const MatchData& matchData);
  // Destroys the match this instance created last; nothing without one.
  void DeleteGame();
  // The first match named `name`: (record, COMPLETED), or (none, FAULTED) when there is none,
  // the query failed, or its record cannot be read.
  void GetGame(const std::string& name, GameResult callback);
  // Every listed match in the order received, COMPLETED; the records read before a failure
  // and FAULTED when the query failed or a record cannot be read.
  void GetGameList(GameResultList callback);
  // The relay list of the status record. The first list with a usable entry starts the choice;
  // later ones replace the list without a new choice.
  void SetAvailableAddresses(std::vector<std::string> availableAddresses);
  // The transport's report of this host's public endpoint.
  static void OnAddressReceivedDelegate(const HostPort& endpoint);

  // The status record's lobby, echo and relays; connects to the lobby unless already there.
  // A lobby port that is absent or malformed keeps the previous one.
  void UseServerInfo(const ServerInfo& info);
  // The version rule of the status record: whether this build is older than the oldest one
  // allowed (dots removed, compared as integers); empty when the version cannot be read.
  static std::optional<bool> IsBuildOutdated(const ServerInfo& info);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Routine RelayUpdater();
  void UseChosenRelay();
  void Answer(LobbyResult& result);

  std::unique_ptr<LobbyClient> _matchmaker;
  bool _registered = false;  // false on a later copy that removes itself
  uint16_t _lobbyPort = DEFAULT_LOBBY_PORT;
  RelayChoice _relayChoice;
  std::map<uint64_t, GameResult> _gameQueries;
  std::map<uint64_t, GameResultList> _listQueries;
};

}  // namespace lurk
