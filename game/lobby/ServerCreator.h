#pragma once
// Hosting a match: starts the link as host through the chosen relay, waits until the relay
// reports this host's public endpoint, publishes the match record there and waits for the
// second player; then stores its id, deletes the record and calls back. Driven by a routine
// of the screen that made it, so it ends with that screen.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/net/NetValue.h"
#include "game/lobby/MatchData.h"

namespace lurk {

class Behaviour;

class ServerCreator {
 public:
  using ConnectedCallback = std::function<void()>;

  static constexpr float START_RETRY_DELAY = 1;  // between host starts while the relay has not answered

  ServerCreator(Behaviour& hostBehaviour, std::string serverName, int selectedLevel, ConnectedCallback connectedCallback);
  virtual ~ServerCreator();
  ServerCreator(const ServerCreator&) = delete;
  ServerCreator& operator=(const ServerCreator&) = delete;

  void Start();
  // Stops hosting and removes the published record.
  void Stop();

 protected:
  // The record published once the endpoint is known.
  virtual MatchData Record(const std::string& ip, int port) const;
  virtual void OnConnected() {}

  std::string _serverName;
  int _selectedLevel = 1;

 private:
  Routine Run();
  void ClearHooks();

  Behaviour& _hostBehaviour;
  ConnectedCallback _connectedCallback;
  RoutineHandle _routine;
  std::optional<ClientId> _id;
  std::optional<std::string> _ip;
  int _port = 0;
};

}  // namespace lurk
