#pragma once
// Switches scene objects on and off on both instances: level set-up choices and pick-ups go
// through it. In a one-player game (and on the second player) it switches the object at once;
// on the host it queues the changes and sends one every `sendInterval` seconds to everyone.
// It also places loose items on both instances (a jerrycan put down): the host sends a
// placement at once, so it reaches the other side before a switch queued with it. A received
// reference that names no network object of the scene, or a placement outside the level or
// not finite, is dropped and counted.
#include <deque>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/net/NetworkBehaviour.h"

namespace lurk {

class GameObject;

class SyncedItemDisabler : public NetworkBehaviour {
 public:
  struct SendingPair {
    NetObjectRef Obj;
    bool Status = false;
  };

  float sendInterval = 0.1f;  // editor-set

  SyncedItemDisabler();

  void SetObjectActiveSync(GameObject& obj, bool active);
  // World position and Euler angles in degrees.
  void SetObjectTransform(GameObject& obj, const glm::vec3& pos, const glm::vec3& rot);
  // The RPC bodies.
  void EnableObject(NetObjectRef obj);
  void DisableObject(NetObjectRef obj);
  void SetObjectTransformRPC(NetObjectRef obj, glm::vec3 pos, glm::vec3 rot);

  int droppedCalls() const { return _droppedCalls; }
  // Objects switched on or off through the RPCs (both instances count the same ones).
  int switchedObjects() const { return _switchedObjects; }

  void Awake() override;
  void Update() override;

 private:
  void Apply(NetObjectRef obj, bool active);
  GameObject* Find(NetObjectRef obj);

  std::deque<SendingPair> _objectQueue;
  float _timer = 0;
  int _droppedCalls = 0;
  int _switchedObjects = 0;
};

}  // namespace lurk
