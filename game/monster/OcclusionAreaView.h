#pragma once
// A set of renderers drawn or skipped together: a room or a cabinet's interior that cannot
// be seen from where the player is.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class MeshRenderer;

class OcclusionAreaView : public Behaviour {
 public:
  // Editor-set.
  bool startDisabled = false;
  std::vector<Handle<MeshRenderer>> renderers;

  bool Rendering() const { return _rendering; }
  void SetRenderEnabled(bool on);

  void Start() override;

 private:
  bool _rendering = true;
};

}  // namespace lurk
