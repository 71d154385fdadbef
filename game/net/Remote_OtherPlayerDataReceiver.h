#pragma once
// The replicated look angles of both players and the second player's bite clip. Values from
// the other side are checked: angles finite and within 0..360, the clip index within the
// bite's clip list; a refused value is counted and leaves the old one.
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkVariable.h"

namespace lurk {

class Remote_OtherPlayerDataReceiver : public NetworkBehaviour {
 public:
  // Editor-set: how many bite clips the bite has (the index is checked against it).
  int mouthClipCount = 1;

  NetworkVariable<float> yawPlayer1{{NetWritePermission::HostOnly, NetChannel::Unreliable}, 0};
  NetworkVariable<float> yawPlayer2{{NetWritePermission::Everyone, NetChannel::Unreliable}, 0};
  NetworkVariable<int32_t> mouthClipIndexPlayer2{{NetWritePermission::Everyone, NetChannel::Reliable}, 0};

  Remote_OtherPlayerDataReceiver();
};

}  // namespace lurk
