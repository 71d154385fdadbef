/*
 * Runs a join as a coroutine on the host behaviour. Run looks the name up and, while there is no
 * record or Accept refuses it, waits and looks again. The first accepted record ends the loop
 * whatever follows: a reversed announcement passes its relay to the inverse callback, and any
 * other record goes to Connect, whose outcome picks the connected or the failed callback.
 */
#include "game/lobby/ClientJoiner.h"

#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "game/core/GameSettings.h"
#include "game/core/Notification.h"
#include "game/lobby/DynamoDatabase.h"
#include "game/net/GameNetworking.h"
#include "game/net/NetRefusals.h"
#include "game/ui/PlayMenuController.h"

namespace lurk {

ClientJoiner::ClientJoiner(Behaviour& hostBehaviour, std::string serverName,
                           Handle<PlayMenuController> playMenuController, Handle<Notification> incompatibleNotification,
                           ConnectedCallback connectedCallback, InverseConnectionCallback inverseConnectionCallback,
                           FailedCallback failedCallback)
    : _serverName(std::move(serverName)),
      _playMenuController(playMenuController),
      _connectedCallback(std::move(connectedCallback)),
      _failedCallback(std::move(failedCallback)),
      _hostBehaviour(hostBehaviour),
      _incompatibleNotification(incompatibleNotification),
      _inverseConnectionCallback(std::move(inverseConnectionCallback)) {}

void ClientJoiner::Start() { _routine = _hostBehaviour.StartRoutine(Run()); }

// Ends the join without calling a callback, and asks the link to stop its client whatever stage
// the join had reached.
void ClientJoiner::Stop() {
  _hostBehaviour.StopRoutine(_routine);
  if (GameNetworking* link = GameNetworking::Instance.Get()) link->StopClient();
}

void ClientJoiner::Lookup(std::function<void(std::optional<MatchData>, DynamoQueryState)> found) {
  // Without a database the answer comes at once as FAULTED, so Run's wait ends and it tries again
  // after the delay.
  if (DynamoDatabase* db = DynamoDatabase::Instance.Get()) db->GetGame(_serverName, std::move(found));
  else found(std::nullopt, DynamoQueryState::FAULTED);
}

// A refusal is not final: Run looks the name up again, so the incompatible notice is shown anew
// each round while the old record stays in the lobby.
bool ClientJoiner::Accept(const MatchData& match) const {
  // The version decides first: a record of another build may mean anything by its fields.
  if (!match.IsCompatible()) {
    NetRefusals::Count("lobby record of another version");
    if (Notification* n = _incompatibleNotification.Get()) n->Show();
    return false;
  }
  std::string why;
  if (!match.IsUsable(why)) {
    NetRefusals::Count("lobby record", why);
    return false;
  }
  return true;
}

// Takes the record by value so that the coroutine owns it across its waits. The outcome goes into
// the caller's variable, which stays alive because Run is suspended on this routine; it starts
// false so that the early returns count as failures.
Routine ClientJoiner::Connect(MatchData match, bool& connected) {
  connected = false;
  GameNetworking* link = GameNetworking::Instance.Get();
  if (!link) co_return;
  link->transport.relayAddress = match.addressRelay;
  link->transport.relayPort = static_cast<uint16_t>(match.portRelay);
  link->transport.address = match.address;
  link->transport.port = static_cast<uint16_t>(match.port);
  std::string error;
  if (!link->StartClient(error)) {
    Log::Warning("joining: " + error);
    co_return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(connectTimeOut);
  // The link is fetched afresh on each check because it may go away during the wait. A link that
  // is gone or no longer a client ends the wait at once instead of using up the time limit.
  co_await Until([&] {
    const GameNetworking* l = GameNetworking::Instance.Get();
    return !l || !l->IsClient() || l->IsConnectedClient() || std::chrono::steady_clock::now() >= deadline;
  });
  link = GameNetworking::Instance.Get();
  connected = link && link->IsConnectedClient();
  // After a time-out the client may still be trying, so it is stopped before failure is reported.
  if (!connected && link) link->StopClient();
}

Routine ClientJoiner::Run() {
  for (;;) {
    std::optional<MatchData> match;
    DynamoQueryState state = DynamoQueryState::RUNNING;
    Lookup([&](std::optional<MatchData> m, DynamoQueryState s) {
      match = std::move(m);
      state = s;
    });
    // The answer may come inside Lookup or frames later. There is no time limit here, so an
    // override of Lookup has to answer with a state other than RUNNING or the join stays at this
    // point.
    co_await Until([&] { return state != DynamoQueryState::RUNNING; });
    if (match && Accept(*match)) {
      // Applied before the role is decided, so both kinds of join get the level and the flag; they
      // stay set if the connection then fails.
      if (GameSettings* settings = GameSettings::Instance.Get()) settings->SetHorrificMode(match->horrificMode);
      if (PlayMenuController* menu = _playMenuController.Get()) menu->Select(match->levelId);
      if (match->IsReversedAnnouncement()) {
        if (_inverseConnectionCallback) _inverseConnectionCallback(match->addressRelay, match->portRelay);
        co_return;
      }
      bool connected = false;
      co_await Connect(*match, connected);
      if (connected) {
        if (_connectedCallback) _connectedCallback();
      } else {
        Log::Warning("the match \"" + _serverName + "\" did not answer: its host has gone");
        if (_failedCallback) _failedCallback();
      }
      co_return;
    }
    co_await Seconds(RetryDelay());
  }
}

}  // namespace lurk
