#pragma once
// Switches scene objects on and off on both instances: level set-up choices and pick-ups go
// through it. In a one-player game (and on the second player) it switches the object at once;
// on the host it queues the changes and sends one every `sendInterval` seconds to everyone.
// A received reference that names no network object of the scene is dropped and counted.
#include <deque>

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
  // The RPC bodies.
  void EnableObject(NetObjectRef obj);
  void DisableObject(NetObjectRef obj);

  int droppedCalls() const { return _droppedCalls; }
  // Objects switched on or off through the RPCs (both instances count the same ones).
  int switchedObjects() const { return _switchedObjects; }

  void Awake() override;
  void Update() override;

 private:
  void Apply(NetObjectRef obj, bool active);

  std::deque<SendingPair> _objectQueue;
  float _timer = 0;
  int _droppedCalls = 0;
  int _switchedObjects = 0;
};

}  // namespace lurk
