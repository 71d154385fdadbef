/*
 * Connects a scene's networked objects to the networking layer and drives that layer once per
 * frame. Each Pump first scans the covered scenes, forgetting destroyed objects and spawning new
 * ones, and then lets the layer exchange messages. Spawning registers an object under its scene id
 * and hands its behaviours a shared token for the layer. The tokens for manager and layer hold raw
 * pointers that the destructor nulls, so objects that outlive the manager can tell it has gone.
 */
#include "engine/net/NetworkManager.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkObject.h"

namespace lurk {

namespace {

NetworkManager* singleton = nullptr;

// The network behaviours that belong to `root`'s network object: those of the object and of
// its children up to (not into) a child with a network object of its own.
void CollectBehaviours(GameObject& object, bool isRoot, std::vector<NetworkBehaviour*>& out) {
  // Checked before anything is collected, so a nested network object keeps its own behaviours and
  // its whole subtree out of this list.
  for (const auto& c : object.components()) {
    if (!isRoot && dynamic_cast<NetworkObject*>(c.get())) return;
  }
  for (const auto& c : object.components())
    if (auto* b = dynamic_cast<NetworkBehaviour*>(c.get())) out.push_back(b);
  for (Transform* child : object.transform().children()) CollectBehaviours(child->gameObject(), false, out);
}

}  // namespace

NetworkManager::NetworkManager(Scene* scope, NetworkLayerOptions options)
    : _layer(std::make_unique<EnetTransport>(), std::move(options)), _scope(scope), _system(*this),
      _self(std::make_shared<NetworkManager*>(this)), _layerToken(std::make_shared<NetworkLayer*>(&_layer)) {
  if (!singleton) singleton = this;
  if (Engine::Exists()) {
    _engine = &Engine::Current();
    _engine->AddSystem(&_system);
  }
  sceneLoader = [](const std::string& name) { SceneManager::LoadSceneAsync(name); };
  _layer.onClientConnected = [this](ClientId id) {
    if (OnClientConnected) OnClientConnected(id);
  };
  _layer.onClientDisconnected = [this](ClientId id) {
    if (OnClientDisconnected) OnClientDisconnected(id);
  };
  _layer.onPublicEndpoint = [this](const std::string& address, uint16_t port) {
    if (OnPublicEndpoint) OnPublicEndpoint(address, port);
  };
  _layer.onTransportFailure = [this](const std::string& reason) {
    if (OnTransportFailure) OnTransportFailure(reason);
  };
  _layer.onSceneSwitch = [this](const std::string& name) {
    // On a client the name came over the network, so it must be in the build's list before the
    // loader sees it.
    if (SceneManager::BuildIndexOf(name) < 0) {
      Log::Refusal("a switch to \"" + name.substr(0, 80) + "\", not a scene of this build");
      return;
    }
    if (sceneLoader) sceneLoader(name);
  };
}

NetworkManager::~NetworkManager() {
  *_self = nullptr;
  *_layerToken = nullptr;
  _layer.Shutdown();
  // The engine may have been destroyed or replaced since construction, so the stored pointer is
  // used only while it is still the current one.
  if (_engine && Engine::Exists() && &Engine::Current() == _engine) _engine->RemoveSystem(&_system);
  if (singleton == this) singleton = nullptr;
}

NetworkManager* NetworkManager::Singleton() { return singleton; }

bool NetworkManager::StartHost(const TransportConfig& config, std::string& error) {
  ScanScenes();
  return _layer.StartHost(config, error);
}

bool NetworkManager::StartClient(const TransportConfig& config, std::string& error) {
  ScanScenes();
  return _layer.StartClient(config, error);
}

bool NetworkManager::Covers(const Scene& scene) const {
  if (_scope) return &scene == _scope;
  return _engine && Engine::Exists() &&
         (&scene == &Engine::Current().ActiveScene() || &scene == &Engine::Current().PersistentScene());
}

bool NetworkManager::SwitchScene(const std::string& name) {
  return SceneManager::BuildIndexOf(name) >= 0 && _layer.SwitchScene(name);
}

void NetworkManager::Pump() {
  ScanScenes();
  // A copy, because Stats() returns a reference to counters that Pump changes. With malformed
  // going from 2 to 3 and refused from 4 to 6, the difference below is 3.
  const NetStats before = _layer.Stats();
  _layer.Pump();
  const NetStats& after = _layer.Stats();
  uint64_t refused = after.malformed + after.unknownTarget + after.wrongArguments + after.refused -
                     (before.malformed + before.unknownTarget + before.wrongArguments + before.refused);
  if (refused > 0) Log::Refusal(std::to_string(refused) + " network message(s) from the other side");
}

void NetworkManager::ScanScenes() {
  // Objects destroyed since the last frame leave first, so that a reloaded scene's objects
  // can take their ids.
  std::vector<NetworkObject*> gone;
  // Collected first because Forget erases from the map being walked.
  for (auto& [_, o] : _spawned)
    if (!o->IsAlive()) gone.push_back(o);
  for (NetworkObject* o : gone) Forget(*o);

  std::vector<Scene*> scenes;
  if (_scope) {
    scenes.push_back(_scope);
  } else if (_engine && Engine::Exists()) {
    scenes = {&Engine::Current().ActiveScene(), &Engine::Current().PersistentScene()};
  }
  // Objects are searched for only when the covered scenes or their object counts differ from the
  // last marks. The first scan finds no marks, so any covered scene counts as a change.
  bool changed = scenes.size() != _marks.size();
  for (size_t i = 0; !changed && i < scenes.size(); ++i)
    changed = _marks[i].scene != scenes[i] || _marks[i].objectCount != scenes[i]->objects().size();
  if (!changed) return;
  _marks.clear();
  for (Scene* s : scenes) {
    _marks.push_back({s, s->objects().size()});
    for (NetworkObject* o : s->FindObjectsOfType<NetworkObject>(true))
      if (!o->IsSpawned()) Spawn(*o);
  }
}

void NetworkManager::Spawn(NetworkObject& object) {
  if (!object.IsAlive() || object.IsSpawned()) return;
  std::string error;
  Handle<NetworkObject> handle(&object);
  // The layer keeps this callback, so it looks the object up through a handle on each call instead
  // of holding a raw pointer.
  auto notify = [handle](ClientId owner) {
    if (NetworkObject* o = handle.Get(); o && o->onOwnerChanged) o->onOwnerChanged(owner);
  };
  if (!_layer.RegisterObject(object.sceneId, notify, error)) {
    // Reported once: the object stays unspawned and is looked at again only by later scans.
    Log::Error(object.gameObject().name + ": " + error);
    return;
  }
  object._manager = _self;
  _spawned[object.sceneId] = &object;
  std::vector<NetworkBehaviour*> behaviours;
  CollectBehaviours(object.gameObject(), true, behaviours);
  std::map<std::string, int> seen;
  for (NetworkBehaviour* b : behaviours) {
    if (!b->IsAlive()) continue;
    // Dead behaviours are skipped before counting. Two live ones named Door become "Door" and
    // "Door#1" in traversal order, so instances pair them correctly only if that order is the same
    // everywhere.
    int index = seen[b->componentName()]++;
    b->Spawn(_layerToken, object.sceneId, index == 0 ? b->componentName() : b->componentName() + "#" + std::to_string(index));
  }
}

void NetworkManager::Forget(NetworkObject& object) {
  auto it = _spawned.find(object.sceneId);
  // Only the object registered under this id may remove the entry. The id is the key, so sceneId
  // must not change while the object is spawned.
  if (it == _spawned.end() || it->second != &object) return;
  _layer.UnregisterObject(object.sceneId);
  _spawned.erase(it);
  object._manager.reset();
}

}  // namespace lurk
