/*
 * Streams one transform from the instance that owns the proxy to the other one. Start picks the
 * role: the owner runs Sender, the other side runs Interpolator and Requester. Received bytes pass
 * through UnpackTransform into the replicated targets, which Interpolator reads each frame. A
 * request from the other side sets _dirty, which makes Sender's next pass send even when nothing
 * has moved.
 */
#include "game/net/Remote_NetworkedTransform.h"

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Rotation.h"
#include "game/core/GenericManager.h"
#include "game/net/GameNetworking.h"
#include "game/net/NetChecks.h"
#include "game/net/NetRefusals.h"

namespace lurk {

namespace {

float LengthSquared(const glm::vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

}  // namespace

Remote_NetworkedTransform::Remote_NetworkedTransform() : NetworkBehaviour("Remote_NetworkedTransform") {
  DeclareClientRpc("ClientDataReceiver", NetChannel::Unreliable, &Remote_NetworkedTransform::ClientDataReceiver);
  DeclareServerRpc("ServerDataReceiver", NetChannel::Unreliable, &Remote_NetworkedTransform::ServerDataReceiver);
  DeclareClientRpc("ClientRequestDirty", NetChannel::Unreliable, &Remote_NetworkedTransform::ClientRequestDirty);
  DeclareServerRpc("ServerRequestDirty", NetChannel::Unreliable, &Remote_NetworkedTransform::ServerRequestDirty);
}

void Remote_NetworkedTransform::Start() {
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF) return;
  if (IsOwner()) {
    StartRoutine(Sender());
  } else {
    StartRoutine(Interpolator());
    StartRoutine(Requester());
  }
}

bool Remote_NetworkedTransform::ReceivedAny() const {
  // StartOrigin doubles as the "nothing received" marker, so this tests whether the target is
  // still within 0.00001 of it. Interpolator and Requester both depend on this test.
  return LengthSquared(_replicatedTargetPosition - StartOrigin) >= 1e-10f;
}

// Also moves the baseline that NeedResendData compares with, so a call without a send would hide
// the movement made so far.
NetBytes Remote_NetworkedTransform::PackTransform() {
  _lastSentPosition = transform().position();
  _lastSentRotation = transform().eulerAngles();
  const float values[6] = {_lastSentPosition.x, _lastSentPosition.y, _lastSentPosition.z,
                           _lastSentRotation.x, _lastSentRotation.y, _lastSentRotation.z};
  NetBytes out(PAYLOAD_BYTES);
  std::memcpy(out.data(), values, PAYLOAD_BYTES);
  return out;
}

bool Remote_NetworkedTransform::UnpackTransform(const NetBytes& stream) {
  // The length must be checked before the copy below, which reads exactly PAYLOAD_BYTES (six
  // floats) from the stream.
  if (stream.size() != PAYLOAD_BYTES) {
    NetRefusals::Count("transform stream of the wrong length", std::to_string(stream.size()) + " bytes");
    return false;
  }
  float values[6];
  std::memcpy(values, stream.data(), PAYLOAD_BYTES);
  const glm::vec3 position{values[0], values[1], values[2]};
  const glm::vec3 rotation{values[3], values[4], values[5]};
  if (!NetChecks::InLevel(position) || !NetChecks::Finite(rotation)) {
    NetRefusals::Count("transform outside the level or not finite");
    return false;
  }
  // The marker of "nothing received" is never taken as a place.
  if (LengthSquared(position - StartOrigin) < 1e-10f) return false;
  // Both targets are written only after every check has passed, so a refused stream leaves the
  // previous pair in place.
  _replicatedTargetPosition = position;
  _replicatedTargetRotation = rotation;
  return true;
}

bool Remote_NetworkedTransform::FromOwner() const {
  if (RpcSender() == OwnerClientId()) return true;
  NetRefusals::Count("transform from a client that does not own the proxy");
  return false;
}

void Remote_NetworkedTransform::ClientDataReceiver(NetBytes stream) {
  if (!IsOwner()) UnpackTransform(stream);
}

void Remote_NetworkedTransform::ServerDataReceiver(NetBytes stream) {
  // FromOwner comes first so that a stream from the wrong sender is counted even where this
  // instance owns the proxy.
  if (FromOwner() && !IsOwner()) UnpackTransform(stream);
}

void Remote_NetworkedTransform::ClientRequestDirty() { _dirty = true; }
void Remote_NetworkedTransform::ServerRequestDirty() { _dirty = true; }

bool Remote_NetworkedTransform::NeedResendData() const {
  if (_dirty) return true;
  // Measured from the last packed position, not from the last pass, so slow drift adds up: three
  // steps of 0.004 make 0.012 and pass the 0.01 threshold.
  const glm::vec3 moved = transform().position() - _lastSentPosition;
  if (LengthSquared(moved) > MINIMUM_POSITION_CHANGE * MINIMUM_POSITION_CHANGE) return true;
  return Rotation::Angle(transform().rotation(), Rotation::Euler(_lastSentRotation)) > MINIMUM_ROTATION_CHANGE;
}

Routine Remote_NetworkedTransform::Sender() {
  // The flag is set by the first ping, so nothing is streamed before the link has proved itself.
  co_await Until([] { return GenericManager::Instance && GenericManager::Instance->SafeSecondPlayerConnected; });
  for (;;) {
    if (NeedResendData()) {
      // _dirty starts as true, so the first pass sends even if the proxy has not moved.
      _dirty = false;
      NetBytes payload = PackTransform();
      if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_1) {
        if (const GameNetworking* link = GameNetworking::Instance.Get(); link && link->SecondPlayerId != 0)
          SendClientRpcTo(link->SecondPlayerId, "ClientDataReceiver", std::move(payload));
      } else {
        SendServerRpc("ServerDataReceiver", std::move(payload));
      }
    }
    co_await Seconds(SEND_DELAY);
  }
}

Routine Remote_NetworkedTransform::Interpolator() {
  for (;;) {
    // Without this test the copy would glide off towards StartOrigin before the first stream
    // arrives.
    if (ReceivedAny()) {
      const glm::vec3 p = transform().position();
      // Each frame covers 0.4 of the remaining way: from 10 units away, 6 are left after one frame
      // and 3.6 after two.
      transform().SetPosition(p + (_replicatedTargetPosition - p) * LERP_SPEED);
      transform().SetRotation(Rotation::Slerp(transform().rotation(), Rotation::Euler(_replicatedTargetRotation), LERP_SPEED));
    }
    co_await NextFrame();
  }
}

Routine Remote_NetworkedTransform::Requester() {
  // Requests travel unreliably and may be lost, so they are repeated after random waits until a
  // first transform is accepted.
  while (!ReceivedAny()) {
    co_await Seconds(static_cast<float>(Random::Range(0, RANDOM_RANGE)));
    if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_1) {
      if (const GameNetworking* link = GameNetworking::Instance.Get(); link && link->SecondPlayerId != 0)
        SendClientRpcTo(link->SecondPlayerId, "ClientRequestDirty");
    } else {
      SendServerRpc("ServerRequestDirty");
    }
  }
}

}  // namespace lurk
