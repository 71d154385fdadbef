#pragma once
// The tension manager decides when the monster is in the level at all: an endless cycle of
// waiting, placing the monster at a reachable point on a ring around the player, letting it
// hunt, and removing it again at a moment when the player does not see it and it is not
// chasing. Delays and the monster's prowling ring tighten as the player progresses. Each level
// has one subclass that owns the cycle (its tension routine).
#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/core/MinMaxRange.h"

namespace lurk {

class Camera;
class GameObject;
class LevelBuilder;
struct Bounds;
struct NavigationHit;

class THManagerBase : public Behaviour {
 public:
  static constexpr float APPEAR_DELAY_WAVE_DECREMENT_MULT = 0.5f;
  static constexpr float DISAPPEAR_DELAY_WAVE_INCREMENT_MULT = 0.5f;
  static constexpr float WANDER_RADIUS_WAVE_DECREMENT_MULT = 0.5f;
  static constexpr float MAX_TIME_TO_APPEAR = 8;

  // Where the cycle stands, for the dump and the debug overlay.
  enum class Phase { Idle, Delay, Appearing, Hunting, Vanishing, Resting };
  static const char* PhaseName(Phase phase);

  // Editor-set.
  MinMaxRange appearDelayRange{20, 40};
  MinMaxRange appearDistanceRange{12, 20};
  MinMaxRange disappearDelayRange{30, 60};
  Handle<GameObject> playerTransform;

  bool running = false;
  bool WaitingToDisappear() const { return _waitingToDisappear; }
  Phase CurrentPhase() const { return _phase; }

  // The level's progress towards its objectives, 0..1.
  static float GetWave();
  static float GetWanderRadiusWaveDecrement();
  float GetRandomAppearDelay() const;
  float GetRandomDisappearDelay() const;
  static void Appear(const glm::vec3& position);
  static bool IsEnemyAlive();

  // The level's tension routine.
  virtual Routine StartTension(bool useFirstDelay) = 0;
  virtual void GoneEnemy();
  // Removes the monster at once and starts the cycle again.
  virtual void Disappear();

  void OnDisable() override;

  // Whether the monster may appear at `point` without ambushing the player: no nearer than the
  // ring's inner bound (a far ring point can snap to a floor right beside the player), in a
  // plan room other than the player's when the level has rooms (never in a doorway, so a
  // player shut in a room is visited, not joined),
  // and not in the player's view (inside the camera's frustum with a clear line to it).
  bool FairAppearPoint(const glm::vec3& point, const MinMaxRange& range) const;

 protected:
  // A placement attempt on the level's ring; true when the monster was placed.
  virtual bool TryAppear(bool useVerification) = 0;
  // Starts a tension routine as the one running; any routine running before is stopped, so
  // there is never more than one.
  void BeginTension(bool useFirstDelay);
  // Every frame until the monster is active: TryAppear, strict for MAX_TIME_TO_APPEAR seconds.
  Routine AppearLoop();
  // Every frame until the monster may go: not chasing, arrived, the player alive, not visible
  // (`visible`) and the level's own requirement (`extra`).
  Routine VanishWait(std::function<bool()> extra, std::function<bool()> visible);
  // The box a monster standing at `feet` fills, as the player's view is tested against.
  static Bounds MonsterBodyBounds(const glm::vec3& feet);
  // A random point of the ring `range` around the player, snapped to the navigation mesh.
  bool CandidatePoint(const MinMaxRange& range, NavigationHit& hit) const;
  glm::vec3 PlayerPosition() const;
  // Whether a monster's body standing at `feet` (a box about it) lies in the camera's view; no
  // occlusion test.
  static bool InCameraView(const Camera* camera, const glm::vec3& feet);

  mutable Handle<LevelBuilder> _level;
  mutable bool _levelLooked = false;
  bool _waitingToDisappear = false;
  Phase _phase = Phase::Idle;
  RoutineHandle _tensionRoutine;
};

}  // namespace lurk
