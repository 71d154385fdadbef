#pragma once
// The frame loop: owns the scenes, the live behaviours, routines, delayed calls and the
// library systems, and runs one frame per Tick in the documented order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace lurk {

class Behaviour;
class Component;
class GameObject;
class Scene;
class AsyncOperation;
struct RoutineRecord;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process (tests make one per test).
  static Engine& Current();
  static bool Exists();

  void AddSystem(EngineSystem* system, int order = 0);
  void RemoveSystem(EngineSystem* system);

  // Runs one frame of `deltaSeconds` game time (before time scale).
  void Tick(float deltaSeconds);
  // Fixed steps per frame are capped so a slow frame cannot spiral.
  void SetMaxFixedStepsPerFrame(int steps) { _maxFixedSteps = steps < 1 ? 1 : steps; }
  std::int64_t fixedStepCount() const { return _fixedStepCount; }

  Scene& ActiveScene() { return *_active; }
  Scene& PersistentScene() { return *_persistent; }
  // Replaces the active scene: the old one's objects are destroyed (persistent ones stay),
  // the new one goes live (Awake and OnEnable of its objects).
  void ActivateScene(std::unique_ptr<Scene> scene);

  // Pending scene loads, processed at the start of each frame.
  void QueueLoad(std::shared_ptr<AsyncOperation> operation);

  // A started routine that has neither finished nor been stopped.
  bool IsRunning(std::uint64_t routineId) const;

  void RequestQuit(int exitCode = 0);
  bool quitRequested() const { return _quit; }
  int exitCode() const { return _exitCode; }

 private:
  friend class Behaviour;
  friend class GameObject;
  friend struct WaitAwaiter;
  friend class Routine;
  friend void Destroy(GameObject*);
  friend void Destroy(Component*);

  struct SystemEntry {
    EngineSystem* system;
    int order;
  };
  struct InvokeRecord {
    Handle<Behaviour> owner;
    Behaviour* target;
    std::string method;
    double due;
    float repeatRate;  // < 0: once
    bool cancelled = false;
  };

  // Behaviour life cycle.
  void MakeLive(Behaviour& b);
  void MakeNotLive(Behaviour& b);
  void DestroyComponentNow(Component& c);
  void DestroyObjectNow(GameObject& o);
  void RunPendingStarts();
  void CompactLiveList();

  // Routines.
  RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
  void StopRoutine(std::uint64_t id);
  void StopRoutinesOf(const Behaviour& owner);
  void ResumeRoutines(int kind);
  void Resume(RoutineRecord& record);
  void SweepRoutines();

  // Delayed calls.
  void AddInvoke(Behaviour& owner, const std::string& method, float delay, float repeatRate);
  void CancelInvokes(const Behaviour& owner, const std::string* method);
  bool HasInvoke(const Behaviour& owner, const std::string& method) const;
  void RunInvokes();

  void ProcessLoads();
  void EndOfFrameCleanup();

  std::unique_ptr<Scene> _active;
  std::unique_ptr<Scene> _persistent;
  std::vector<std::unique_ptr<Scene>> _unloaded;  // freed at the end of the frame
  std::vector<SystemEntry> _systems;
  std::vector<Behaviour*> _live;
  bool _liveHoles = false;
  std::vector<Handle<Behaviour>> _pendingStart;
  std::vector<std::unique_ptr<RoutineRecord>> _routines;
  std::uint64_t _nextRoutineId = 1;
  std::vector<InvokeRecord> _invokes;
  std::vector<std::shared_ptr<AsyncOperation>> _loads;
  std::vector<GameObject*> _needsCompaction;
  double _fixedAccumulator = 0;
  int _maxFixedSteps = 8;
  std::int64_t _fixedStepCount = 0;
  bool _quit = false;
  int _exitCode = 0;
};

}  // namespace lurk
