#pragma once
// What the monster player's horror meter needs from the two-player layer: the screen fades
// and teleports of the monster player, and what it knows of the survivor. The two-player
// monster manager implements it on an object the meter names.
#include <glm/vec3.hpp>

namespace lurk {

class HorrorMeterLink {
 public:
  virtual ~HorrorMeterLink() = default;
  virtual void Client_FadeIn() = 0;
  virtual void Client_FadeOut() = 0;
  // To the manager's current local spawn position.
  virtual void TeleportToSpawn() = 0;
  // To a random one of the small form's far-away spawn points.
  virtual void TeleportToHideout() = 0;
  // The survivor's body exists; where it is, whether it runs.
  virtual bool OtherBodyExists() const = 0;
  virtual float BodiesDistance() const = 0;
  virtual bool SurvivorRunning() const = 0;
  // The replicated form of the monster player (true: big).
  virtual bool SecondPlayerIsDuzadArizev() const = 0;
};

}  // namespace lurk
