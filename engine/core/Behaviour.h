#pragma once
// A component with an enabled flag and the life-cycle callbacks the engine calls:
// Awake (once, when its object is first active), OnEnable, Start (once, before its first
// Update), Update, LateUpdate, FixedUpdate, OnDisable, OnDestroy, and contact callbacks.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace lurk {

class Collider;   // engine/physics
struct Collision;  // engine/physics

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool value);
  // Enabled, on an object active in the hierarchy, and awake.
  bool isActiveAndEnabled() const { return _liveIndex >= 0; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

  // Routines belong to this behaviour: they stop when its object is deactivated or
  // destroyed, not when the behaviour is merely disabled. Refused (empty handle) while the
  // object is inactive.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& routine);
  void StopAllRoutines();
  bool IsRunning(RoutineHandle routine) const;

  // Calls a method registered for this class by name after a delay (game time).
  void Invoke(const std::string& method, float delay);
  void InvokeRepeating(const std::string& method, float delay, float repeatRate);
  void CancelInvoke(const std::string& method);
  void CancelInvoke();
  bool IsInvoking(const std::string& method) const;

 protected:
  Behaviour() = default;
  Behaviour(const Behaviour& other) : Component(other), _enabled(other._enabled) {}

 private:
  friend class Engine;
  friend class GameObject;
  bool _enabled = true;
  bool _awake = false;
  bool _started = false;
  bool _destroyed = false;
  std::int64_t _liveIndex = -1;  // slot in the engine's list of live behaviours
};

}  // namespace lurk
