#pragma once
// A soft pulsing glow on an object the player should notice first (a battery, the safe, a
// key): "GLOW_ON" on its renderers' own materials while it glows. RemoveGlow lets it go out
// at the dim end of a pulse; a removed glow never comes back, also when the component is
// first enabled after the removal.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace lurk {

class LitInteractionObjects;
class MeshRenderer;

class GlowObject : public Behaviour {
 public:
  static constexpr float REMOVE_PULSE_LIMIT = 0.1f;  // above 1: how bright it may be when it goes out

  // Editor-set; without renderers the object's own and its children's are used, without a
  // pulse driver the scene's.
  Handle<LitInteractionObjects> litInteractionObjects;
  std::vector<Handle<MeshRenderer>> objRenderers;

  void RemoveGlow();
  bool Glowing() const;

  void Start() override;

 private:
  void SetKeyword(bool on);
  void CollectRenderers();
  Routine RemoveWhenDim();

  bool _disabling = false;
  bool _collected = false;
};

}  // namespace lurk
