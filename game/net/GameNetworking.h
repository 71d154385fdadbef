#pragma once
// The two-player link of this process: it owns the networking layer, approves the one second
// player that may join, tells every component which side it runs on, lets level set-up wait
// until the second player is really there, and tears the link down. It also carries the
// channel names and replicated-variable settings every networked component uses. With no link
// object, or a link that neither hosts nor joins, the role is OFF and every component acts
// locally.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/net/NetValue.h"
#include "engine/net/Transport.h"
#include "engine/wire/NetAddress.h"
#include "game/core/GameEnums.h"
#include "game/net/ReplicatedVariableSettings.h"

namespace lurk {

class NetworkManager;

class GameNetworking : public Behaviour {
 public:
  using InitFunction = std::function<void()>;
  using OnClientConnected = std::function<void(ClientId id)>;

  static constexpr const char* RELIABLE = "Reliable";
  static constexpr const char* RELIABLE_SEQUENCED = "ReliableSequenced";
  static constexpr const char* UNRELIABLE = "Unreliable";

  static inline const ReplicatedVariableSettings CLIENT_RELIABLE{
      ReplicatedPermission::Everyone, ReplicatedPermission::Everyone, RELIABLE};
  static inline const ReplicatedVariableSettings SERVER_RELIABLE{
      ReplicatedPermission::Everyone, ReplicatedPermission::HostOnly, RELIABLE};
  static inline const ReplicatedVariableSettings CLIENT_RELIABLE_SEQUENCED{
      ReplicatedPermission::Everyone, ReplicatedPermission::Everyone, RELIABLE_SEQUENCED};
  static inline const ReplicatedVariableSettings SERVER_RELIABLE_SEQUENCED{
      ReplicatedPermission::Everyone, ReplicatedPermission::HostOnly, RELIABLE_SEQUENCED};
  static inline const ReplicatedVariableSettings CLIENT_UNRELIABLE{
      ReplicatedPermission::Everyone, ReplicatedPermission::Everyone, UNRELIABLE};
  static inline const ReplicatedVariableSettings SERVER_UNRELIABLE{
      ReplicatedPermission::Everyone, ReplicatedPermission::HostOnly, UNRELIABLE};

  // The link of this process; empties the moment the object is destroyed, so a fresh link
  // created in the same frame registers cleanly.
  static inline Handle<GameNetworking> Instance;
  // The one handler told about a connecting client; the lobby flows set and clear it.
  static inline OnClientConnected OnClientConnectedCallback;
  // Whether the networking layer still needs its set-up; true again once the link is gone.
  static inline bool FIRST_INIT = true;
  // The relay's report of this host's public endpoint. Static, so that the lobby wrapper's
  // subscription outlives a link object replaced on the way back to the menu.
  static inline std::function<void(const HostPort& endpoint)> OnPublicEndpointReported;

  // The role this instance plays in the current level (set as the level starts), and the
  // second player's id as last known (the host's second player, or this client's own id):
  // what the state dump reports also after the other side has gone.
  static inline NetworkStatus LevelRole = NetworkStatus::OFF;
  static inline ClientId LastSecondPlayerId = 0;
  static inline float LevelStartTime = 0;  // game time at the level's start

  // The second player's client id as the host sees it; 0 while there is none. Set by the
  // host-side lobby flows when the client connects, cleared by StopNetworking.
  ClientId SecondPlayerId = 0;
  // The UDP transport as the lobby flows set it: `address`/`port` is the host a client
  // reaches, `relayAddress`/`relayPort` the relay both use (empty: direct).
  TransportConfig transport;
  // Editor-set: where a host without a relay listens (port 0 picks a free one).
  std::string listenAddress = "127.0.0.1";
  int listenPort = 0;

  GameNetworking();
  ~GameNetworking() override;

  // Asked at the moment of the call, from the layer's own host and client flags: the lobby
  // flows start and stop the layer at any time.
  static NetworkStatus CurrentNetworkStatus();
  // The Horrific preference is on and this is a two-player game.
  static bool HorrificOnline();

  // Runs `initRoutine` once, as soon as the level hub reports the second player safely
  // connected. Hosted by the link object, so stopping the link cancels it.
  void CallWhenPlayer2Connected(InitFunction initRoutine);
  // Stops the link's routines and whichever side of the link runs; the host forgets its
  // second player so that a later game can approve a new one.
  void StopNetworking();

  // The layer's operations the lobby flows use. A host through a relay registers there and
  // hears its public endpoint through OnPublicEndpointReported.
  bool StartHost(std::string& error);
  bool StartClient(std::string& error);
  void StopHost();
  void StopClient();
  bool IsHost() const;
  bool IsClient() const;
  // A client the host has approved.
  bool IsConnectedClient() const;
  // The layer of this link; null on a copy that removed itself.
  NetworkManager* networkManager() const { return _network.get(); }

  // The layer's approval handler: approves exactly while no second player is registered.
  // The version payload and the one-client limit (also counting a client still being
  // approved) are checked by the layer before this is asked.
  static void ApprovalCheck(const NetBytes& connectionData, ClientId clientId, std::function<void(bool)> callback);
  // The layer's client-connected handler: forwards to OnClientConnectedCallback.
  static void OnClientConnectedDelegate(ClientId id);
  // The host's handler of a client that left: the second player's slot is freed, so that a
  // new one can be approved.
  static void OnClientDisconnectedDelegate(ClientId id);
  // The connection payload: the ASCII bytes of this build's version.
  static NetBytes VersionPayload();

  void Awake() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<NetworkManager> _network;
};

}  // namespace lurk
