#pragma once
// Keeps a proxy's position and rotation in step: the instance that owns the proxy sends its
// transform (at most every SEND_DELAY, only when it moved or turned enough, or when asked);
// the other instance eases its copy towards the last one received and, until the first one
// arrives, asks for it now and then. A stream from the other side must be exactly six finite
// floats with the position inside the level, and must come from the proxy's owner; anything
// else is refused and counted.
#include <glm/vec3.hpp>

#include "engine/core/Routine.h"
#include "engine/net/NetworkBehaviour.h"

namespace lurk {

class Remote_NetworkedTransform : public NetworkBehaviour {
 public:
  static constexpr float LERP_SPEED = 0.4f;
  static constexpr float MINIMUM_POSITION_CHANGE = 0.01f;
  static constexpr float MINIMUM_ROTATION_CHANGE = 2;
  static constexpr float SEND_DELAY = 0.03f;
  static constexpr int RANDOM_RANGE = 5;
  static constexpr size_t PAYLOAD_BYTES = 6 * sizeof(float);
  static inline const glm::vec3 StartOrigin{-100, -100, -100};

  Remote_NetworkedTransform();

  // RPC bodies.
  void ClientDataReceiver(NetBytes stream);
  void ServerDataReceiver(NetBytes stream);
  void ClientRequestDirty();
  void ServerRequestDirty();

  NetBytes PackTransform();
  // False (nothing applied) for a stream of the wrong shape or values.
  bool UnpackTransform(const NetBytes& stream);
  bool NeedResendData() const;
  const glm::vec3& ReplicatedTargetPosition() const { return _replicatedTargetPosition; }
  bool ReceivedAny() const;

  void Start() override;

 private:
  Routine Sender();
  Routine Interpolator();
  Routine Requester();
  bool FromOwner() const;

  glm::vec3 _lastSentPosition{0};
  glm::vec3 _lastSentRotation{0};
  glm::vec3 _replicatedTargetPosition = StartOrigin;
  glm::vec3 _replicatedTargetRotation{0};
  bool _dirty = true;
};

}  // namespace lurk
