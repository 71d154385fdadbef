/*
 * Runs the game frame by frame: Tick calls systems, behaviours, delayed calls and routines in a
 * fixed order, and the other functions keep the lists it walks. Callbacks may change those lists
 * in the middle of a walk, so removing a behaviour, routine or delayed call during a frame only
 * leaves a mark: an empty live slot, a stopped routine, a cancelled call. EndOfFrameCleanup then
 * does the erasing and freeing, after the frame's walks are over.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineRecord.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace lurk {

namespace {
Engine* current = nullptr;
}

Engine::Engine()
    : _active(std::make_unique<Scene>("Untitled")), _persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {
  assert(!current && "one engine at a time");
  current = this;
  Time::ResetClock();
  _active->GoLive();
  _persistent->GoLive();
}

Engine::~Engine() {
  // Tear down without callbacks into half-destroyed systems: routines first, then scenes.
  for (auto& r : _routines)
    if (r->root) r->root.destroy();
  _routines.clear();
  _invokes.clear();
  _loads.clear();
  _systems.clear();
  _active.reset();
  _persistent.reset();
  _unloaded.clear();
  current = nullptr;
}

Engine& Engine::Current() {
  assert(current && "no engine exists");
  return *current;
}

bool Engine::Exists() { return current != nullptr; }

void Engine::AddSystem(EngineSystem* system, int order) {
  // Adding a system twice moves it to the new order instead of calling it twice.
  RemoveSystem(system);
  // Finds the first entry with a higher order, so equal orders keep the order of adding: with 0,
  // 0, 5 in the list, a new 0 goes in at index 2.
  auto it = std::upper_bound(_systems.begin(), _systems.end(), order,
                             [](int o, const SystemEntry& e) { return o < e.order; });
  _systems.insert(it, {system, order});
}

void Engine::RemoveSystem(EngineSystem* system) {
  _systems.erase(std::remove_if(_systems.begin(), _systems.end(),
                                [system](const SystemEntry& e) { return e.system == system; }),
                 _systems.end());
}

void Engine::RequestQuit(int exitCode) {
  _quit = true;
  _exitCode = exitCode;
}

// ---- frame ---------------------------------------------------------------------------

void Engine::Tick(float deltaSeconds) {
  ProcessLoads();
  Time::BeginFrame(deltaSeconds);
  // Each phase walks a copy, so a hook may add or remove systems; the change shows from the next
  // phase on.
  for (auto& s : std::vector<SystemEntry>(_systems)) s.system->OnFrameStart();
  RunPendingStarts();

  // Fixed steps: physics runs at the fixed step the game sets.
  _fixedAccumulator += Time::deltaTime();
  const double fixed = Time::fixedDeltaTime();
  int steps = 0;
  // With a step of 0.02 and 0.05 saved up, two steps run and 0.01 stays for the next frame. The
  // 1e-9 keeps rounding error from delaying a step that is due.
  while (_fixedAccumulator + 1e-9 >= fixed && steps < _maxFixedSteps) {
    _fixedAccumulator -= fixed;
    ++steps;
    ++_fixedStepCount;
    Time::_inFixedStep = true;
    // Behaviours made live by a callback land past n and wait for the next walk; those disabled
    // meanwhile leave null slots, which are skipped.
    const size_t n = _live.size();
    for (size_t i = 0; i < n; ++i)
      if (Behaviour* b = _live[i]) b->FixedUpdate();
    for (auto& s : std::vector<SystemEntry>(_systems)) s.system->OnPhysicsStep(static_cast<float>(fixed));
    ResumeRoutines(static_cast<int>(WaitKind::FixedStep));
    Time::_inFixedStep = false;
  }
  if (steps == _maxFixedSteps) _fixedAccumulator = 0;  // drop the backlog of a very slow frame

  // Behaviours made live during the fixed steps get their Start here, ahead of this frame's
  // Update.
  RunPendingStarts();
  {
    const size_t n = _live.size();
    for (size_t i = 0; i < n; ++i)
      if (Behaviour* b = _live[i]) b->Update();
  }
  RunInvokes();
  ResumeRoutines(static_cast<int>(WaitKind::Frame));
  for (auto& s : std::vector<SystemEntry>(_systems)) s.system->OnAnimate(Time::deltaTime());
  {
    const size_t n = _live.size();
    for (size_t i = 0; i < n; ++i)
      if (Behaviour* b = _live[i]) b->LateUpdate();
  }
  for (auto& s : std::vector<SystemEntry>(_systems)) s.system->OnAudio(Time::deltaTime());
  for (auto& s : std::vector<SystemEntry>(_systems)) s.system->OnRender();
  ResumeRoutines(static_cast<int>(WaitKind::EndOfFrame));
  EndOfFrameCleanup();
}

void Engine::EndOfFrameCleanup() {
  SweepRoutines();
  _invokes.erase(std::remove_if(_invokes.begin(), _invokes.end(),
                                [](const InvokeRecord& r) { return r.cancelled || !r.owner; }),
                 _invokes.end());
  // The list holds plain object pointers, so it is worked off before dead objects and unloaded
  // scenes are freed below.
  for (GameObject* o : _needsCompaction) {
    auto& cs = o->_components;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](const auto& c) { return !c->IsAlive(); }), cs.end());
  }
  _needsCompaction.clear();
  _active->DropDeadObjects();
  _persistent->DropDeadObjects();
  _unloaded.clear();
  CompactLiveList();
}

// ---- behaviour life cycle --------------------------------------------------------------

void Engine::MakeLive(Behaviour& b) {
  if (b._liveIndex >= 0 || b._destroyed) return;
  b._liveIndex = static_cast<std::int64_t>(_live.size());
  _live.push_back(&b);
  // A behaviour disabled before its Start is dropped from the queue by RunPendingStarts, so each
  // enabling queues it again until it has started.
  if (!b._started) _pendingStart.emplace_back(&b);
  b.OnEnable();
}

void Engine::MakeNotLive(Behaviour& b) {
  if (b._liveIndex < 0) return;
  // Emptied rather than erased, which would shift the slots under a walk in Tick and falsify the
  // other behaviours' indexes.
  _live[static_cast<size_t>(b._liveIndex)] = nullptr;
  _liveHoles = true;
  b._liveIndex = -1;
  b.OnDisable();
}

void Engine::CompactLiveList() {
  if (!_liveHoles) return;
  // Keeps the order and renumbers: [A, null, B] becomes [A, B] and B's index goes from 2 to 1.
  size_t out = 0;
  for (Behaviour* b : _live)
    if (b) {
      b->_liveIndex = static_cast<std::int64_t>(out);
      _live[out++] = b;
    }
  _live.resize(out);
  _liveHoles = false;
}

void Engine::RunPendingStarts() {
  // Start may enable further behaviours; they start in the same pass.
  for (size_t i = 0; i < _pendingStart.size(); ++i) {
    Behaviour* b = _pendingStart[i].Get();
    if (b && !b->_started && b->isActiveAndEnabled()) {
      b->_started = true;
      b->Start();
    }
  }
  _pendingStart.clear();
}

void Engine::DestroyComponentNow(Component& c) {
  if (!c.IsAlive()) return;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    MakeNotLive(*b);
    StopRoutinesOf(*b);
    CancelInvokes(*b, nullptr);
    // From here MakeLive refuses the behaviour, so OnDestroy cannot bring it back into the live
    // list.
    b->_destroyed = true;
    if (b->_awake) b->OnDestroy();
  }
  c.EndLife();
}

void Engine::DestroyObjectNow(GameObject& o) {
  if (!o.IsAlive()) return;
  // Children first, so a parent's OnDestroy still finds a consistent (emptied) subtree.
  const std::vector<Transform*> children = o._transform.children();
  // Walks a copy, because each destroyed child detaches itself from this transform.
  for (Transform* child : children) DestroyObjectNow(child->gameObject());
  for (size_t i = 0; i < o._components.size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(o._components[i].get())) MakeNotLive(*b);
  for (size_t i = 0; i < o._components.size(); ++i) DestroyComponentNow(*o._components[i]);
  o._transform.DetachFromParent();
  o._wasLive = false;
  o.EndLife();
}

// ---- routines ----------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Behaviour& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto record = std::make_unique<RoutineRecord>();
  record->id = _nextRoutineId++;
  record->owner = &owner;
  record->ownerLife = owner.LifeToken();
  record->root = h;
  record->leaf = h;
  h.promise().record = record.get();
  // The record lives on the heap, so this reference holds even if the routine starts others and
  // _routines moves its storage.
  RoutineRecord& r = *record;
  _routines.push_back(std::move(record));
  Resume(r);
  return {r.id};
}

void Engine::Resume(RoutineRecord& r) {
  // Keeps ResumeRoutines from resuming, and SweepRoutines from destroying, a coroutine that is
  // still on the call stack.
  r.running = true;
  r.wait = WaitKind::None;
  r.leaf.resume();
  r.running = false;
}

// Only marks the record, so a routine may stop itself; it then runs on to its next wait and is not
// resumed.
void Engine::StopRoutine(std::uint64_t id) {
  for (auto& r : _routines)
    if (r->id == id) r->stopped = true;
}

void Engine::StopRoutinesOf(const Behaviour& owner) {
  for (auto& r : _routines)
    if (r->owner == &owner) r->stopped = true;
}

bool Engine::IsRunning(std::uint64_t id) const {
  for (const auto& r : _routines)
    if (r->id == id) return !r->done && !r->stopped;
  return false;
}

void Engine::ResumeRoutines(int kindValue) {
  const auto kind = static_cast<WaitKind>(kindValue);
  const std::int64_t frame = Time::frameCount();
  const size_t n = _routines.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineRecord& r = *_routines[i];
    if (r.done || r.stopped || r.running) continue;
    if (r.ownerLife.expired()) {
      r.stopped = true;
      continue;
    }
    bool ready = false;
    switch (r.wait) {
      // The frame test makes a wait last into a later frame: one stamped with frame 10 is ready
      // from frame 11.
      case WaitKind::Frame: ready = kind == WaitKind::Frame && r.frame < frame; break;
      case WaitKind::Seconds:
        ready = kind == WaitKind::Frame && r.frame < frame && Time::timeAsDouble() + 1e-5 >= r.resumeAt;
        break;
      case WaitKind::Until: ready = kind == WaitKind::Frame && r.frame < frame && r.predicate(); break;
      case WaitKind::FixedStep: ready = kind == WaitKind::FixedStep && r.fixedStep < _fixedStepCount; break;
      // No frame test, so a wait begun in Update ends in the same frame.
      case WaitKind::EndOfFrame: ready = kind == WaitKind::EndOfFrame; break;
      case WaitKind::None: break;
    }
    if (ready) Resume(r);
  }
}

void Engine::SweepRoutines() {
  auto it = std::remove_if(_routines.begin(), _routines.end(), [](const std::unique_ptr<RoutineRecord>& r) {
    if (r->running || !(r->done || r->stopped)) return false;
    r->root.destroy();
    return true;
  });
  _routines.erase(it, _routines.end());
}

// ---- delayed calls -----------------------------------------------------------------------

void Engine::AddInvoke(Behaviour& owner, const std::string& method, float delay, float repeatRate) {
  if (!ComponentRegistry::Global().FindMethod(owner, method)) {
    Log::Error("Invoke: no method \"" + method + "\" registered for this component");
    return;
  }
  _invokes.push_back({Handle<Behaviour>(&owner), &owner, method, Time::timeAsDouble() + std::max(0.0f, delay),
                      repeatRate});
}

void Engine::CancelInvokes(const Behaviour& owner, const std::string* method) {
  for (auto& r : _invokes)
    if (r.target == &owner && (!method || r.method == *method)) r.cancelled = true;
}

bool Engine::HasInvoke(const Behaviour& owner, const std::string& method) const {
  for (const auto& r : _invokes)
    if (r.target == &owner && !r.cancelled && r.method == method && r.owner) return true;
  return false;
}

void Engine::RunInvokes() {
  const double now = Time::timeAsDouble();
  const size_t n = _invokes.size();
  for (size_t i = 0; i < n; ++i) {
    if (_invokes[i].cancelled || now + 1e-5 < _invokes[i].due) continue;
    Behaviour* b = _invokes[i].owner.Get();
    if (!b) {
      _invokes[i].cancelled = true;
      continue;
    }
    // The next due time counts on from the last one, not from now, so lateness does not add up:
    // due at 1.0 with a rate of 0.5 and run at 1.02, it is next due at 1.5. Done before the call,
    // so a method can cancel its own repeat.
    if (_invokes[i].repeatRate > 0) {
      _invokes[i].due += _invokes[i].repeatRate;
    } else {
      _invokes[i].cancelled = true;
    }
    const std::string method = _invokes[i].method;  // the call may add invokes
    ComponentRegistry::Global().CallMethod(*b, method);
  }
}

// ---- scenes ------------------------------------------------------------------------------

void Engine::ActivateScene(std::unique_ptr<Scene> scene) {
  for (auto& s : std::vector<SystemEntry>(_systems)) s.system->OnSceneUnloading(*_active);
  for (GameObject* root : _active->RootObjects()) DestroyObjectNow(*root);
  // Kept until the end of the frame, as the call may come from code in one of the scene's own
  // objects.
  _unloaded.push_back(std::move(_active));
  _active = std::move(scene);
  // Goes live only once it is the active scene, so Awake callbacks that look up objects search the
  // new scene.
  _active->GoLive();
}

void Engine::QueueLoad(std::shared_ptr<AsyncOperation> operation) { _loads.push_back(std::move(operation)); }

}  // namespace lurk
