#pragma once
// The highlight of an object the player can take right now: while shown, its renderers are
// lifted towards a pale highlight colour and lit from within, so it stands out in a dim
// room. Enabling the component shows it, unless `IgnoreActivation` holds it back; the hand
// enables and disables it by distance and light. `isInDarkArea` marks an object that only
// shows while a light reaches it.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/render/Bounds.h"

namespace lurk {

class MeshRenderer;

class ObjectOutline : public Behaviour {
 public:
  // Editor-set; without renderers the object's own and its children's are used.
  std::vector<Handle<MeshRenderer>> renderers;
  Color highlightColor{1.0f, 0.95f, 0.8f, 1.0f};
  float highlightAmount = 0.35f;  // share of the highlight in the surface colour
  float highlightEmission = 0.12f;
  bool isInDarkArea = false;

  // Editor-set as "IgnoreActivation"; change it at run time through SetIgnoreActivation.
  bool ignoreActivation = false;

  bool IgnoreActivation() const { return ignoreActivation; }
  void SetIgnoreActivation(bool ignore);
  // Enabled and not held back: what the player sees.
  bool Shown() const { return _applied; }
  // The centre of the first renderer's bounds (the object's position without one).
  glm::vec3 Center() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Original {
    Handle<MeshRenderer> renderer;
    Color color;
    Color emission;
  };
  void Apply();

  std::vector<Original> _originals;
  bool _applied = false;
};

}  // namespace lurk
