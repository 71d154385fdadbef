#pragma once
// The network link's face to the rest of the game: this instance's role, the Horrific-mode
// query, deferred level set-up that waits for the second player, the channel names and the
// replicated-variable settings every networked component uses. With no link object, or a
// link that neither hosts nor joins, the role is OFF and every component acts locally.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/core/GameEnums.h"
#include "game/net/ReplicatedVariableSettings.h"

namespace lurk {

class GameNetworking : public Behaviour {
 public:
  using InitFunction = std::function<void()>;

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

  // Asked at the moment of the call: the lobby flows start and stop the layer at any time.
  static NetworkStatus CurrentNetworkStatus();
  // The Horrific preference is on and this is a two-player game.
  static bool HorrificOnline();

  // Runs `initRoutine` once, as soon as the level hub reports the second player safely
  // connected. Hosted by the link object, so stopping the link cancels it.
  void CallWhenPlayer2Connected(InitFunction initRoutine);
  // Stops the link; whatever waited for the second player is cancelled with it.
  void StopNetworking();

  void Awake() override;

 private:
  enum class LinkRole { None, Host, Client };
  // What the networking layer says about the link object of this process.
  static LinkRole LinkRoleNow();
};

}  // namespace lurk
