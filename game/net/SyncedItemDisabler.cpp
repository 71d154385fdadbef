/*
 * Mirrors switching and placing of scene objects from the host to both instances. Switches wait in
 * a queue that Update empties one by one in order, while placements are sent at once. Objects
 * travel as scene ids, which Find turns back into objects on receipt. The component's enabled flag
 * decides between sending a change and applying it locally.
 */
#include "game/net/SyncedItemDisabler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Rotation.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkObject.h"
#include "game/net/GameNetworking.h"
#include "game/net/NetChecks.h"
#include "game/net/NetRefusals.h"

namespace lurk {

SyncedItemDisabler::SyncedItemDisabler() : NetworkBehaviour("SyncedItemDisabler") {
  DeclareClientRpc("EnableObject", NetChannel::Reliable, &SyncedItemDisabler::EnableObject);
  DeclareClientRpc("DisableObject", NetChannel::Reliable, &SyncedItemDisabler::DisableObject);
  DeclareClientRpc("SetObjectTransform", NetChannel::Reliable, &SyncedItemDisabler::SetObjectTransformRPC);
}

// The flag doubles as the host test in the two setters: elsewhere they see a disabled component
// and change the object directly.
void SyncedItemDisabler::Awake() { SetEnabled(GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_1); }

void SyncedItemDisabler::SetObjectActiveSync(GameObject& obj, bool active) {
  const NetworkObject* networked = enabled() ? obj.GetComponent<NetworkObject>() : nullptr;
  if (!networked) {
    // Objects without a network object exist on each instance from the scene alone.
    obj.SetActive(active);
    return;
  }
  // The host's own object is not switched yet either, so a caller still sees the old state after
  // this returns.
  _objectQueue.push_back({NetObjectRef{networked->sceneId}, active});
}

void SyncedItemDisabler::SetObjectTransform(GameObject& obj, const glm::vec3& pos, const glm::vec3& rot) {
  const NetworkObject* networked = enabled() ? obj.GetComponent<NetworkObject>() : nullptr;
  // Placing locally covers a disabled component, an object without a network object and a send
  // that fails.
  if (!networked || !SendClientRpc("SetObjectTransform", NetObjectRef{networked->sceneId}, pos, rot)) {
    obj.transform().SetPosition(pos);
    obj.transform().SetRotation(Rotation::Euler(rot));
  }
}

void SyncedItemDisabler::SetObjectTransformRPC(NetObjectRef obj, glm::vec3 pos, glm::vec3 rot) {
  // Rotation needs only to be finite, while a position must also lie in the level.
  if (!NetChecks::InLevel(pos) || !NetChecks::Finite(rot)) {
    NetRefusals::Count("placement outside the level or not finite");
    return;
  }
  if (GameObject* o = Find(obj)) {
    o->transform().SetPosition(pos);
    o->transform().SetRotation(Rotation::Euler(rot));
  }
}

void SyncedItemDisabler::Update() {
  _timer += Time::deltaTime();
  // The timer keeps running while the queue is empty. After a pause, the first of three switches
  // goes out at the next Update and the others follow, each more than sendInterval after the one
  // before.
  if (_timer <= sendInterval || _objectQueue.empty()) return;
  const SendingPair pair = _objectQueue.front();
  _objectQueue.pop_front();
  SendClientRpc(pair.Status ? "EnableObject" : "DisableObject", pair.Obj);
  _timer = 0;
}

void SyncedItemDisabler::EnableObject(NetObjectRef obj) { Apply(obj, true); }
void SyncedItemDisabler::DisableObject(NetObjectRef obj) { Apply(obj, false); }

GameObject* SyncedItemDisabler::Find(NetObjectRef obj) {
  // The search has to take in switched-off objects, since those are the ones EnableObject is meant
  // for.
  for (NetworkObject* candidate : gameObject().scene().FindObjectsOfType<NetworkObject>(true))
    if (candidate->sceneId == obj.id) return &candidate->gameObject();
  ++_droppedCalls;
  NetRefusals::Count("reference to an object that is no network object here", std::to_string(obj.id));
  return nullptr;
}

void SyncedItemDisabler::Apply(NetObjectRef obj, bool active) {
  if (GameObject* o = Find(obj)) {
    o->SetActive(active);
    ++_switchedObjects;
  }
}

}  // namespace lurk
