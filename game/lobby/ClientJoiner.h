#pragma once
// Joining a match by name: looks the name up every second until a record comes back. A
// record is outside input: one of another version is refused (the incompatible notice) before
// any other field is read, one that fails the record rules is refused, and only a usable
// record of this version gives the level and the Horrific flag. A reversed-role announcement
// hands over to the reversed-role callback; any other record starts the link as client
// through the record's relay. "Connected" is called only once the host has approved this
// client; a host that does not approve within CONNECT_TIME_OUT seconds (a stale record of a
// host that went away) ends the join with the failure callback.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/lobby/DynamoQueryState.h"
#include "game/lobby/MatchData.h"

namespace lurk {

class Behaviour;
class Notification;
class PlayMenuController;

class ClientJoiner {
 public:
  using ConnectedCallback = std::function<void()>;
  using InverseConnectionCallback = std::function<void(const std::string& relayAddress, int relayPort)>;
  using FailedCallback = std::function<void()>;

  static constexpr float LOOKUP_DELAY = 1;
  // Real seconds: it measures the network, not the game.
  static constexpr double CONNECT_TIME_OUT = 10;

  ClientJoiner(Behaviour& hostBehaviour, std::string serverName, Handle<PlayMenuController> playMenuController,
               Handle<Notification> incompatibleNotification, ConnectedCallback connectedCallback,
               InverseConnectionCallback inverseConnectionCallback, FailedCallback failedCallback = nullptr);
  virtual ~ClientJoiner() = default;
  ClientJoiner(const ClientJoiner&) = delete;
  ClientJoiner& operator=(const ClientJoiner&) = delete;

  void Start();
  void Stop();

  // Real seconds a found host has to approve this client.
  double connectTimeOut = CONNECT_TIME_OUT;

  // Whether a record read from the lobby may be joined; says why not in the log. Shows the
  // incompatible notice for another version.
  bool Accept(const MatchData& match) const;

 protected:
  // Looks up what to join: (record, state) through `found`.
  virtual void Lookup(std::function<void(std::optional<MatchData>, DynamoQueryState)> found);
  virtual float RetryDelay() const { return LOOKUP_DELAY; }
  // Starts the link as client towards the record's host; waits for approval; true once
  // connected.
  Routine Connect(MatchData match, bool& connected);

  std::string _serverName;
  Handle<PlayMenuController> _playMenuController;
  ConnectedCallback _connectedCallback;
  FailedCallback _failedCallback;

 private:
  Routine Run();

  Behaviour& _hostBehaviour;
  Handle<Notification> _incompatibleNotification;
  InverseConnectionCallback _inverseConnectionCallback;
  RoutineHandle _routine;
};

}  // namespace lurk
